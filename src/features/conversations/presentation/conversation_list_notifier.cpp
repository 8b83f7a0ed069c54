/*
 * Loads and refreshes one conversation list, and answers the calls that create conversations or
 * reply to invitations. A reload first paints rows from the device copy, then asks the server what
 * changed since a stored cursor, writes the changes to the device copy and repaints from it;
 * without a cursor, or on a reset, it fetches the first page whole. Whole-state changes go through
 * commit, which keeps the row journal and wakes those waiting for a load. Work that resumes after
 * a wait checks that the list still exists and, in reloads, that no newer generation has begun,
 * before it touches the state.
 */
#include "features/conversations/presentation/conversation_list_notifier.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/sync/delta_cursor.h"
#include "features/conversations/presentation/conversation_list_cache_work.h"
#include "features/conversations/presentation/conversation_list_order.h"
#include "features/conversations/presentation/logging.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kConversationListComponent = u"ConversationListNotifier";

void conversationListLog(const QString &text)
{
    devLog(lcChatLists(), kConversationListComponent, text);
}

// The point a delta page reaches: the server's next cursor when both halves are present, otherwise
// the newest row. Equal times are decided by the greater id, so rows "a7" and "b2" changed at the
// same instant give "b2". An empty page without a cursor gives nothing, and the caller keeps its
// earlier mark.
std::optional<ConversationCursor> conversationListHighWaterOf(const ConversationSyncResult &page)
{
    if (page.nextSince && page.nextSinceId)
        return ConversationCursor{*page.nextSince, *page.nextSinceId};
    if (page.conversations.isEmpty())
        return std::nullopt;
    const ConversationModel *newest = &page.conversations.first();
    for (const ConversationModel &row : page.conversations) {
        if (row.updatedAt > newest->updatedAt ||
            (row.updatedAt == newest->updatedAt && row.id > newest->id))
            newest = &row;
    }
    return ConversationCursor{DeltaCursor::formatUtc(newest->updatedAt), newest->id};
}

// How far a row has got: its own change time, or its newest message's when
// that is later (a live message may move the row without a new change time).
Instant conversationListRowMark(const ConversationModel &row)
{
    // For example, a row changed at 10:00 whose newest message was created at 10:05 and edited at
    // 10:07 is marked 10:07. repaintFromCacheWindow compares these marks to choose between the
    // shown row and the stored one.
    Instant mark = row.updatedAt;
    if (const std::optional<LatestMessage> &latest = row.latestMessage) {
        mark = std::max(mark, latest->createdAt);
        if (latest->updatedAt)
            mark = std::max(mark, *latest->updatedAt);
    }
    return mark;
}

} // namespace

// Takes the slug from "data" first and from the top level only when "data" has no string there, so
// {"data":{"slug":"a"},"slug":"b"} gives "a". The server's "message" becomes the error only when
// no slug was found. A body that is not a JSON object leaves both fields unset.
ConversationCreation readConversationCreation(const QByteArray &body)
{
    ConversationCreation out;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return out;
    const QJsonObject object = document.object();
    const QJsonValue data = object.value(u"data"_s);
    if (data.isObject() && data.toObject().value(u"slug"_s).isString())
        out.slug = data.toObject().value(u"slug"_s).toString();
    else if (object.value(u"slug"_s).isString())
        out.slug = object.value(u"slug"_s).toString();
    if (!out.slug && object.value(u"message"_s).isString())
        out.error = object.value(u"message"_s).toString();
    return out;
}

ConversationListNotifier::ConversationListNotifier(ConversationListKey key, Dependencies deps)
    : StateNotifier<ConversationListState>(ConversationListState{})
    , m_key(std::move(key))
    , m_deps(std::move(deps))
{
}

ConversationListNotifier::~ConversationListNotifier()
{
    // A load this list will never finish: its waiters end as cancelled on the
    // next turn of the loop, once the teardown that ends the list is over, so
    // none of them resumes into the half-destroyed session.
    m_alive.invalidate();
    QList<std::shared_ptr<WakeOnce>> waiters = std::exchange(m_loadWaiters, {});
    if (waiters.isEmpty() || !QCoreApplication::instance())
        return;
    // The application is the timer's context, not this list, because the callback runs after the
    // list is gone. It therefore captures the waiters alone and must not use any member.
    QTimer::singleShot(0, QCoreApplication::instance(), [waiters = std::move(waiters)] {
        for (const std::shared_ptr<WakeOnce> &waiter : waiters)
            waiter->wake();
    });
}

