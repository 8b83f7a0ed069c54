/*
 * Keeps each conversation's mention candidates as JSON rows in a table and its sync cursor in the
 * preferences. A full list goes through replaceAllForSlug and a delta page through
 * reconcileMentionableUsers; both build their rows with candidateRows. getCursor answers from the
 * preferences first and falls back to the newest row, which is why the update time has to be
 * inside the stored object too. Writing candidates leaves the stored cursor alone; it changes
 * through setSyncCursor, clearSyncCursor and clearAll.
 */
#include "features/chat/data/mentionable_users_local_data_source.h"

#include "core/logging/dev_log.h"
#include "core/prefs/shared_pref_utils.h"
#include "features/chat/data/chat_prefs.h"
#include "features/chat/data/logging.h"
#include "features/chat/domain/chat_cursor_keys.h"
#include "features/chat/domain/chat_json_read.h"

#include <QJsonObject>

#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kMentionStore = u"MentionableUsersLocalDataSource";

// Users without an id get no row. The fallback applies only to users without an update time of
// their own; when it is missing or empty, their rows are written without a time.
std::vector<CachedMentionableUsersCompanion>
candidateRows(const QString &slug, const QList<MentionableUserModel> &users, Instant cachedAt,
              const std::optional<QString> &fallbackRaw)
{
    std::optional<Instant> fallback;
    if (fallbackRaw && !fallbackRaw->isEmpty())
        fallback = chat_json::parseTime(*fallbackRaw);
    std::vector<CachedMentionableUsersCompanion> rows;
    for (const MentionableUserModel &user : users) {
        if (user.id.isEmpty())
            continue;
        QByteArray object = user.rawJson;
        std::optional<Instant> updatedAt = user.updatedAt;
        // The time goes into the JSON as well as the column, because getCursor reads `updated_at`
        // from the object. The text is inserted as given, not reformatted from the parsed time. If
        // the edit yields nothing, the object stays as it was and only the column gets the time.
        if (!updatedAt && fallback) {
            if (auto filled = json_text::setMembers(
                    object, {{QByteArray("updated_at"), json_text::quoted(*fallbackRaw)}}))
                object = std::move(*filled);
            updatedAt = fallback;
        }
        rows.push_back(CachedMentionableUsersCompanion::insert(
            slug, user.id, updatedAt, QString::fromUtf8(object), cachedAt));
    }
    return rows;
}

} // namespace

MentionableUsersLocalDataSource::MentionableUsersLocalDataSource(CachedMentionableUsersDao &dao,
                                                                 SharedPrefUtils &prefs)
    : m_dao(dao)
    , m_prefs(prefs)
{
}

QCoro::Task<QList<MentionableUserModel>>
MentionableUsersLocalDataSource::getMentionableUsers(QString slug)
{
    auto reading = m_dao.usersForSlug(slug);
    const Result<std::vector<CachedMentionableUserRow>> rows = co_await std::move(reading);
    QList<MentionableUserModel> out;
    if (rows.isFailure()) {
        devWarn(lcChatCache(), kMentionStore, u"getMentionableUsers failed for "_s + slug);
        co_return out;
    }
    // A row that cannot be read is logged and skipped, so one bad row does not cost the caller the
    // rest of the list.
    for (const CachedMentionableUserRow &row : *rows.data()) {
        const std::optional<JsonTree> tree = JsonTree::parse(row.rawJson.toUtf8());
        Result<MentionableUserModel> user =
            tree ? MentionableUserModel::fromJson(tree->root())
                 : Result<MentionableUserModel>(Failure{u"not JSON"_s});
        if (user.isFailure()) {
            devWarn(lcChatCache(), kMentionStore, u"row parse failed: "_s + row.userId);
            continue;
        }
        out.append(std::move(*user.data()));
    }
    co_return out;
}

QCoro::Task<bool>
MentionableUsersLocalDataSource::replaceAllForSlug(Instant cachedAt,
                                                   std::optional<QString> fallbackUpdatedAtRaw,
                                                   QString slug, QList<MentionableUserModel> users)
{
    // Removed users are simply left out here: the rows passed on are meant to be the
    // conversation's whole list, so no separate list of removals is needed.
    QList<MentionableUserModel> present;
    for (const MentionableUserModel &user : users) {
        if (!user.isRemoved)
            present.append(user);
    }
    auto replacing =
        m_dao.replaceForSlug(candidateRows(slug, present, cachedAt, fallbackUpdatedAtRaw), slug);
    if ((co_await std::move(replacing)).isFailure()) {
        devWarn(lcChatCache(), kMentionStore, u"replaceAllForSlug failed for "_s + slug);
        co_return false;
    }
    co_return true;
}

