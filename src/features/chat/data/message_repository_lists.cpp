/*
 * Runs the pinned-list and mention-candidate flows, which ask the service for changes since a
 * cursor and bring the device copy up to date. Pinned pages are gathered and merged in one step
 * tied to the cache's generation number, while candidate pages are stored one by one with the
 * cursor following. A candidate request goes from cursor to check to delta, and turns to the
 * device copy or a full load when a step cannot go on. Sources are held in local shared pointers
 * across waits, and the alive token is tested before the repository's own members are used again.
 */
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/time/clock.h"
#include "features/chat/data/chat_remote_support.h"
#include "features/chat/data/logging.h"
#include "features/chat/data/mentionable_users_local_data_source.h"
#include "features/chat/data/message_remote_data_source.h"
#include "features/chat/data/message_repository_impl.h"
#include "features/chat/data/pinned_messages_local_data_source.h"
#include "features/chat/domain/shared_flight.h"

#include <vector>

using namespace Qt::StringLiterals;

// The pinned list and the mention candidates of the message repository: their
// requests, catch-up drains and device copies.

namespace tavrin {

namespace {

constexpr QStringView kMessageRepoLists = u"MessageRepository";

// Takes the list by value so that each model can be moved from. The cast to the base class moves
// only the ChatMessage part into the result and leaves the model's extra fields behind; order is
// kept.
QList<ChatMessage> listEntities(QList<ChatMessageModel> models)
{
    QList<ChatMessage> out;
    out.reserve(models.size());
    for (ChatMessageModel &model : models)
        out.append(std::move(static_cast<ChatMessage &>(model)));
    return out;
}

// Drops candidates marked as removed, so the result can be shorter than the input: three models
// with one removed give two entities.
QList<MentionableUser> mentionEntities(const QList<MentionableUserModel> &models)
{
    QList<MentionableUser> out;
    out.reserve(models.size());
    for (const MentionableUserModel &model : models) {
        if (!model.isRemoved)
            out.append(model.toEntity());
    }
    return out;
}

// The raw "updated_at" of the candidate changed last: the cursor of a cold
// load, written exactly as the service wrote it.
std::optional<QString> newestUpdatedAtRaw(const QList<MentionableUserModel> &users)
{
    // These two advance together, so the text returned belongs to the newest time accepted so far.
    // Both stay empty for an empty list, and the caller then has to find a cursor elsewhere.
    std::optional<Instant> newest;
    std::optional<QString> raw;
    for (const MentionableUserModel &user : users) {
        // Only a strictly later time goes on to the JSON parse, and on a tie the first candidate
        // stays. For 10:00, 12:00 and 11:00 the first two are parsed and the text of 12:00 is
        // returned.
        if (!user.updatedAt || (newest && *user.updatedAt <= *newest))
            continue;
        const std::optional<JsonTree> tree = JsonTree::parse(user.rawJson);
        const QString text = tree ? tree->root()["updated_at"].text() : QString();
        // Leaves before the newest time is raised. If the 12:00 row has no usable text, the mark
        // stays at 10:00 and a later 11:00 row can still win.
        if (text.isEmpty())
            continue;
        newest = user.updatedAt;
        raw = text;
    }
    return raw;
}

} // namespace

// ---- The pinned list ------------------------------------------------------

QCoro::Task<Result<PaginatedMessages>> MessageRepositoryImpl::getPinnedMessages(int page,
                                                                                QString slug)
{
    // Taken before the first wait, because the member calls further down are allowed only while
    // the repository still exists.
    const AliveToken alive = m_alive.token();
    // The local copies keep both sources alive while the coroutine is suspended, whatever happens
    // to the repository.
    std::shared_ptr<MessageRemoteDataSource> remote = m_remote;
    std::shared_ptr<PinnedMessagesLocalDataSource> pinned = m_pinned;
    // Read before asking: a clear while the page travels makes the write a no-op.
    const int generation = pinned ? pinned->generation() : 0;
    auto call = remote->getPinnedMessages(page, slug);
    Result<MessageListResponse> answer = co_await std::move(call);
    // The failure is passed on unchanged; showing a cached page instead is left to the caller.
    if (const Failure *failure = answer.failure()) {
        devLog(lcChatRepo(), kMessageRepoLists,
               u"pinned page failed: "_s + failureLogText(*failure));
        co_return *failure;
    }
    // A page that arrives after its session ended is not written: the next
    // session's cache must not show it.
    if (!alive)
        co_return chat_remote::sessionEnded();
    // Only the first page is written. The write has to come before the hydration step, which moves
    // the messages out of the answer.
    if (page == 1 && pinned) {
        auto writing =
            pinned->savePage(generation, answer.data()->messages, slug, answer.data()->meta.total);
        co_await std::move(writing);
        if (!alive)
            co_return chat_remote::sessionEnded();
    }
    // Needs the token tests above, since hydrateMessages is a member call. Only the messages are
    // moved out, so the answer's meta can still be read for the result.
    auto hydrating = hydrateMessages(listEntities(std::move(answer.data()->messages)), slug);
    QList<ChatMessage> messages = co_await std::move(hydrating);
    co_return Result<PaginatedMessages>::success(
        PaginatedMessages{std::move(messages), answer.data()->meta, std::nullopt});
}

QCoro::Task<Result<PinnedMessagesCheckResult>>
MessageRepositoryImpl::checkPinnedMessages(QString slug, std::optional<QString> since)
{
    // No token is needed here: after the wait the code uses only locals and the log.
    std::shared_ptr<MessageRemoteDataSource> remote = m_remote;
    auto call = remote->checkPinnedMessages(slug, std::move(since));
    Result<PinnedMessagesCheckResult> answer = co_await std::move(call);
    if (const Failure *failure = answer.failure())
        devLog(lcChatRepo(), kMessageRepoLists,
               u"pinned-list check failed for "_s + slug + u" - "_s + failureLogText(*failure));
    co_return answer;
}

QCoro::Task<Result<std::optional<PinnedMessagesPage>>> MessageRepositoryImpl::syncPinnedMessages(
    QString slug, QString since, std::optional<QString> sinceId, std::optional<QString> userId)
{
    using Answer = Result<std::optional<PinnedMessagesPage>>;
    // The page loop works on locals alone, so the token is not tested until the merge is done and
    // a member has to be called.
    const AliveToken alive = m_alive.token();
    std::shared_ptr<MessageRemoteDataSource> remote = m_remote;
    std::shared_ptr<PinnedMessagesLocalDataSource> pinned = m_pinned;
    if (!pinned)
        co_return Answer::success(std::nullopt);
    // Read once, before the first request, so the merge is tied to the cache as it was when the
    // sync began and not as it is when the last page arrives.
    const int generation = pinned->generation();
    QList<ChatMessageModel> rows;
    // The cursor moves on with each page while since keeps its first value for the merge. If since
    // is A and page one answers with B and id 7, page two asks for B and 7, but applySyncRows
    // still gets A.
    QString cursor = since;
    std::optional<QString> lastCursor;
    std::optional<qint64> total;
    for (int pages = 0; pages < kPinnedSyncPageCap; ++pages) {
        auto call = remote->syncPinnedMessages(slug, cursor, sinceId);
        Result<MessageSyncResponseModel> answer = co_await std::move(call);
        // Rows gathered from earlier pages are dropped with the coroutine, so a failure on page
        // three leaves the cache as it was. An empty message gets a readable default.
        if (const Failure *failure = answer.failure()) {
            devLog(lcChatRepo(), kMessageRepoLists,
                   u"pinned-list sync failed for "_s + slug + u" - "_s + failureLogText(*failure));
            co_return Failure{failure->message.isEmpty() ? u"Failed to sync pinned messages"_s
                                                         : failure->message};
        }
        MessageSyncResponseModel page = std::move(*answer.data());
        // A reset makes the delta unusable, so the gathered rows are thrown away and the empty
        // success tells the caller that there is no merged list.
        if (page.reset)
            co_return Answer::success(std::nullopt);
        rows.append(page.messages);
        // A page without a cursor leaves the last known one in place, so a final page that names
        // none does not wipe it. The total below follows the same rule.
        if (page.nextSince)
            lastCursor = page.nextSince;
        if (page.total)
            total = page.total;
        // Nothing is written before this point. A last page without rows also goes through the
        // merge, which still passes on the cursor and total.
        if (!page.hasMore) {
            // The whole delta merges at once, against the page it started from.
            auto merging =
                pinned->applySyncRows(slug, since, std::move(rows), generation, lastCursor, total);
            const bool merged = co_await std::move(merging);
            // Either the cache did not take the merge or the repository is gone; in the second
            // case the member call below must not run.
            if (!merged || !alive)
                co_return Answer::success(std::nullopt);
            auto reading = getCachedPinnedMessages(slug, userId);
            std::optional<PinnedMessagesPage> stored = co_await std::move(reading);
            co_return Answer::success(std::move(stored));
        }
        // More rows are announced but no place to continue from. Asking again with the old cursor
        // would repeat the request, so the sync gives up without writing.
        if (!page.nextSince)
            co_return Answer::success(std::nullopt);
        cursor = *page.nextSince;
        // Overwritten even when the page names no id, so that an id from an earlier page is never
        // sent with a newer cursor.
        sinceId = page.nextSinceId;
    }
    // Reached when 20 pages in a row each announced another. All their rows are dropped unmerged.
    devLog(lcChatRepo(), kMessageRepoLists,
           u"pinned-list sync hit page cap (%1) for %2"_s.arg(kPinnedSyncPageCap).arg(slug));
    co_return Answer::success(std::nullopt);
}

QCoro::Task<std::optional<PinnedMessagesPage>>
MessageRepositoryImpl::getCachedPinnedMessages(QString slug, std::optional<QString> userId)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<PinnedMessagesLocalDataSource> pinned = m_pinned;
    if (!pinned)
        co_return std::nullopt;
    auto reading = pinned->getPage(std::move(userId), slug);
    std::optional<PinnedMessagesLocalDataSource::Page> page = co_await std::move(reading);
    // One answer covers both a missing page and a repository that ended during the read; hydration
    // needs the page as well as the live object.
    if (!page || !alive)
        co_return std::nullopt;
    auto hydrating = hydrateMessages(listEntities(std::move(page->messages)), slug);
    QList<ChatMessage> messages = co_await std::move(hydrating);
    co_return PinnedMessagesPage{page->cursor, std::move(messages), page->total};
}