// Replaces the whole state. The journal is told that all rows changed, since a replacement does
// not say which ones did; changeRowsInPlace is the way to name single rows. The entry is made
// before setState, so whoever reacts to the new state finds a revision that already covers it. A
// commit that changes flags alone leaves the journal and onRows untouched.
void ConversationListNotifier::commit(ConversationListState next)
{
    const bool rowsChanged = next.conversations != state().conversations;
    if (rowsChanged)
        noteRowsChanged(true, {});
    setState(std::move(next));
    if (rowsChanged && m_deps.onRows)
        m_deps.onRows(state().conversations);
    wakeLoadWaitersWhenSettled();
}

void ConversationListNotifier::wakeLoadWaitersWhenSettled()
{
    if (!state().isLoading && !m_loadWaiters.isEmpty()) {
        // The waiters are moved out before any is woken: a resumed caller may use this list again
        // and append to m_loadWaiters, which must not change under the loop.
        const QList<std::shared_ptr<WakeOnce>> waiters = std::exchange(m_loadWaiters, {});
        for (const std::shared_ptr<WakeOnce> &waiter : waiters)
            waiter->wake();
    }
}

QString ConversationListNotifier::listName() const
{
    return conversationListTypeName(m_key.type);
}

ConversationRepository::ListScope ConversationListNotifier::scope() const
{
    return conversationListScope(m_key);
}

// False once a later reload or socket check has raised the counter: work begun as generation 4
// stops at its next check after 5 starts. It reads a member, so callers test their alive token
// first.
bool ConversationListNotifier::isLatest(quint64 generation) const
{
    return generation == m_loadGeneration;
}

// Starts a load, or joins the one that is running. The answer tells whether the list still exists,
// not whether the load succeeded: after a failure it is also true, and the reason is in the
// state's error.
QCoro::Task<bool> ConversationListNotifier::ensureLoaded()
{
    const AliveToken alive = m_alive.token();
    if (state().hasFetched)
        co_return true;
    if (state().isLoading) {
        // Woken by the commit that ends the load, or by the list's end;
        // nothing of this list is touched after the wait.
        auto waiter = std::make_shared<WakeOnce>();
        m_loadWaiters.append(waiter);
        co_await *waiter;
        co_return alive.isAlive();
    }
    auto loading = loadConversations(false);
    co_await std::move(loading);
    co_return alive.isAlive();
}

// A call that arrives while isLoading is set leaves a request and returns at once, without waiting
// for the reload it asked for. Any number of such requests during a pass add up to one further
// pass, which uses the silent flag of the call that runs the loop. The alive check has to come
// before the loop condition, which reads a member.
QCoro::Task<> ConversationListNotifier::loadConversations(bool silent)
{
    if (state().isLoading) {
        m_reloadRequested = true;
        co_return;
    }
    const AliveToken alive = m_alive.token();
    m_reloadRequested = false;
    do {
        m_reloadRequested = false;
        auto pass = reloadFirstPage(silent);
        co_await std::move(pass);
        if (!alive)
            co_return;
    } while (m_reloadRequested);
}

// One reload under a new generation, which makes older ones stop at their next check. The device
// copy is painted only when nothing has been fetched and no row is shown. An exception ends the
// loading state without an error text, so the rows on screen stay and waiters are woken.
QCoro::Task<> ConversationListNotifier::reloadFirstPage(bool silent)
{
    const AliveToken alive = m_alive.token();
    const quint64 generation = ++m_loadGeneration;
    try {
        bool painted = false;
        if (!state().hasFetched && state().conversations.isEmpty()) {
            auto painting = paintFromCache(generation);
            painted = co_await std::move(painting);
            if (!alive || !isLatest(generation))
                co_return;
        }
        ConversationListState next = state();
        // Rows painted from the device copy make a loading state needless, so isLoading is raised
        // only for a reload that is neither silent nor already painted. While it is raised,
        // ensureLoaded waits and loadConversations leaves a request.
        next.isLoading = painted ? false : !silent;
        next.error.reset();
        commit(std::move(next));
        auto refreshing = refreshViaDeltaSync(generation);
        co_await std::move(refreshing);
    } catch (const std::exception &) {
        conversationListLog(u"conversation list reload failed — keeping painted rows"_s);
        if (alive && isLatest(generation))
            settleAfterDelta(std::nullopt);
    }
}