QCoro::Task<>
MentionableUsersLocalDataSource::reconcileMentionableUsers(Instant cachedAt, QString slug,
                                                           QList<MentionableUserModel> users)
{
    // A delta page names only what changed, so removals have to be passed on explicitly. A removed
    // user without an id is ignored, as there is nothing to match a row by.
    QStringList removed;
    QList<MentionableUserModel> present;
    for (const MentionableUserModel &user : users) {
        if (user.isRemoved) {
            if (!user.id.isEmpty())
                removed.append(user.id);
        } else {
            present.append(user);
        }
    }
    // Removals and writes go to the DAO in one call. There is no fallback time for a delta page,
    // so a user without an update time gets a row without one.
    auto reconciling =
        m_dao.reconcile(removed, candidateRows(slug, present, cachedAt, std::nullopt), slug);
    if ((co_await std::move(reconciling)).isFailure())
        devWarn(lcChatCache(), kMentionStore, u"reconcileMentionableUsers failed for "_s + slug);
}

// Requires a non-empty `updated_since`, while `since_id` may be empty as long as it is a string.
// Only an unreadable entry is logged; a missing or incomplete one quietly answers nullopt. Either
// way getCursor goes on to the cached rows.
std::optional<MentionableUsersCursor>
MentionableUsersLocalDataSource::readPersistedCursor(const QString &slug) const
{
    const chat_prefs::StoredObject stored =
        chat_prefs::readObject(m_prefs, chat_cursor_keys::mention(slug));
    if (stored.unreadable) {
        devWarn(lcChatCache(), kMentionStore, u"readPersistedCursor failed for "_s + slug);
        return std::nullopt;
    }
    if (!stored.object)
        return std::nullopt;
    const QJsonValue since = stored.object->value("updated_since"_L1);
    const QJsonValue id = stored.object->value("since_id"_L1);
    if (!since.isString() || since.toString().isEmpty() || !id.isString())
        return std::nullopt;
    return MentionableUsersCursor{since.toString(), id.toString()};
}

QCoro::Task<std::optional<MentionableUsersCursor>>
MentionableUsersLocalDataSource::getCursor(QString slug)
{
    if (std::optional<MentionableUsersCursor> stored = readPersistedCursor(slug))
        co_return stored;
    auto reading = m_dao.newestRowForSlug(slug);
    const Result<std::optional<CachedMentionableUserRow>> newest = co_await std::move(reading);
    if (newest.isFailure()) {
        devWarn(lcChatCache(), kMentionStore, u"getCursor failed for "_s + slug);
        co_return std::nullopt;
    }
    // The read succeeded but the conversation has no cached row, so there is no point to resume
    // from.
    if (!*newest.data())
        co_return std::nullopt;
    // The cursor takes the time as the text in the stored object, not from the parsed column, and
    // pairs it with the id of the same row. A newest row without that text gives no cursor; older
    // rows are not tried.
    const std::optional<JsonTree> tree = JsonTree::parse((*newest.data())->rawJson.toUtf8());
    if (!tree || !tree->root()["updated_at"].isString() ||
        tree->root()["updated_at"].text().isEmpty())
        co_return std::nullopt;
    co_return MentionableUsersCursor{tree->root()["updated_at"].text(), (*newest.data())->userId};
}

QCoro::Task<> MentionableUsersLocalDataSource::setSyncCursor(MentionableUsersCursor cursor,
                                                             QString slug)
{
    // The member names must match those in readPersistedCursor, or the saved cursor would be
    // ignored.
    const QJsonObject object{{u"updated_since"_s, cursor.updatedSince},
                             {u"since_id"_s, cursor.sinceId}};
    auto saving = chat_prefs::saveObject(&m_prefs, chat_cursor_keys::mention(slug), object);
    if (!co_await std::move(saving))
        devWarn(lcChatCache(), kMentionStore, u"setSyncCursor failed for "_s + slug);
}

// While cached rows remain, getCursor can still derive a cursor from the newest one, so this alone
// does not bring a conversation back to having no cursor.
QCoro::Task<> MentionableUsersLocalDataSource::clearSyncCursor(QString slug)
{
    auto removing = m_prefs.remove(chat_cursor_keys::mention(slug));
    if (!co_await std::move(removing))
        devWarn(lcChatCache(), kMentionStore, u"clearSyncCursor failed for "_s + slug);
}

QCoro::Task<> MentionableUsersLocalDataSource::clearAll()
{
    // The two wipes do not depend on each other: if deleting the rows fails, the cursors are still
    // removed. A cursor that outlived its rows would make getCursor point past candidates that are
    // no longer cached.
    auto removing = m_dao.deleteAll();
    if ((co_await std::move(removing)).isFailure())
        devWarn(lcChatCache(), kMentionStore, u"clearAll failed"_s);
    auto sweeping = chat_prefs::removeKeysWithPrefix(&m_prefs, chat_cursor_keys::kMentionPrefix);
    if (!co_await std::move(sweeping))
        devWarn(lcChatCache(), kMentionStore, u"clearAll cursor wipe failed"_s);
}

} // namespace tavrin