QCoro::Task<std::optional<QString>> MessageRepositoryImpl::getPinnedMessagesCursor(QString slug)
{
    // Here and in the two methods below only the local pointer is used once it has been copied, so
    // no alive token is taken.
    std::shared_ptr<PinnedMessagesLocalDataSource> pinned = m_pinned;
    if (!pinned)
        co_return std::nullopt;
    auto reading = pinned->getCursor(std::move(slug));
    co_return co_await std::move(reading);
}

QCoro::Task<> MessageRepositoryImpl::savePinnedMessagesCursor(QString slug,
                                                              std::optional<QString> cursor)
{
    std::shared_ptr<PinnedMessagesLocalDataSource> pinned = m_pinned;
    if (!pinned)
        co_return;
    auto writing = pinned->saveCursor(std::move(cursor), std::move(slug));
    co_await std::move(writing);
}

QCoro::Task<> MessageRepositoryImpl::removeCachedPinnedMessage(QString slug, QString messageId)
{
    std::shared_ptr<PinnedMessagesLocalDataSource> pinned = m_pinned;
    if (!pinned)
        co_return;
    auto writing = pinned->removeMessage(std::move(messageId), std::move(slug));
    co_await std::move(writing);
}

// ---- The mention candidates ------------------------------------------------

QCoro::Task<Result<QList<MentionableUser>>> MessageRepositoryImpl::getMentionableUsers(QString slug)
{
    // The lookup and the insertion below happen with no wait between them, so a second asker on
    // the same thread finds the first one's flight instead of starting another load.
    if (const auto running = m_mentionFlights.find(slug); running != m_mentionFlights.end()) {
        // One load per conversation: this asker shares the running one.
        auto joining = joinFlight(running->second, m_clock, kMentionFlightWait);
        // Nothing comes back when the shared load gives no result in the allowed time. This asker
        // then fails by itself, while the running load and its map entry are left alone.
        std::optional<Result<QList<MentionableUser>>> shared = co_await std::move(joining);
        if (shared)
            co_return std::move(*shared);
        co_return Failure{u"Failed to fetch mentionable users"_s};
    }
    const AliveToken alive = m_alive.token();
    auto flight = std::make_shared<MentionFlight>();
    // Registered before the resolving coroutine is started, since that may suspend at once and let
    // other askers in.
    m_mentionFlights.insert_or_assign(slug, flight);
    auto resolving = resolveMentionableUsers(slug);
    Result<QList<MentionableUser>> result = co_await std::move(resolving);
    // The map belongs to the repository and may be touched only while it lives. The flight itself
    // is held by a local pointer and stays usable either way.
    if (alive) {
        const auto entry = m_mentionFlights.find(slug);
        // Comparing the pointers makes sure that a load removes only its own entry and not one put
        // under the same slug since.
        if (entry != m_mentionFlights.end() && entry->second == flight)
            m_mentionFlights.erase(entry);
    }
    // Runs even when the repository is gone, so that waiting askers get an answer. The entry is
    // erased first, so an asker arriving from here on starts a fresh load and does not join a
    // finished one.
    flight->finish(result);
    co_return result;
}