// Returns true only if it put rows on screen; false leaves the caller to show the loading state.
QCoro::Task<bool> ConversationListNotifier::paintFromCache(quint64 generation)
{
    const AliveToken alive = m_alive.token();
    // The local pointer keeps the repository alive while this coroutine is suspended, even if the
    // list and its m_deps are destroyed in the meantime. The other coroutines here copy their
    // repository and use cases for the same reason.
    std::shared_ptr<ConversationRepository> repository = m_deps.repository;
    auto reading = repository->getCachedConversations(m_key.companyId, kFirstPaintRows, listName());
    QList<ConversationModel> rows = co_await std::move(reading);
    if (!alive || !isLatest(generation))
        co_return false;
    rows.removeIf(
        [this](const ConversationModel &row) { return !conversationListAccepts(m_key.type, row); });
    // Looked at again after the wait: addConversationFromSocket may have added a row during the
    // read, and painting over it would drop that row.
    if (rows.isEmpty() || !state().conversations.isEmpty())
        co_return false;
    sortConversationsByUpdatedDesc(rows);
    ConversationListState next = state();
    next.conversations = std::move(rows);
    next.hasFetched = true;
    // Holds loadMoreConversations back while only stored rows are shown. The refresh that follows
    // sets the real value.
    next.hasMore = false;
    commit(std::move(next));
    co_return true;
}

// Asks the server whether anything changed since the stored cursor. Without a cursor there is
// nothing to compare with, so the first page is fetched whole. A failed check ends the loading
// state and leaves the painted rows alone.
QCoro::Task<> ConversationListNotifier::refreshViaDeltaSync(quint64 generation)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<ConversationRepository> repository = m_deps.repository;
    auto cursorRead = repository->getCachedConversationCursor(m_key.companyId, listName());
    const std::optional<ConversationCursor> cursor = co_await std::move(cursorRead);
    if (!alive || !isLatest(generation))
        co_return;
    if (!cursor) {
        auto full = refreshViaFullList(generation);
        co_await std::move(full);
        co_return;
    }
    std::shared_ptr<CheckConversationsUseCase> check = m_deps.checkConversations;
    auto checking =
        check->call(conversationListScope(m_key, m_deps.externalOnly), cursor->updatedSince);
    Result<ConversationCheckResult> answer = co_await std::move(checking);
    if (!alive || !isLatest(generation))
        co_return;
    if (const Failure *failure = answer.failure()) {
        settleAfterDelta(failure->message);
        co_return;
    }
    auto applying = applyCheckResult(generation, *answer.data(), *cursor);
    co_await std::move(applying);
}

