#pragma once

#include "base_repositories/local_persistence/dao_support.h"
#include "core/time/instant.h"
#include "core/types/result.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>
#include <vector>

namespace tavrin {

class AppDatabase;

struct CachedLlmSessionRow {
    QString sessionId;
    QString provider;
    QString llmConfigId;
    QString title;
    Instant updatedAt;
    QString rawJson;
    Instant cachedAt;

    bool operator==(const CachedLlmSessionRow &) const = default;
};

struct CachedLlmSessionsCompanion {
    std::optional<QString> sessionId;
    std::optional<QString> provider;
    std::optional<QString> llmConfigId;
    std::optional<QString> title;
    std::optional<Instant> updatedAt;
    std::optional<QString> rawJson;
    std::optional<Instant> cachedAt;

    bool operator==(const CachedLlmSessionsCompanion &) const = default;
    [[nodiscard]] static CachedLlmSessionsCompanion insert(QString sessionId, QString provider,
                                                           QString llmConfigId, QString title,
                                                           Instant updatedAt, QString rawJson,
                                                           Instant cachedAt);
    [[nodiscard]] SqlColumnValues columns() const;
    [[nodiscard]] std::optional<Failure> validateInsert() const;
};

/// The assistant's provider chat sessions.
class CachedLlmSessionsDao final {
public:
    static constexpr int kReadLimit = 500;

    explicit CachedLlmSessionsDao(AppDatabase &db)
        : m_db(db)
    {
    }

    [[nodiscard]] QCoro::Task<VoidResult> upsertAll(std::vector<CachedLlmSessionsCompanion> rows);
    /// One transaction: writes the rows, then deletes the provider's rows not kept.
    [[nodiscard]] QCoro::Task<VoidResult>
    reconcileProvider(QStringList keepIds, QString provider,
                      std::vector<CachedLlmSessionsCompanion> rows);
    [[nodiscard]] QCoro::Task<Result<std::vector<CachedLlmSessionRow>>>
    sessionsForProvider(QString provider);
    [[nodiscard]] QCoro::Task<Result<std::optional<CachedLlmSessionRow>>>
    newestRowForProvider(QString provider);
    [[nodiscard]] QCoro::Task<Result<QStringList>> sessionIdsForProvider(QString provider);
    [[nodiscard]] QCoro::Task<Result<int>> deleteById(QString sessionId);
    [[nodiscard]] QCoro::Task<Result<int>> deleteByIds(QStringList sessionIds);
    [[nodiscard]] QCoro::Task<Result<int>> deleteByProvider(QString provider);
    [[nodiscard]] QCoro::Task<Result<int>> deleteAll();

private:
    AppDatabase &m_db;
};

} // namespace tavrin