QCoro::Task<Result<QList<MentionableUser>>>
MessageRepositoryImpl::resolveMentionableUsers(QString slug)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<MessageRemoteDataSource> remote = m_remote;
    std::shared_ptr<MentionableUsersLocalDataSource> members = m_members;
    auto reading = members->getCursor(slug);
    std::optional<MentionableUsersCursor> cursor = co_await std::move(reading);
    if (!alive)
        co_return chat_remote::sessionEnded();
    // Without a cursor there is no point to count changes from, so the check is skipped and the
    // whole list is loaded.
    if (!cursor) {
        auto loading = mentionColdLoad(slug);
        co_return co_await std::move(loading);
    }
    auto checking = remote->checkMentionableUsers(slug, cursor->updatedSince);
    Result<MentionableUsersCheckResult> check = co_await std::move(checking);
    if (!alive)
        co_return chat_remote::sessionEnded();
    // A failed check does not fail the request outright: candidates already on the device are
    // served, and a full load is tried only when there are none and no cursor is stored.
    if (const Failure *failure = check.failure()) {
        devLog(lcChatRepo(), kMessageRepoLists,
               u"mentionable check failed - "_s + failureLogText(*failure));
        auto serving = serveCacheOrFullList(slug);
        co_return co_await std::move(serving);
    }
    auto applying = applyMentionCheck(slug, cursor, *check.data());
    co_return co_await std::move(applying);
}

