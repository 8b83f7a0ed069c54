/*
 * Implements one set of queries for two tables that differ only in their names and id column. The
 * MentionablesTable template argument supplies those names, and each method turns them into SQL or
 * passes them to the shared helpers of dao_support. Reads share one ordered SELECT and one row
 * reader, while writes go through companions, whose columns and required fields are described by
 * the two free functions. The explicit instantiations at the end make the method bodies available
 * to other sources.
 */
#include "base_repositories/local_persistence/mentionables_dao.h"

#include "base_repositories/local_persistence/cached_mentionable_keywords_dao.h"
#include "base_repositories/local_persistence/cached_mentionable_users_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// `updated_at IS NULL` is 0 for dated rows and 1 for the others, so it sorts the undated ones
// last. Times 20, NULL and 30 come out as 30, 20, NULL, and the id settles equal times. The text
// has no terminator, so that callers can append a LIMIT.
QString mentionablesOrderedSql(const MentionablesTable &table)
{
    const QString id = QString::fromLatin1(table.idColumn);
    return u"SELECT conversation_slug, %1, updated_at, raw_json, cached_at FROM %2 WHERE "
           u"conversation_slug = ? ORDER BY updated_at IS NULL, updated_at DESC, %1 DESC"_s.arg(
               id, QString::fromUtf16(table.table));
}

// Reads by position, so the indexes must follow the column list of mentionablesOrderedSql. Only
// updated_at may be NULL; a NULL in another column makes the query fail.
template <class Row>
Row readMentionable(const SqlRow &row)
{
    return Row{row.text(0), row.text(1), row.optInstant(2), row.text(3), row.instant(4)};
}

// The slug is part of the key, so one id can be stored once for each conversation.
QStringList mentionablesKey(const MentionablesTable &table)
{
    return {u"conversation_slug"_s, QString::fromLatin1(table.idColumn)};
}

} // namespace

SqlColumnValues mentionableColumns(const MentionablesTable &table,
                                   const std::optional<QString> &conversationSlug,
                                   const std::optional<QString> &id,
                                   const std::optional<std::optional<Instant>> &updatedAt,
                                   const std::optional<QString> &rawJson,
                                   const std::optional<Instant> &cachedAt)
{
    SqlColumnValues out;
    out.add("conversation_slug", conversationSlug);
    // The table's own pointer is passed on, not a copy of the name, because columns are compared
    // by pointer.
    out.add(table.idColumn, id);
    out.add("updated_at", updatedAt);
    out.add("raw_json", rawJson);
    out.add("cached_at", cachedAt);
    return out;
}

// updated_at is not asked for, because the table accepts rows without it.
std::optional<Failure> validateMentionableInsert(const MentionablesTable &table, bool hasSlug,
                                                 bool hasId, bool hasRawJson, bool hasCachedAt)
{
    return requireFields(QString::fromUtf16(table.table), {{"conversationSlug", hasSlug},
                                                           {table.idField, hasId},
                                                           {"rawJson", hasRawJson},
                                                           {"cachedAt", hasCachedAt}});
}

template <class Row, class Companion, const MentionablesTable &kTable>
QCoro::Task<VoidResult>
MentionablesDao<Row, Companion, kTable>::replaceForSlug(std::vector<Companion> rows, QString slug)
{
    return replaceSlugRowsLogged(m_db, QString::fromUtf16(kTable.dao),
                                 QString::fromUtf16(kTable.table), mentionablesKey(kTable),
                                 std::move(rows), std::move(slug));
}

template <class Row, class Companion, const MentionablesTable &kTable>
QCoro::Task<VoidResult>
MentionablesDao<Row, Companion, kTable>::reconcile(QStringList removedIds,
                                                   std::vector<Companion> rows, QString slug)
{
    return reconcileSlugRowsLogged(m_db, QString::fromUtf16(kTable.dao),
                                   QString::fromUtf16(kTable.table), mentionablesKey(kTable),
                                   QString::fromLatin1(kTable.idColumn), std::move(removedIds),
                                   std::move(rows), std::move(slug));
}

template <class Row, class Companion, const MentionablesTable &kTable>
QCoro::Task<Result<std::vector<Row>>>
MentionablesDao<Row, Companion, kTable>::rowsForSlug(QString slug)
{
    return selectRows<Row>(m_db, mentionablesOrderedSql(kTable) + u';', {std::move(slug)},
                           readMentionable<Row>);
}

template <class Row, class Companion, const MentionablesTable &kTable>
QCoro::Task<Result<std::optional<Row>>>
MentionablesDao<Row, Companion, kTable>::newestRowForSlug(QString slug)
{
    // Uses the same order as rowsForSlug, so this is that list's first row. An undated row is
    // returned only when the slug has no dated one.
    return selectFirst<Row>(m_db, mentionablesOrderedSql(kTable) + u" LIMIT 1;"_s,
                            {std::move(slug)}, readMentionable<Row>);
}

template <class Row, class Companion, const MentionablesTable &kTable>
QCoro::Task<Result<int>> MentionablesDao<Row, Companion, kTable>::deleteAll()
{
    return executeChange(m_db, u"DELETE FROM %1;"_s.arg(QString::fromUtf16(kTable.table)), {});
}

// A further table needs its own instantiation here, or its users fail to link.
template class MentionablesDao<CachedMentionableUserRow, CachedMentionableUsersCompanion,
                               kCachedMentionableUsersTable>;
template class MentionablesDao<CachedMentionableKeywordRow, CachedMentionableKeywordsCompanion,
                               kCachedMentionableKeywordsTable>;

} // namespace tavrin
