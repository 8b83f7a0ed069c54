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

struct CachedLlmMessageRow {
    QString messageId;
    QString sessionId;
    Instant createdAt;
    QString rawJson;
    Instant cachedAt;

    bool operator==(const CachedLlmMessageRow &) const = default;
};

struct CachedLlmMessagesCompanion {
    std::optional<QString> messageId;
    std::optional<QString> sessionId;
    std::optional<Instant> createdAt;
    std::optional<QString> rawJson;
    std::optional<Instant> cachedAt;

    bool operator==(const CachedLlmMessagesCompanion &) const = default;
    [[nodiscard]] static CachedLlmMessagesCompanion insert(QString messageId, QString sessionId,
                                                           Instant createdAt, QString rawJson,
                                                           Instant cachedAt);
    [[nodiscard]] SqlColumnValues columns() const;
    [[nodiscard]] std::optional<Failure> validateInsert() const;
};

/// The messages of the assistant's provider chat sessions.
class CachedLlmMessagesDao final {
public:
    static constexpr int kSessionLimit = 500;

    explicit CachedLlmMessagesDao(AppDatabase &db)
        : m_db(db)
    {
    }

    [[nodiscard]] QCoro::Task<VoidResult> upsertAll(std::vector<CachedLlmMessagesCompanion> rows);
    /// Keeps the session's 500 newest rows; a session with fewer is not touched.
    [[nodiscard]] QCoro::Task<Result<int>> pruneSessionBeyond(QString sessionId);
    [[nodiscard]] QCoro::Task<Result<std::vector<CachedLlmMessageRow>>>
    messagesForSession(QString sessionId);
    [[nodiscard]] QCoro::Task<Result<std::optional<CachedLlmMessageRow>>>
    newestRowForSession(QString sessionId);
    [[nodiscard]] QCoro::Task<Result<int>> deleteByIds(QStringList messageIds);
    [[nodiscard]] QCoro::Task<Result<int>> deleteBySession(QString sessionId);
    [[nodiscard]] QCoro::Task<Result<int>> deleteBySessionIds(QStringList sessionIds);
    [[nodiscard]] QCoro::Task<Result<int>> deleteAll();

private:
    AppDatabase &m_db;
};

} // namespace tavrin