// Brings the device copy up to date from the cursor on, then repaints from it. A reset, in the
// check or in any page, gives up the delta and fetches the first page whole.
QCoro::Task<> ConversationListNotifier::applyCheckResult(quint64 generation,
                                                         ConversationCheckResult result,
                                                         ConversationCursor cursor)
{
    const AliveToken alive = m_alive.token();
    if (result.reset) {
        auto full = refreshViaFullList(generation);
        co_await std::move(full);
        co_return;
    }
    std::shared_ptr<ConversationRepository> repository = m_deps.repository;
    if (result.hasChangesSince(DeltaCursor::parseTime(cursor.updatedSince))) {
        std::shared_ptr<SyncConversationsUseCase> sync = m_deps.syncConversations;
        QString updatedSince = cursor.updatedSince;
        QString sinceId = cursor.sinceId;
        int pages = 0;
        bool anyRow = false;
        bool complete = false;
        std::optional<ConversationCursor> highWater;
        // Drains the changes page by page, each request starting at the cursor the last page gave.
        // A failure partway keeps the pages already stored and the cursor saved with them, but
        // does not repaint. The three early stops below do go on to the repaint, so what was
        // stored is shown.
        for (;;) {
            ++pages;
            auto syncing = sync->call(scope(), updatedSince, sinceId, kPageSize);
            Result<ConversationSyncResult> answer = co_await std::move(syncing);
            if (!alive || !isLatest(generation))
                co_return;
            if (const Failure *failure = answer.failure()) {
                settleAfterDelta(failure->message);
                co_return;
            }
            ConversationSyncResult page = std::move(*answer.data());
            if (page.reset) {
                auto full = refreshViaFullList(generation);
                co_await std::move(full);
                co_return;
            }
            anyRow = anyRow || !page.conversations.isEmpty();
            const std::optional<ConversationCursor> mark = conversationListHighWaterOf(page);
            // The rows must be stored before the cursor is saved. In the opposite order, an
            // interruption between the two would leave a cursor past rows the device never got,
            // and the next check would not ask for them.
            auto applying = applyDeltaPage(page.conversations);
            const bool applied = co_await std::move(applying);
            if (!applied || !alive || !isLatest(generation))
                co_return;
            if (mark)
                highWater = mark;
            if (highWater) {
                // Saved after every page: a drain cut short resumes from here.
                auto saving = repository->persistConversationSyncCursor(m_key.companyId, *highWater,
                                                                        listName());
                co_await std::move(saving);
                if (!alive || !isLatest(generation))
                    co_return;
            }
            if (!page.hasNext) {
                complete = true;
                break;
            }
            if (!page.nextSince || !page.nextSinceId) {
                conversationListLog(
                    u"conversation delta: has_next without a next cursor — stopping"_s);
                break;
            }
            // The same time and id would fetch the same page again, so a server that answers
            // cursor (T2, b) with (T2, b) ends the drain here and not at the page cap.
            if (*page.nextSince == updatedSince && *page.nextSinceId == sinceId) {
                conversationListLog(u"conversation delta: cursor did not advance — stopping"_s);
                break;
            }
            if (pages >= kMaxDrainPages) {
                conversationListLog(
                    u"conversation delta: page cap reached — resuming on the next gate"_s);
                break;
            }
            updatedSince = *page.nextSince;
            sinceId = *page.nextSinceId;
        }
        // The check reported changes, yet the complete drain brought no row and no cursor. If the
        // cursor stayed put, the next check would start from the same point and could report the
        // same changes again, so it moves to the floor when gateFloor gives one.
        if (complete && !anyRow && !highWater) {
            if (const std::optional<SyncCursor> floor =
                    DeltaCursor::gateFloor(cursor.updatedSince, cursor.sinceId,
                                           result.latestUpdatedAt, result.latestUpdatedAtText)) {
                conversationListLog(
                    u"conversation delta: empty drain — cursor advanced to the gate floor "_s +
                    floor->updatedSince);
                auto saving = repository->persistConversationSyncCursor(
                    m_key.companyId, ConversationCursor{floor->updatedSince, floor->sinceId},
                    listName());
                co_await std::move(saving);
                if (!alive || !isLatest(generation))
                    co_return;
            }
        }
    }
    // Also reached when the check found nothing new: isLoading may still be set from
    // reloadFirstPage, and the commit in the repaint is what clears it and wakes the waiters.
    auto repainting = repaintFromCacheWindow(generation);
    co_await std::move(repainting);
}

// Writes one delta page to the device copy and leaves the screen alone. Banned rows are deleted by
// slug, rows that are archived or in a collection by id, and the others are stored if this list's
// type accepts them. It returns false only when the list ended during a write; the caller must
// then stop.
QCoro::Task<bool> ConversationListNotifier::applyDeltaPage(QList<ConversationModel> rows)
{
    const AliveToken alive = m_alive.token();
    QStringList banned;
    QStringList removed;
    QList<ConversationModel> keep;
    for (ConversationModel &row : rows) {
        if (row.participantStatus == ParticipantStatus::Banned) {
            if (!row.slug.isEmpty())
                banned.append(row.slug);
        } else if (!row.collectionId && !row.isArchived) {
            if (conversationListAccepts(m_key.type, row))
                keep.append(std::move(row));
        } else if (!row.id.isEmpty()) {
            removed.append(row.id);
        }
    }
    std::shared_ptr<ConversationRepository> repository = m_deps.repository;
    if (!banned.isEmpty() || !removed.isEmpty()) {
        auto deleting = repository->deleteCachedConversationsBatch(m_key.companyId, removed,
                                                                   listName(), banned);
        co_await std::move(deleting);
        if (!alive)
            co_return false;
    }
    if (!keep.isEmpty()) {
        auto caching = repository->cacheConversations(m_key.companyId, keep, listName());
        co_await std::move(caching);
        if (!alive)
            co_return false;
    }
    co_return true;
}

