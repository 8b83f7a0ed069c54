#pragma once

#include "base_repositories/local_persistence/dao_support.h"
#include "core/time/instant.h"
#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

class AppDatabase;

/// A conversation's first page of pinned messages, as one JSON array.
struct CachedPinnedMessagesRow {
    QString conversationSlug;
    QString rawJson;
    qint64 total = 0;
    std::optional<QString> latestUpdatedAt;
    Instant cachedAt;

    bool operator==(const CachedPinnedMessagesRow &) const = default;
};

/// An absent column is left out of an insert (NULL) and unchanged by an update.
struct CachedPinnedMessagesCompanion {
    std::optional<QString> conversationSlug;
    std::optional<QString> rawJson;
    std::optional<qint64> total;
    std::optional<std::optional<QString>> latestUpdatedAt;
    std::optional<Instant> cachedAt;

    bool operator==(const CachedPinnedMessagesCompanion &) const = default;
    [[nodiscard]] SqlColumnValues columns() const;
    [[nodiscard]] std::optional<Failure> validateInsert() const;
};

class CachedPinnedMessagesDao final {
public:
    explicit CachedPinnedMessagesDao(AppDatabase &db)
        : m_db(db)
    {
    }

    [[nodiscard]] QCoro::Task<VoidResult> upsert(CachedPinnedMessagesCompanion row);
    [[nodiscard]] QCoro::Task<Result<std::optional<CachedPinnedMessagesRow>>>
    rowForSlug(QString slug);
    /// Updates only latest_updated_at; without a row nothing is written.
    [[nodiscard]] QCoro::Task<Result<int>> writeCursor(std::optional<QString> cursor, QString slug);
    [[nodiscard]] QCoro::Task<Result<int>> deleteAll();

private:
    AppDatabase &m_db;
};

} // namespace tavrin
