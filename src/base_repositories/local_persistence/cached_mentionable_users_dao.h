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

struct CachedMentionableUserRow {
    QString conversationSlug;
    QString userId;
    std::optional<Instant> updatedAt;
    QString rawJson;
    Instant cachedAt;

    bool operator==(const CachedMentionableUserRow &) const = default;
};

struct CachedMentionableUsersCompanion {
    std::optional<QString> conversationSlug;
    std::optional<QString> userId;
    std::optional<std::optional<Instant>> updatedAt;
    std::optional<QString> rawJson;
    std::optional<Instant> cachedAt;

    bool operator==(const CachedMentionableUsersCompanion &) const = default;
    [[nodiscard]] static CachedMentionableUsersCompanion insert(QString conversationSlug,
                                                                QString userId,
                                                                std::optional<Instant> updatedAt,
                                                                QString rawJson, Instant cachedAt);
    [[nodiscard]] SqlColumnValues columns() const;
    [[nodiscard]] std::optional<Failure> validateInsert() const;
};

/// The people who can be mentioned in each conversation. Ordered by updated_at
/// descending, then user_id descending; rows without updated_at come last.
class CachedMentionableUsersDao final {
public:
    explicit CachedMentionableUsersDao(AppDatabase &db)
        : m_db(db)
    {
    }

    /// One transaction: the slug's rows are replaced by `rows`.
    [[nodiscard]] QCoro::Task<VoidResult>
    replaceForSlug(std::vector<CachedMentionableUsersCompanion> rows, QString slug);
    /// One transaction: writes the rows, then deletes the slug's removed ids.
    [[nodiscard]] QCoro::Task<VoidResult>
    reconcile(QStringList removedIds, std::vector<CachedMentionableUsersCompanion> rows,
              QString slug);
    [[nodiscard]] QCoro::Task<Result<std::vector<CachedMentionableUserRow>>>
    usersForSlug(QString slug);
    [[nodiscard]] QCoro::Task<Result<std::optional<CachedMentionableUserRow>>>
    newestRowForSlug(QString slug);
    [[nodiscard]] QCoro::Task<Result<int>> deleteAll();

private:
    AppDatabase &m_db;
};

} // namespace tavrin