// Filters a page fetched whole. A banned row is left out and, if it has a slug, its stored copy is
// deleted in the background, so the caller can paint without waiting for the deletion.
QList<ConversationModel>
ConversationListNotifier::evictBannedAndKeepRest(QList<ConversationModel> rows)
{
    QList<ConversationModel> kept;
    for (ConversationModel &row : rows) {
        if (row.participantStatus == ParticipantStatus::Banned) {
            if (!row.slug.isEmpty())
                startDetached(conversationListTaskHoldingRepository(
                    m_deps.repository, m_deps.repository->deleteCachedConversationBySlug(
                                           m_key.companyId, listName(), row.slug)));
            continue;
        }
        if (conversationListAccepts(m_key.type, row))
            kept.append(std::move(row));
    }
    return kept;
}

// Replaces the shown rows with the server's first page, so rows from later pages leave the screen
// and the next loadMoreConversations asks for page 2. The device copy is reconciled in the
// background, after the paint, and the stored cursor is cleared.
QCoro::Task<> ConversationListNotifier::refreshViaFullList(quint64 generation)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<GetConversationsUseCase> get = m_deps.getConversations;
    auto fetching = get->call(scope(), 1, kPageSize);
    Result<QList<ConversationModel>> answer = co_await std::move(fetching);
    if (!alive || !isLatest(generation))
        co_return;
    if (const Failure *failure = answer.failure()) {
        settleAfterDelta(failure->message);
        co_return;
    }
    // Counted before filtering, because a full page means the server may have more even if some
    // rows are dropped here. With a page size of 20, 20 received and 17 kept still gives hasMore.
    const qsizetype received = answer.data()->size();
    QList<ConversationModel> rows = evictBannedAndKeepRest(std::move(*answer.data()));
    sortConversationsByUpdatedDesc(rows);
    ConversationListState next = state();
    next.conversations = rows;
    next.isLoading = false;
    next.currentPage = 1;
    next.hasMore = received >= kPageSize;
    next.hasFetched = true;
    next.error.reset();
    commit(std::move(next));
    std::shared_ptr<ConversationRepository> repository = m_deps.repository;
    startDetached(conversationListTaskHoldingRepository(
        repository, repository->reconcileCachedConversations(m_key.companyId, std::move(rows),
                                                             received < kPageSize, listName())));
    auto clearing = repository->clearConversationSyncCursor(m_key.companyId, listName());
    co_await std::move(clearing);
}

// Paints the list again from the device copy, over about as many rows as are shown. Only rows
// returned by that read are kept, which is how rows deleted by applyDeltaPage leave the screen.
QCoro::Task<> ConversationListNotifier::repaintFromCacheWindow(quint64 generation)
{
    const AliveToken alive = m_alive.token();
    // At least one page and at most the first paint's size. std::clamp requires kPageSize not to
    // exceed kFirstPaintRows.
    const int window = std::clamp(int(state().conversations.size()), kPageSize, kFirstPaintRows);
    std::shared_ptr<ConversationRepository> repository = m_deps.repository;
    auto reading = repository->getCachedConversations(m_key.companyId, window, listName());
    QList<ConversationModel> rows = co_await std::move(reading);
    if (!alive || !isLatest(generation))
        co_return;
    const bool hasMore = rows.size() >= kPageSize;
    rows.removeIf(
        [this](const ConversationModel &row) { return !conversationListAccepts(m_key.type, row); });
    // A row the socket already moved on stays as it is: the device copy (and
    // a check that saw nothing new) may lag behind the live events.
    QHash<QString, const ConversationModel *> shownRows;
    // The map points into the current state's rows, so no wait and no commit may come between here
    // and its last use.
    for (const ConversationModel &row : state().conversations)
        shownRows.insert(row.id, &row);
    for (ConversationModel &row : rows) {
        const ConversationModel *shown = shownRows.value(row.id);
        // The shown row wins only when its mark is strictly later; on a tie the stored row is
        // taken, with whatever the delta changed in it.
        if (shown && conversationListRowMark(*shown) > conversationListRowMark(row))
            row = *shown;
    }
    sortConversationsByUpdatedDesc(rows);
    // The open conversation keeps the unread count its room set: the device
    // copy lags behind what the user has already read.
    const std::optional<QString> active = m_deps.activeSlug ? m_deps.activeSlug() : std::nullopt;
    if (active && !active->isEmpty()) {
        const auto shown =
            std::find_if(state().conversations.cbegin(), state().conversations.cend(),
                         [&active](const ConversationModel &row) { return row.slug == *active; });
        if (shown != state().conversations.cend()) {
            for (ConversationModel &row : rows) {
                if (row.slug == *active && row.unreadCount != shown->unreadCount)
                    row.unreadCount = shown->unreadCount;
            }
        }
    }
    // The number of full pages held, and at least 1. With a page size of 20, 45 rows give page 2,
    // so the next request is for page 3; the five rows it may share with the list are dropped as
    // duplicates there.
    const int page = rows.size() < kPageSize ? 1 : int(rows.size() / kPageSize);
    const ConversationListState &now = state();
    const bool settled = now.hasFetched && !now.isLoading && !now.error &&
                         now.currentPage == page && now.hasMore == hasMore &&
                         now.conversations == rows;
    // Nothing differs from the state, so no commit is made and those watching the list are not
    // disturbed.
    if (settled)
        co_return;
    ConversationListState next = now;
    next.conversations = std::move(rows);
    next.isLoading = false;
    next.currentPage = page;
    next.hasMore = hasMore;
    next.hasFetched = true;
    next.error.reset();
    commit(std::move(next));
}