// Does not go through the flight map, so callers of getMentionableUsers do not join this work.
QCoro::Task<Result<QList<MentionableUser>>>
MessageRepositoryImpl::applyMentionableUsersCheckResult(QString slug,
                                                        MentionableUsersCheckResult answer)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<MentionableUsersLocalDataSource> members = m_members;
    auto reading = members->getCursor(slug);
    std::optional<MentionableUsersCursor> cursor = co_await std::move(reading);
    if (!alive)
        co_return chat_remote::sessionEnded();
    // Only the chosen coroutine is started. Without a stored cursor the answer is not used at all,
    // as the full load replaces the list anyway.
    auto applying =
        cursor ? applyMentionCheck(slug, cursor, std::move(answer)) : mentionColdLoad(slug);
    co_return co_await std::move(applying);
}

QCoro::Task<Result<QList<MentionableUser>>>
MessageRepositoryImpl::applyMentionCheck(QString slug, std::optional<MentionableUsersCursor> cursor,
                                         MentionableUsersCheckResult check)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<MentionableUsersLocalDataSource> members = m_members;
    // The cursor is cleared before the load on purpose: if the load fails, the next request finds
    // no cursor and tries a full load again instead of a delta from a point the service has given
    // up.
    if (check.reset) {
        auto clearing = members->clearSyncCursor(slug);
        co_await std::move(clearing);
        if (!alive)
            co_return chat_remote::sessionEnded();
        auto loading = mentionColdLoad(slug);
        co_return co_await std::move(loading);
    }
    // A delta is fetched only when the check reports changes later than the cursor; otherwise the
    // device copy is taken as current.
    if (cursor && check.hasChangesSince(cursor->updatedSince)) {
        auto draining = drainMentionDelta(slug, *cursor);
        co_return co_await std::move(draining);
    }
    auto serving = serveCacheOrFullList(slug);
    co_return co_await std::move(serving);
}

