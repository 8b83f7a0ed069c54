#pragma once

#include "base_repositories/local_persistence/dao_support.h"
#include "core/time/instant.h"
#include "core/types/result.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>
#include <vector>

namespace tavrin {

class AppDatabase;

struct CachedConversationRow {
    QString conversationId;
    QString companyId;
    QString listType;
    QString slug;
    Instant updatedAt;
    QString rawJson;
    Instant cachedAt;

    bool operator==(const CachedConversationRow &) const = default;
};

struct CachedConversationsCompanion {
    std::optional<QString> conversationId;
    std::optional<QString> companyId;
    std::optional<QString> listType;
    std::optional<QString> slug;
    std::optional<Instant> updatedAt;
    std::optional<QString> rawJson;
    std::optional<Instant> cachedAt;

    bool operator==(const CachedConversationsCompanion &) const = default;
    [[nodiscard]] static CachedConversationsCompanion insert(QString conversationId,
                                                             QString companyId, QString listType,
                                                             QString slug, Instant updatedAt,
                                                             QString rawJson, Instant cachedAt);
    [[nodiscard]] static CachedConversationsCompanion fromRow(const CachedConversationRow &row);
    [[nodiscard]] SqlColumnValues columns() const;
    [[nodiscard]] std::optional<Failure> validateInsert() const;
};

/// The conversation lists, one row per conversation per list. Flat lists are
/// those whose list type does not match the LIKE pattern "collection:%".
class CachedConversationsDao final {
public:
    explicit CachedConversationsDao(AppDatabase &db)
        : m_db(db)
    {
    }

    [[nodiscard]] QCoro::Task<VoidResult> upsert(CachedConversationsCompanion row);
    [[nodiscard]] QCoro::Task<VoidResult> upsertAll(std::vector<CachedConversationsCompanion> rows);
    /// Newest updated_at first, at most `limit` rows.
    [[nodiscard]] QCoro::Task<Result<std::vector<CachedConversationRow>>>
    conversationsForList(QString companyId, int limit, QString listType);
    /// The newest row that is not a placeholder (raw_json not empty).
    [[nodiscard]] QCoro::Task<Result<std::optional<CachedConversationRow>>>
    newestRowForList(QString companyId, QString listType);
    [[nodiscard]] QCoro::Task<Result<std::optional<CachedConversationRow>>>
    rowForSlug(QString companyId, QString listType, QString slug);
    [[nodiscard]] QCoro::Task<Result<std::optional<CachedConversationRow>>>
    flatRowForConversation(QString companyId, QString conversationId);
    /// Ids of every collection row of the company, placeholders included.
    [[nodiscard]] QCoro::Task<Result<QSet<QString>>> collectionMemberIds(QString companyId);
    /// One transaction: writes the rows, then prunes the list's other rows (only
    /// those updated at or after `floor` when one is given). The number pruned.
    [[nodiscard]] QCoro::Task<Result<int>>
    reconcileList(QString companyId, QStringList keepIds, QString listType,
                  std::vector<CachedConversationsCompanion> rows, std::optional<Instant> floor);
    [[nodiscard]] QCoro::Task<Result<int>> deleteFlatRowsForConversations(QString companyId,
                                                                          QStringList ids);
    [[nodiscard]] QCoro::Task<Result<int>> deleteByIds(QString companyId, QStringList ids,
                                                       QString listType);
    [[nodiscard]] QCoro::Task<Result<int>> deleteBySlugs(QString companyId, QString listType,
                                                         QStringList slugs);
    [[nodiscard]] QCoro::Task<Result<int>> deleteBySlug(QString companyId, QString listType,
                                                        QString slug);
    [[nodiscard]] QCoro::Task<Result<int>> deleteById(QString companyId, QString conversationId,
                                                      QString listType);
    [[nodiscard]] QCoro::Task<Result<int>> deleteForList(QString companyId, QString listType);
    [[nodiscard]] QCoro::Task<Result<int>> deleteAll();
    /// A placeholder row of the collection list; an existing row of that key stays.
    [[nodiscard]] QCoro::Task<VoidResult> markConversationInCollection(QString collectionId,
                                                                       QString companyId,
                                                                       QString conversationId,
                                                                       Instant now);

private:
    AppDatabase &m_db;
};

} // namespace tavrin
