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

/// The names that tell apart the tables of things a conversation can mention.
struct MentionablesTable {
    const char16_t *dao; ///< the component named in the log
    const char16_t *table;
    const char *idColumn; ///< a literal: companions compare columns by pointer
    const char *idField;  ///< the companion's field, named when it is missing
};

/// The companion columns of a mentionables table, in column order.
[[nodiscard]] SqlColumnValues
mentionableColumns(const MentionablesTable &table, const std::optional<QString> &conversationSlug,
                   const std::optional<QString> &id,
                   const std::optional<std::optional<Instant>> &updatedAt,
                   const std::optional<QString> &rawJson, const std::optional<Instant> &cachedAt);
/// Fails naming the required fields that are absent.
[[nodiscard]] std::optional<Failure> validateMentionableInsert(const MentionablesTable &table,
                                                               bool hasSlug, bool hasId,
                                                               bool hasRawJson, bool hasCachedAt);

/// One implementation for the tables of the people and the keywords that can be
/// mentioned in each conversation: rows keyed by (conversation_slug, id),
/// ordered by updated_at descending, then id descending; rows without
/// updated_at come last. Instantiated for those two tables only.
template <class Row, class Companion, const MentionablesTable &kTable>
class MentionablesDao {
public:
    explicit MentionablesDao(AppDatabase &db)
        : m_db(db)
    {
    }

    /// One transaction: the slug's rows are replaced by `rows`.
    [[nodiscard]] QCoro::Task<VoidResult> replaceForSlug(std::vector<Companion> rows, QString slug);
    /// One transaction: writes the rows, then deletes the slug's removed ids.
    [[nodiscard]] QCoro::Task<VoidResult> reconcile(QStringList removedIds,
                                                    std::vector<Companion> rows, QString slug);
    [[nodiscard]] QCoro::Task<Result<std::vector<Row>>> rowsForSlug(QString slug);
    [[nodiscard]] QCoro::Task<Result<std::optional<Row>>> newestRowForSlug(QString slug);
    [[nodiscard]] QCoro::Task<Result<int>> deleteAll();

private:
    AppDatabase &m_db;
};

} // namespace tavrin