// An error is passed on only when the list is empty; with rows on screen it is logged and dropped.
std::optional<QString>
ConversationListNotifier::errorIfNothingPainted(std::optional<QString> error) const
{
    if (error && !state().conversations.isEmpty()) {
        conversationListLog(
            u"conversation list load failed but rows are painted — suppressing error/toast: "_s +
            failureLogText(Failure{*error}));
        return std::nullopt;
    }
    return error;
}

// Ends a reload that could not finish. hasFetched is set even so, which keeps ensureLoaded from
// starting a load on each call, and hasMore is raised again after paintFromCache lowered it, so
// further pages can still be asked for.
void ConversationListNotifier::settleAfterDelta(std::optional<QString> error)
{
    ConversationListState next = state();
    next.isLoading = false;
    next.hasFetched = true;
    next.hasMore = true;
    next.error = errorIfNothingPainted(std::move(error));
    commit(std::move(next));
}

// Fetches the page after currentPage and merges it in. The new page number is stored only on
// success, so a failed page is asked for again next time. The state is read afresh after the wait,
// because live events may have changed the rows.
QCoro::Task<> ConversationListNotifier::loadMoreConversations()
{
    if (state().isLoading || state().isLoadingMore || !state().hasMore)
        co_return;
    const AliveToken alive = m_alive.token();
    ConversationListState loading = state();
    loading.isLoadingMore = true;
    loading.error.reset();
    commit(std::move(loading));
    const int page = state().currentPage + 1;
    std::shared_ptr<GetConversationsUseCase> get = m_deps.getConversations;
    auto fetching = get->call(scope(), page, kPageSize);
    Result<QList<ConversationModel>> answer = co_await std::move(fetching);
    if (!alive)
        co_return;
    if (const Failure *failure = answer.failure()) {
        ConversationListState next = state();
        next.isLoadingMore = false;
        next.error = errorIfNothingPainted(failure->message);
        commit(std::move(next));
        co_return;
    }
    const qsizetype received = answer.data()->size();
    QList<ConversationModel> fresh = evictBannedAndKeepRest(std::move(*answer.data()));
    QSet<QString> listed;
    for (const ConversationModel &row : state().conversations)
        listed.insert(row.id);
    QList<ConversationModel> added;
    for (ConversationModel &row : fresh) {
        // Pages shift when conversations move: if a new one appears on the server after page 1 was
        // read, the last row of page 1 comes again at the top of page 2. Adding each id as it is
        // taken also catches a repeat within the page.
        if (listed.contains(row.id))
            continue;
        listed.insert(row.id);
        added.append(std::move(row));
    }
    ConversationListState next = state();
    next.conversations.append(added);
    sortConversationsByUpdatedDesc(next.conversations);
    next.isLoadingMore = false;
    next.currentPage = page;
    next.hasMore = received >= kPageSize;
    next.error.reset();
    commit(std::move(next));
    if (!added.isEmpty())
        startDetached(conversationListTaskHoldingRepository(
            m_deps.repository,
            m_deps.repository->cacheConversations(m_key.companyId, std::move(added), listName())));
}