QCoro::Task<Result<QList<MentionableUser>>>
MessageRepositoryImpl::drainMentionDelta(QString slug, MentionableUsersCursor cursor)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<MessageRemoteDataSource> remote = m_remote;
    std::shared_ptr<MentionableUsersLocalDataSource> members = m_members;
    // One time is taken for the whole drain, so the rows of all its pages are stored under the
    // same stamp.
    const Instant stamp = m_clock.now();
    QString since = cursor.updatedSince;
    QString sinceId = cursor.sinceId;
    std::optional<QString> lastSinceId;
    bool more = true;
    int pages = 0;
    while (more && pages < kMentionSyncPageCap) {
        auto call = remote->syncMentionableUsers(slug, since, sinceId);
        Result<MentionableUsersSyncResult> answer = co_await std::move(call);
        if (!alive)
            co_return chat_remote::sessionEnded();
        ++pages;
        // Pages stored before the failure stay stored, so the list served here may already include
        // part of the delta.
        if (const Failure *failure = answer.failure()) {
            devLog(lcChatRepo(), kMessageRepoLists,
                   u"mentionable sync page failed - "_s + failureLogText(*failure));
            auto serving = serveCacheOrFullList(slug);
            co_return co_await std::move(serving);
        }
        MentionableUsersSyncResult page = std::move(*answer.data());
        // A reset can come on a later page too. The remaining pages are given up and the full list
        // replaces what the earlier ones stored.
        if (page.reset) {
            auto clearing = members->clearSyncCursor(slug);
            co_await std::move(clearing);
            if (!alive)
                co_return chat_remote::sessionEnded();
            auto loading = mentionColdLoad(slug);
            co_return co_await std::move(loading);
        }
        // Rows are stored before the cursor moves past them. In the opposite order, a stop between
        // the two writes would make the next drain skip this page.
        auto reconciling = members->reconcileMentionableUsers(stamp, slug, std::move(page.users));
        co_await std::move(reconciling);
        if (!alive)
            co_return chat_remote::sessionEnded();
        invalidateMemberDirectory(slug);
        if (page.nextSinceId)
            lastSinceId = page.nextSinceId;
        // The cursor follows each stored page, so a drain cut short (the cap,
        // a failure, the session's end) goes on from there next time.
        if (page.nextSince && !page.nextSince->isEmpty()) {
            auto saving = members->setSyncCursor(
                MentionableUsersCursor{*page.nextSince, lastSinceId.value_or(QString())}, slug);
            co_await std::move(saving);
        }
        if (!alive)
            co_return chat_remote::sessionEnded();
        // Another page is asked for only when the answer also says where it starts; without that
        // the loop would repeat the same request.
        more = page.hasNext && page.nextSince;
        if (more) {
            since = *page.nextSince;
            sinceId = page.nextSinceId.value_or(QString());
        }
    }
    // Still true only when the cap ended the loop, after 50 pages with more to come. This is
    // logged but is no failure: the rows stored so far are returned.
    if (more)
        devLog(lcChatRepo(), kMessageRepoLists,
               u"mentionable sync hit page cap (%1) for %2"_s.arg(pages).arg(slug));
    // The answer is read from the device because the pages hold only the candidates that changed,
    // not the full list.
    auto reading = getCachedMentionableUsers(slug);
    QList<MentionableUser> stored = co_await std::move(reading);
    co_return Result<QList<MentionableUser>>::success(std::move(stored));
}

