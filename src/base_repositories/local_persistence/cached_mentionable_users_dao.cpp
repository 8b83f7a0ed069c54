/*
 * Stores and reads the users that can be mentioned in a conversation, with the conversation's slug
 * as the scope of the reads and of both list writes. A companion is turned into named columns for
 * writing, and rows come back through one reader that relies on the column order of a shared
 * SELECT. The full list and the newest row use that same SELECT, so they agree on which row comes
 * first.
 */
#include "base_repositories/local_persistence/cached_mentionable_users_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kCachedMentionableUsersDao = u"CachedMentionableUsersDao";
// Slug and user id together identify a row, so one user can be stored under several conversations.
const QStringList kCachedMentionableUserKey{u"conversation_slug"_s, u"user_id"_s};
// "updated_at IS NULL" gives 0 for dated rows and 1 for undated ones, which puts the undated last:
// times 5, none, 9 come back as 9, 5, none. The user id settles equal times, so the first row is
// the same on each read. The text has no closing semicolon because callers add their own ending.
const QString kCachedMentionableUsersOrdered =
    u"SELECT conversation_slug, user_id, updated_at, raw_json, cached_at FROM "
    u"cached_mentionable_users "
    "WHERE conversation_slug = ? ORDER BY updated_at IS NULL, updated_at DESC, user_id DESC"_s;

CachedMentionableUserRow readCachedMentionableUser(const SqlRow &row)
{
    // Columns are read by position, so this must change together with the SELECT list above; only
    // updated_at is read as optional.
    return CachedMentionableUserRow{row.text(0), row.text(1), row.optInstant(2), row.text(3),
                                    row.instant(4)};
}

} // namespace

CachedMentionableUsersCompanion
CachedMentionableUsersCompanion::insert(QString conversationSlug, QString userId,
                                        std::optional<Instant> updatedAt, QString rawJson,
                                        Instant cachedAt)
{
    return CachedMentionableUsersCompanion{std::move(conversationSlug), std::move(userId),
                                           updatedAt, std::move(rawJson), cachedAt};
}

SqlColumnValues CachedMentionableUsersCompanion::columns() const
{
    SqlColumnValues out;
    out.add("conversation_slug", conversationSlug);
    out.add("user_id", userId);
    out.add("updated_at", updatedAt);
    out.add("raw_json", rawJson);
    out.add("cached_at", cachedAt);
    return out;
}

std::optional<Failure> CachedMentionableUsersCompanion::validateInsert() const
{
    // updatedAt is left out of the required fields, since a user may have no change time.
    return requireFields(u"cached_mentionable_users"_s,
                         {{"conversationSlug", conversationSlug.has_value()},
                          {"userId", userId.has_value()},
                          {"rawJson", rawJson.has_value()},
                          {"cachedAt", cachedAt.has_value()}});
}

QCoro::Task<VoidResult>
CachedMentionableUsersDao::replaceForSlug(std::vector<CachedMentionableUsersCompanion> rows,
                                          QString slug)
{
    return replaceSlugRowsLogged(m_db, kCachedMentionableUsersDao.toString(),
                                 u"cached_mentionable_users"_s, kCachedMentionableUserKey,
                                 std::move(rows), std::move(slug));
}

QCoro::Task<VoidResult> CachedMentionableUsersDao::reconcile(
    QStringList removedIds, std::vector<CachedMentionableUsersCompanion> rows, QString slug)
{
    // removedIds are values of user_id alone; the slug passed last supplies the other half of the
    // key.
    return reconcileSlugRowsLogged(m_db, kCachedMentionableUsersDao.toString(),
                                   u"cached_mentionable_users"_s, kCachedMentionableUserKey,
                                   u"user_id"_s, std::move(removedIds), std::move(rows),
                                   std::move(slug));
}

QCoro::Task<Result<std::vector<CachedMentionableUserRow>>>
CachedMentionableUsersDao::usersForSlug(QString slug)
{
    return selectRows<CachedMentionableUserRow>(m_db, kCachedMentionableUsersOrdered + u';',
                                                {std::move(slug)}, readCachedMentionableUser);
}

QCoro::Task<Result<std::optional<CachedMentionableUserRow>>>
CachedMentionableUsersDao::newestRowForSlug(QString slug)
{
    // Cut from the same ordering as usersForSlug, so an undated row is returned only when the
    // conversation has no dated one.
    return selectFirst<CachedMentionableUserRow>(m_db,
                                                 kCachedMentionableUsersOrdered + u" LIMIT 1;"_s,
                                                 {std::move(slug)}, readCachedMentionableUser);
}

QCoro::Task<Result<int>> CachedMentionableUsersDao::deleteAll()
{
    // Has no WHERE clause, so it empties the table for all conversations at once.
    return executeChange(m_db, u"DELETE FROM cached_mentionable_users;"_s, {});
}

} // namespace tavrin