// Applies a check result that came over the socket, without asking the server to check again. It
// is ignored before the first fetch and while a load is running. Otherwise it takes a new
// generation, which stops a silent reload still under way.
QCoro::Task<> ConversationListNotifier::applySocketCheckResult(ConversationCheckResult result)
{
    if (!state().hasFetched || state().isLoading)
        co_return;
    const AliveToken alive = m_alive.token();
    const quint64 generation = ++m_loadGeneration;
    try {
        std::shared_ptr<ConversationRepository> repository = m_deps.repository;
        auto cursorRead = repository->getCachedConversationCursor(m_key.companyId, listName());
        const std::optional<ConversationCursor> cursor = co_await std::move(cursorRead);
        if (!alive || !isLatest(generation))
            co_return;
        if (cursor) {
            auto applying = applyCheckResult(generation, std::move(result), *cursor);
            co_await std::move(applying);
            co_return;
        }
        // Without a cursor no delta can be asked for, so any sign of change means a full fetch. An
        // explicit needToSync decides; only when it is absent does the presence of latestUpdatedAt
        // count. needToSync false with a time therefore fetches nothing, unless reset is set.
        const bool changed = result.reset || result.needToSync.value_or(false) ||
                             (!result.needToSync && result.latestUpdatedAt);
        if (changed) {
            auto full = refreshViaFullList(generation);
            co_await std::move(full);
        }
    } catch (const std::exception &) {
        conversationListLog(u"socket delta gate failed — keeping painted rows"_s);
        if (alive && isLatest(generation))
            settleAfterDelta(std::nullopt);
    }
}

// Sends the creation and reads the slug or error from the answer; the list's rows and state are
// not changed here. If the list ended during the request, the result is empty, with neither slug
// nor error.
QCoro::Task<ConversationCreation>
ConversationListNotifier::createConversation(bool includeCompanyOwner, bool isExternalEnabled,
                                             QString name, std::optional<QStringList> participants,
                                             ConversationType type)
{
    const AliveToken alive = m_alive.token();
    ConversationRepository::ListScope creationScope{conversationListAiAction(m_key.type),
                                                    m_key.companyId, isExternalEnabled};
    std::shared_ptr<CreateConversationUseCase> create = m_deps.createConversation;
    auto creating = create->call(std::move(creationScope), includeCompanyOwner, std::move(name),
                                 std::move(participants), type);
    Result<QByteArray> answer = co_await std::move(creating);
    if (!alive)
        co_return ConversationCreation{};
    if (const Failure *failure = answer.failure())
        co_return ConversationCreation{failure->message, std::nullopt};
    co_return readConversationCreation(*answer.data());
}

QCoro::Task<VoidResult> ConversationListNotifier::acceptInvitation(QString invitationId)
{
    auto answering = answerInvitation(std::move(invitationId), true);
    co_return co_await std::move(answering);
}

QCoro::Task<VoidResult> ConversationListNotifier::declineInvitation(QString invitationId)
{
    auto answering = answerInvitation(std::move(invitationId), false);
    co_return co_await std::move(answering);
}

// Shared by accepting and declining. The matching busy flag stays set through the request and,
// after a success, through the reload. A failure goes back to the caller in the result and is not
// written to the state's error.
QCoro::Task<VoidResult> ConversationListNotifier::answerInvitation(QString invitationId,
                                                                   bool accept)
{
    const AliveToken alive = m_alive.token();
    ConversationListState busy = state();
    (accept ? busy.isAcceptingInvitation : busy.isDecliningInvitation) = true;
    busy.error.reset();
    commit(std::move(busy));
    std::shared_ptr<ConversationRepository> repository = m_deps.repository;
    auto answering = accept ? repository->acceptInvitation(std::move(invitationId))
                            : repository->declineInvitation(std::move(invitationId));
    VoidResult result = co_await std::move(answering);
    if (!alive)
        co_return result;
    if (result.isSuccess()) {
        conversationListLog(
            (accept ? u"Accept invitation result: "_s : u"Decline invitation result: "_s) +
            u"success"_s);
        // Called directly because loadConversations would only leave a request if a load were
        // running. This starts a new generation at once, so the list is read after the answer took
        // effect.
        auto reloading = reloadFirstPage(false);
        co_await std::move(reloading);
        if (!alive)
            co_return result;
    }
    // Taken from the current state, since the reload and live events have changed it while this
    // waited; only the busy flag is to be lowered.
    ConversationListState done = state();
    (accept ? done.isAcceptingInvitation : done.isDecliningInvitation) = false;
    done.error = state().error;
    commit(std::move(done));
    co_return result;
}

} // namespace tavrin