QCoro::Task<Result<QList<MentionableUser>>> MessageRepositoryImpl::mentionColdLoad(QString slug)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<MessageRemoteDataSource> remote = m_remote;
    std::shared_ptr<MentionableUsersLocalDataSource> members = m_members;
    auto fetching = remote->getMentionableUsers(slug);
    Result<QList<MentionableUserModel>> list = co_await std::move(fetching);
    if (!alive)
        co_return chat_remote::sessionEnded();
    if (const Failure *failure = list.failure()) {
        auto serving = serveCachedOrFailure(slug, failure->message);
        co_return co_await std::move(serving);
    }
    QList<MentionableUserModel> users = std::move(*list.data());
    // Taken from the full answer, removed candidates included. With a present one changed at 10:00
    // and a removed one at 11:00, the cursor starts at 11:00 and that removal is not fetched again
    // as a change.
    std::optional<QString> seed = newestUpdatedAtRaw(users);
    // An empty list, or one without usable times, gives no cursor. A check from the earliest date
    // asks the service for its latest change time instead; if that fails too, the load goes on
    // without a seed.
    if (!seed) {
        auto checking = remote->checkMentionableUsers(slug, u"1970-01-01T00:00:00Z"_s);
        const Result<MentionableUsersCheckResult> check = co_await std::move(checking);
        if (!alive)
            co_return chat_remote::sessionEnded();
        if (check.data() && check.data()->latestUpdatedAt &&
            !check.data()->latestUpdatedAt->isEmpty())
            seed = check.data()->latestUpdatedAt;
    }
    // A copy is filtered for the store, since the fetched list is still needed for the answer at
    // the end.
    QList<MentionableUserModel> present = users;
    present.removeIf([](const MentionableUserModel &user) { return user.isRemoved; });
    auto replacing = members->replaceAllForSlug(m_clock.now(), seed, slug, std::move(present));
    const bool replaced = co_await std::move(replacing);
    if (!alive)
        co_return chat_remote::sessionEnded();
    invalidateMemberDirectory(slug);
    // If the list was not stored or has no starting point, a cursor would claim a base that the
    // device does not have. Clearing it makes the next request load the full list again.
    if (!replaced || !seed) {
        auto clearing = members->clearSyncCursor(slug);
        co_await std::move(clearing);
    } else {
        auto saving = members->setSyncCursor(MentionableUsersCursor{*seed, QString()}, slug);
        co_await std::move(saving);
    }
    // Built from the fetched list and not read back, so the caller gets the candidates even when
    // storing them did not succeed.
    co_return Result<QList<MentionableUser>>::success(mentionEntities(users));
}

QCoro::Task<Result<QList<MentionableUser>>>
MessageRepositoryImpl::serveCacheOrFullList(QString slug)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<MentionableUsersLocalDataSource> members = m_members;
    auto reading = getCachedMentionableUsers(slug);
    QList<MentionableUser> cached = co_await std::move(reading);
    if (!cached.isEmpty())
        co_return Result<QList<MentionableUser>>::success(std::move(cached));
    // Read only when the cache gave no candidates, to tell a list known to be empty from one that
    // was never loaded.
    auto cursorReading = members->getCursor(slug);
    const std::optional<MentionableUsersCursor> cursor = co_await std::move(cursorReading);
    if (!alive)
        co_return chat_remote::sessionEnded();
    // A stored cursor over an empty cache: the list is known to be empty.
    if (cursor)
        co_return Result<QList<MentionableUser>>::success({});
    auto loading = mentionColdLoad(slug);
    co_return co_await std::move(loading);
}

QCoro::Task<Result<QList<MentionableUser>>>
MessageRepositoryImpl::serveCachedOrFailure(QString slug, QString error)
{
    // The token is not needed: the member call comes before the first wait, and afterwards only
    // locals are used.
    auto reading = getCachedMentionableUsers(slug);
    QList<MentionableUser> cached = co_await std::move(reading);
    if (!cached.isEmpty())
        co_return Result<QList<MentionableUser>>::success(std::move(cached));
    co_return Failure{error.isEmpty() ? u"Failed to fetch mentionable users"_s : error};
}

QCoro::Task<> MessageRepositoryImpl::warmMemberDirectory(QString slug)
{
    const AliveToken alive = m_alive.token();
    auto reading = getCachedMentionableUsers(slug);
    const QList<MentionableUser> cached = co_await std::move(reading);
    // Any cached candidate is enough to stop here, however old it is; freshness is not checked by
    // the warm-up.
    if (!cached.isEmpty() || !alive)
        co_return;
    // Goes through the shared entry point, so a warm-up and a user's request for the same
    // conversation end up on one load.
    auto loading = getMentionableUsers(slug);
    const Result<QList<MentionableUser>> loaded = co_await std::move(loading);
    if (const Failure *failure = loaded.failure())
        devLog(lcChatRepo(), kMessageRepoLists,
               u"member directory warm-up failed for "_s + slug + u": "_s +
                   failureLogText(*failure));
}

} // namespace tavrin
