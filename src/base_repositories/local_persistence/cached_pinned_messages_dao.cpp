/*
 * Keeps one row per conversation slug in cached_pinned_messages. A write goes from companion to
 * validation to column list and ends as an upsert keyed on the slug; a read runs one SELECT and
 * turns the result into a row by column position. The cursor column can also be changed alone. The
 * helpers in dao_support build the jobs and hand them to the database.
 */
#include "base_repositories/local_persistence/cached_pinned_messages_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The indexes follow the SELECT list in rowForSlug, so change both together. Only column 3,
// latest_updated_at, is read as optional.
CachedPinnedMessagesRow readCachedPinnedMessages(const SqlRow &row)
{
    return CachedPinnedMessagesRow{row.text(0), row.text(1), row.int64(2), row.optText(3),
                                   row.instant(4)};
}

} // namespace

SqlColumnValues CachedPinnedMessagesCompanion::columns() const
{
    SqlColumnValues out;
    out.add("conversation_slug", conversationSlug);
    out.add("raw_json", rawJson);
    out.add("total", total);
    // This field is an optional inside an optional: an empty outer one leaves the column out,
    // while an outer one holding an empty inner one still writes it.
    out.add("latest_updated_at", latestUpdatedAt);
    out.add("cached_at", cachedAt);
    return out;
}

std::optional<Failure> CachedPinnedMessagesCompanion::validateInsert() const
{
    // latestUpdatedAt may be absent, so it is not listed. Without total and cachedAt the message
    // ends "missing required fields: total, cachedAt".
    return requireFields(u"cached_pinned_messages"_s,
                         {{"conversationSlug", conversationSlug.has_value()},
                          {"rawJson", rawJson.has_value()},
                          {"total", total.has_value()},
                          {"cachedAt", cachedAt.has_value()}});
}

QCoro::Task<VoidResult> CachedPinnedMessagesDao::upsert(CachedPinnedMessagesCompanion row)
{
    return upsertCompanions(m_db, u"cached_pinned_messages"_s, {u"conversation_slug"_s},
                            std::vector<CachedPinnedMessagesCompanion>{std::move(row)});
}

QCoro::Task<Result<std::optional<CachedPinnedMessagesRow>>>
CachedPinnedMessagesDao::rowForSlug(QString slug)
{
    return selectFirst<CachedPinnedMessagesRow>(
        m_db,
        u"SELECT conversation_slug, raw_json, total, latest_updated_at, cached_at FROM "
        u"cached_pinned_messages "
        "WHERE conversation_slug = ?;"_s,
        {std::move(slug)}, readCachedPinnedMessages);
}

QCoro::Task<Result<int>> CachedPinnedMessagesDao::writeCursor(std::optional<QString> cursor,
                                                              QString slug)
{
    // Arguments bind in the order of the question marks: cursor first, then slug. An unknown slug
    // gives 0.
    return executeChange(
        m_db,
        u"UPDATE cached_pinned_messages SET latest_updated_at = ? WHERE conversation_slug = ?;"_s,
        {sqlValue(cursor), std::move(slug)});
}

QCoro::Task<Result<int>> CachedPinnedMessagesDao::deleteAll()
{
    return executeChange(m_db, u"DELETE FROM cached_pinned_messages;"_s, {});
}

} // namespace tavrin
