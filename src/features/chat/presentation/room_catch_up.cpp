/*
 * Brings a room level with the service: it asks whether anything changed since the device's
 * cursor, then repaints, drains delta pages or reloads page 1. A check goes out as a whisper; the
 * answer comes in through applySocketCheckResult, or a timer puts the question over HTTP, and both
 * routes meet in applyCheckResult. m_checkInFlight and m_deltaInFlight hold back a second check or
 * pass, and what comes meanwhile sets m_deferredRefresh, drained when the pass ends. After a wait
 * the coroutines test an alive token before they touch members again.
 */
#include "features/chat/presentation/room_catch_up.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/time/clock.h"
#include "core/time/random_source.h"
#include "features/chat/domain/room_media_auto_download.h"
#include "features/chat/presentation/logging.h"
#include "features/chat/presentation/message_order.h"
#include "features/chat/presentation/room_cache_writer.h"
#include "features/chat/presentation/room_list.h"
#include "features/chat/presentation/room_outbox.h"
#include "features/chat/presentation/unread_anchor.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kCatchUpComponent = u"MessageNotifier";
constexpr int kDeepenPageLimit = 14;

// The shared transient back-off: half the cap plus up to half again.
std::chrono::milliseconds catchUpRetryDelay(int attempt, RandomSource &random)
{
    // The cap doubles from 500 ms: attempt 0 gives 500, attempt 3 gives 4000, and from attempt 4
    // on it stays at 8000. Holding the shift at 5 keeps a large attempt number from overflowing.
    const qint64 cap = std::min<qint64>(500LL << std::min(attempt, 5), 8000);
    const qint64 half = cap / 2;
    // For a cap of 500 the half is 250; a draw of 0.5 gives 125.5, cut to 125, so the wait is 375
    // ms. The minimum keeps the extra within half even for a draw of 1.0.
    const qint64 extra = std::min<qint64>(half, qint64(random.nextDouble() * double(half + 1)));
    return std::chrono::milliseconds(half + extra);
}

} // namespace

RoomCatchUp::RoomCatchUp(Collaborators others, Options options, Clock &clock, RandomSource &random)
    : m_list(others.list)
    , m_outbox(others.outbox)
    , m_writes(others.writes)
    , m_host(others.host)
    , m_repository(std::move(options.repository))
    , m_markCheckPending(std::move(options.markCheckPending))
    , m_autoDownload(std::move(options.autoDownload))
    , m_clock(clock)
    , m_random(random)
{
}

RoomCatchUp::~RoomCatchUp()
{
    // Tokens die first: no wait resumes into the timers destroyed below.
    m_alive.invalidate();
    // The timers' callbacks capture this, so none may fire once the members are gone.
    m_checkFallbackTimer.cancel();
    m_deltaRetryTimer.cancel();
    m_drainContinuationTimer.cancel();
}

void RoomCatchUp::startTask(QCoro::Task<> task)
{
    startRoomTask(m_repository, std::move(task));
}

void RoomCatchUp::cancelTimers()
{
    // The wait for a socket answer is not stopped here; cancelCheckFallback does that.
    m_drainContinuationTimer.cancel();
    m_deltaRetryTimer.cancel();
}

QCoro::Task<> RoomCatchUp::requestMessageCheck()
{
    const AliveToken alive = m_alive.token();
    // A check is being sent or its answer is still awaited. The request is remembered until a sync
    // pass ends, and the viewer gets the device's rows in the meantime.
    if (m_checkInFlight || m_checkFallbackTimer.isActive()) {
        m_deferredRefresh = true;
        auto repainting = repaintFromCache();
        co_await std::move(repainting);
        co_return;
    }
    m_checkInFlight = true;
    auto reading = m_repository->getCachedMessageCursor(m_list.slug());
    const std::optional<MessageCursor> cursor = co_await std::move(reading);
    if (!alive)
        co_return;
    // With no cursor there is no point in time to ask from, so page 1 is loaded instead. That load
    // is itself a refresh, so one deferred earlier is dropped first.
    if (!cursor) {
        m_deferredRefresh = false;
        auto refreshing = fullPageOneRefresh();
        co_await std::move(refreshing);
        if (alive)
            m_checkInFlight = false;
        co_return;
    }
    auto whispering = m_repository->sendMessageCheck(cursor->updatedSince, m_list.slug(),
                                                     m_list.viewer().id.value_or(""_L1));
    const Result<bool> sent = co_await std::move(whispering);
    if (!alive)
        co_return;
    if (const Failure *failure = sent.failure()) {
        devLog(lcChatRoom(), kCatchUpComponent,
               u"message-check whisper not sent \u2014 HTTP fallback ("_s +
                   failureLogText(*failure) + u')');
        // Released before the HTTP route starts, since that route has its own guard in
        // m_deltaInFlight.
        m_checkInFlight = false;
        auto refreshing = refreshViaDeltaSync();
        co_await std::move(refreshing);
        co_return;
    }
    // Marked only once the whisper has gone out, so a failed send records no asker.
    if (m_markCheckPending)
        m_markCheckPending(m_list.slug());
    // From here the running timer also holds back further checks, so m_checkInFlight can drop as
    // soon as the repaint is done.
    armCheckFallback();
    auto repainting = repaintFromCache();
    co_await std::move(repainting);
    if (alive)
        m_checkInFlight = false;
}

void RoomCatchUp::armCheckFallback()
{
    m_checkFallbackTimer = m_clock.startTimer(kCheckAnswerWait, [this] {
        devLog(lcChatRoom(), kCatchUpComponent, u"no socket reply in 5s \u2014 HTTP fallback"_s);
        startTask(refreshViaDeltaSync());
    });
}

QCoro::Task<> RoomCatchUp::applySocketCheckResult(MessageCheckResult result)
{
    // Cancelled ahead of the in-flight test, so that even an answer that is not applied stops the
    // HTTP fallback.
    m_checkFallbackTimer.cancel();
    // A pass is already running: this answer is dropped, and a silent refresh after that pass
    // takes its place.
    if (m_deltaInFlight) {
        m_deferredRefresh = true;
        co_return;
    }
    const AliveToken alive = m_alive.token();
    m_deltaInFlight = true;
    // Read again rather than kept from the whisper, so the answer is judged against what the
    // device holds now.
    auto reading = m_repository->getCachedMessageCursor(m_list.slug());
    const std::optional<MessageCursor> cursor = co_await std::move(reading);
    if (!alive)
        co_return;
    if (cursor) {
        auto applying = applyCheckResult(result, *cursor);
        co_await std::move(applying);
    } else {
        auto refreshing = fullPageOneRefresh();
        co_await std::move(refreshing);
    }
    if (!alive)
        co_return;
    // The flag has to drop before the deferred refresh starts, or a sync that refresh leads to
    // could find a pass still running and be deferred again.
    m_deltaInFlight = false;
    drainDeferredRefresh();
}

// The HTTP counterpart of applySocketCheckResult, with the same guard and the same drain at the
// end; here runDeltaSync fetches the answer itself.
QCoro::Task<> RoomCatchUp::refreshViaDeltaSync()
{
    if (m_deltaInFlight) {
        m_deferredRefresh = true;
        co_return;
    }
    const AliveToken alive = m_alive.token();
    m_deltaInFlight = true;
    auto running = runDeltaSync();
    co_await std::move(running);
    if (!alive)
        co_return;
    m_deltaInFlight = false;
    drainDeferredRefresh();
}

QCoro::Task<> RoomCatchUp::runDeltaSync()
{
    const AliveToken alive = m_alive.token();
    auto reading = m_repository->getCachedMessageCursor(m_list.slug());
    const std::optional<MessageCursor> cursor = co_await std::move(reading);
    if (!alive)
        co_return;
    if (!cursor) {
        auto refreshing = fullPageOneRefresh();
        co_await std::move(refreshing);
        co_return;
    }
    auto checking = m_repository->checkMessages(m_list.slug(), cursor->updatedSince);
    const Result<MessageCheckResult> answer = co_await std::move(checking);
    if (!alive)
        co_return;
    // The failure shows at once, while a retry, if one is left, waits on its timer.
    if (const Failure *failure = answer.failure()) {
        settleDeltaFailed(failure->message);
        armDeltaRetry();
        co_return;
    }
    auto applying = applyCheckResult(*answer.data(), *cursor);
    co_await std::move(applying);
}

QCoro::Task<> RoomCatchUp::applyCheckResult(MessageCheckResult result, MessageCursor cursor)
{
    const AliveToken alive = m_alive.token();
    // A reset goes before the test for changes: the cursor no longer counts, so page 1 is loaded
    // without comparing times.
    if (result.reset) {
        m_deltaRetryAttempt = 0;
        auto refreshing = fullPageOneRefresh();
        co_await std::move(refreshing);
        co_return;
    }
    if (result.hasChangesSince(Instant::parse(cursor.updatedSince))) {
        setSyncStatus(MessageSyncStatus::Syncing);
        auto draining = drainDeltaPages(std::move(cursor));
        co_await std::move(draining);
        // Only a status still at Syncing turns Idle. A drain that failed has set Failed, which
        // must stay visible; one that stopped at the page cap leaves Syncing for this line to
        // settle.
        if (alive && m_list.state().syncStatus == MessageSyncStatus::Syncing)
            setSyncStatus(MessageSyncStatus::Idle);
        co_return;
    }
    m_deltaRetryAttempt = 0;
    MessageState s = m_list.next();
    s.deltaSyncFailed = false;
    s.syncStatus = MessageSyncStatus::Idle;
    m_list.publish(std::move(s));
    auto repainting = repaintFromCache(true);
    co_await std::move(repainting);
}

// Walks the sync pages from the cursor and saves the next cursor after a page. The loop can end in
// three ways that matter below: complete settles the status and lets the repaint retire the seed,
// capped counts towards a reset or arms another pass, and a stop on a missing or stuck cursor does
// neither.
QCoro::Task<> RoomCatchUp::drainDeltaPages(MessageCursor cursor)
{
    m_writes.flush(); // live rows reach the device before the sync's newer ones
    const AliveToken alive = m_alive.token();
    // The local copy keeps the repository alive across the waits, even if the catch-up is
    // destroyed during one.
    std::shared_ptr<MessagePagingRepository> repository = m_repository;
    // Also stores a cursor that was only derived from the newest cached row.
    auto saving = repository->persistMessageSyncCursor(m_list.slug(), cursor);
    co_await std::move(saving);
    if (!alive)
        co_return;
    // Media of rows older than this are not fetched on their own.
    std::optional<Instant> downloadFloor;
    if (std::shared_ptr<RoomMediaAutoDownload> downloads = m_autoDownload) {
        auto flooring = downloads->catchUpFloor(cursor.updatedSince);
        downloadFloor = co_await std::move(flooring);
        if (!alive)
            co_return;
    }
    QString since = cursor.updatedSince;
    std::optional<QString> sinceId = cursor.sinceId;
    int pages = 0;
    bool complete = false;
    bool capped = false;
    for (;;) {
        ++pages;
        auto syncing = repository->syncMessages(m_list.slug(), since, sinceId, kRoomPageSize);
        Result<MessageSyncResult> answer = co_await std::move(syncing);
        if (!alive)
            co_return;
        // Earlier pages have already had their next cursor saved, so a later pass that reads it
        // starts from the page that failed.
        if (const Failure *failure = answer.failure()) {
            MessageState failed = m_list.next();
            failed.deltaSyncFailed = true;
            failed.syncStatus = MessageSyncStatus::Failed;
            m_list.publish(std::move(failed));
            auto repainting = repaintFromCache();
            co_await std::move(repainting);
            if (!alive)
                co_return;
            // The repaint publishes a state built from next(), which does not carry an error over,
            // so the message is added afterwards and on top of state().
            MessageState shown = m_list.state();
            shown.error = failure->message;
            m_list.publish(std::move(shown));
            armDeltaRetry();
            co_return;
        }
        const MessageSyncResult &page = *answer.data();
        if (page.reset) {
            auto refreshing = fullPageOneRefresh();
            co_await std::move(refreshing);
            co_return;
        }
        // The repository wrote the page's rows to the device; new ones show
        // while the drain goes on.
        bool unknown = false;
        // Only ids missing from the list call for a repaint here; changes to rows already shown
        // wait for the repaint after the loop.
        for (const ChatMessage &m : page.messages)
            unknown = unknown || !m_list.find(m.id);
        if (unknown) {
            // The drain is not finished, so this repaint neither retires the seed nor ends the
            // loading state.
            auto repainting = repaintFromCache(false, false);
            co_await std::move(repainting);
            if (!alive)
                co_return;
        }
        if (downloadFloor && m_autoDownload) {
            QList<ChatMessage> recent;
            for (const ChatMessage &m : page.messages) {
                // The comparison is strict: a row created exactly at the floor is left out too.
                if (m.createdAt > *downloadFloor)
                    recent.append(m);
            }
            if (!recent.isEmpty())
                m_autoDownload->dispatch(recent);
        }
        const bool hasMore = page.hasMore;
        const std::optional<QString> nextSince = page.nextSince;
        const std::optional<QString> nextSinceId = page.nextSinceId;
        // The cursor moves on only after the page's rows are on the device. In the other order, a
        // break between the two steps would skip those rows for good.
        if (nextSince) {
            auto advancing = repository->persistMessageSyncCursor(
                m_list.slug(), MessageCursor{*nextSince, nextSinceId});
            co_await std::move(advancing);
            if (!alive)
                co_return;
        }
        if (!hasMore) {
            complete = true;
            break;
        }
        if (!nextSince) {
            devLog(lcChatRoom(), kCatchUpComponent,
                   u"message delta: has_more without a next cursor \u2014 stopping"_s);
            break;
        }
        // Both parts must match to count as stuck. When many rows share one time, since can stay
        // the same while sinceId moves on, and that is progress.
        if (*nextSince == since && nextSinceId == sinceId) {
            devLog(lcChatRoom(), kCatchUpComponent,
                   u"message delta: cursor did not advance \u2014 stopping"_s);
            break;
        }
        if (pages >= kRoomDrainPageCap) {
            devLog(lcChatRoom(), kCatchUpComponent,
                   u"message delta: page cap reached \u2014 resuming on the next gate"_s);
            capped = true;
            break;
        }
        since = *nextSince;
        sinceId = nextSinceId;
    }
    if (complete) {
        m_deltaRetryAttempt = 0;
        MessageState s = m_list.next();
        s.deltaSyncFailed = false;
        s.syncStatus = MessageSyncStatus::Idle;
        m_list.publish(std::move(s));
    }
    if (capped) {
        // The first capped pass makes the count 1 and arms another; a second in a row makes it 2,
        // and the backlog is given up for a fresh page 1. A pass that completes or stops on its
        // cursor sets the count back to 0, while one that fails leaves it as it was.
        if (++m_cappedPasses >= kCappedPassesBeforeReset) {
            m_cappedPasses = 0;
            m_deltaRetryAttempt = 0;
            auto refreshing = fullPageOneRefresh();
            co_await std::move(refreshing);
            co_return;
        }
    } else {
        m_cappedPasses = 0;
    }
    auto repainting = repaintFromCache(complete);
    co_await std::move(repainting);
    if (alive && capped)
        armDrainContinuation();
}

void RoomCatchUp::armDrainContinuation()
{
    // The timer carries no position: where the drain got to lives in the saved cursor.
    m_drainContinuationTimer = m_clock.startTimer(kDrainContinuation, [this] {
        devLog(lcChatRoom(), kCatchUpComponent, u"resuming capped drain for "_s + m_list.slug());
        startTask(m_host.refresh(true));
    });
}

void RoomCatchUp::armDeltaRetry()
{
    // Counts 0 to 3 arm a retry, with waits of at most 500, 1000, 2000 and 4000 ms. At 4 nothing
    // more is armed, and the failure stays shown until a success or resetRetries clears the count.
    if (m_deltaRetryAttempt >= kMaxDeltaRetries)
        return;
    const std::chrono::milliseconds delay = catchUpRetryDelay(m_deltaRetryAttempt, m_random);
    ++m_deltaRetryAttempt;
    m_deltaRetryTimer = m_clock.startTimer(delay, [this] {
        devLog(lcChatRoom(), kCatchUpComponent, u"retrying failed delta for "_s + m_list.slug());
        startTask(m_host.refresh(true));
    });
}

void RoomCatchUp::settleDeltaFailed(const QString &error)
{
    // Older history stays reachable: a failed check says nothing about it, and
    // offline the device copy can still be paged.
    MessageState s = m_list.next();
    s.isLoading = false;
    s.error = error;
    s.deltaSyncFailed = true;
    s.syncStatus = MessageSyncStatus::Failed;
    m_list.publish(std::move(s));
}

void RoomCatchUp::setSyncStatus(MessageSyncStatus status)
{
    // An unchanged status publishes nothing.
    if (m_list.state().syncStatus == status)
        return;
    MessageState s = m_list.state(); // a status change keeps the error
    s.syncStatus = status;
    m_list.publish(std::move(s));
}

void RoomCatchUp::drainDeferredRefresh()
{
    // Called ahead of the test rather than inside it, because the call takes the request. Skipped
    // by short-circuiting, it would linger and cause a second refresh later.
    const bool asked = m_host.takeRefreshAsked();
    if (!m_deferredRefresh && !asked)
        return;
    // Cleared before the refresh starts, since a request made during that refresh may set it
    // again.
    m_deferredRefresh = false;
    startTask(m_host.refresh(true));
}

QCoro::Task<> RoomCatchUp::retryMessageSync()
{
    // Published ahead of the load, so the syncing shows during the whole wait.
    setSyncStatus(MessageSyncStatus::Syncing);
    auto loading = m_host.refresh(false);
    co_await std::move(loading);
}

// Replaces the list with page 1, reaching further back when that page stops short of the unread
// boundary, then drops the sync cursor. If page 1 fails, the messages and the cursor stay as they
// were and the failure is shown; no retry is armed here.
QCoro::Task<> RoomCatchUp::fullPageOneRefresh()
{
    const AliveToken alive = m_alive.token();
    MessagePagingRepository::HistoryQuery query = roomPageQuery(m_list.slug(), 1);
    // Rows the device kept from before may not join onto this page: a repaint
    // or a cache page would show a gap in history.
    query.replaceCached = true;
    auto fetching = m_repository->getMessageList(std::move(query));
    Result<PaginatedMessages> answer = co_await std::move(fetching);
    if (!alive)
        co_return;
    if (const Failure *failure = answer.failure()) {
        settleDeltaFailed(failure->message);
        co_return;
    }
    QList<ChatMessage> fresh = sortedChronologically(m_list.newestCopies(answer.data()->messages));
    std::optional<LastSeen> anchor;
    if (answer.data()->lastSeen)
        anchor = LastSeen(*answer.data()->lastSeen);
    bool hasMore = answer.data()->meta.hasMorePages();
    int nextPage = 2;
    if (!unreadBoundaryLoaded(fresh, anchor)) {
        // Deepening can take many round trips, and live rows may arrive or vanish meanwhile. This
        // snapshot lets reconcileDeepenGap tell those changes from what the pages brought.
        const QSet<QString> before = roomMessageIds(m_list.state().messages);
        auto deepening = deepenToUnreadBoundary(anchor, 2, std::move(fresh), hasMore);
        Deepened deepened = co_await std::move(deepening);
        if (!alive)
            co_return;
        fresh = reconcileDeepenGap(m_list.newestCopies(std::move(deepened.messages)), before);
        hasMore = deepened.hasMore;
        nextPage = deepened.nextPage;
    }
    // The next check gates from the newest cached row, which page 1 just wrote.
    auto clearing = m_repository->clearMessageSyncCursor(m_list.slug());
    co_await std::move(clearing);
    if (!alive)
        co_return;
    // Taken after the last wait, so the other fields are current and not those from before the
    // fetch.
    MessageState s = m_list.next();
    // The fresh rows replace the old list outright; only the optimistic bubbles are carried over
    // from it.
    s.messages = RoomList::withCarriedOptimistic(std::move(fresh), s.messages);
    s.isLoading = false;
    s.hasMore = hasMore;
    s.currentPage = nextPage;
    s.lastSeen = anchor;
    m_list.retireSeed(s);
    s.deltaSyncFailed = false;
    s.syncStatus = MessageSyncStatus::Idle;
    m_list.publish(std::move(s));
    // Follows the publish, when the list already holds the service's rows that the bubbles are
    // settled against.
    m_outbox.settleDeliveredBubbles();
}

QCoro::Task<> RoomCatchUp::repaintFromCache(bool retireSeed, bool settleLoading)
{
    // Waiting live rows go out first, or the read below could miss messages still held in a batch.
    m_writes.flush();
    const AliveToken alive = m_alive.token();
    auto reading =
        m_repository->getCachedMessages(m_list.slug(), kRoomPaintCount, m_list.viewer().id, {});
    QList<ChatMessage> cached = co_await std::move(reading);
    if (!alive)
        co_return;
    // A repaint never removes a message; the cache's copy of a known one wins
    // when it is the newer.
    cached = m_list.newestCopies(std::move(cached));
    MessageState s = m_list.next();
    s.messages = mergeAndSortMessagesById(s.messages, cached);
    // When the merged list yields no position, the one already in the state is kept.
    if (std::optional<LastSeen> derived = deriveLastSeenFromList(s.messages))
        s.lastSeen = derived;
    // A read from the device does not tell where history ends, so paging is left open and starts
    // again behind page 1.
    s.hasMore = true;
    s.currentPage = 2;
    if (settleLoading)
        s.isLoading = false;
    if (retireSeed)
        m_list.retireSeed(s);
    m_list.publish(std::move(s));
    m_outbox.settleDeliveredBubbles();
}

QCoro::Task<RoomCatchUp::Deepened>
RoomCatchUp::deepenToUnreadBoundary(std::optional<LastSeen> anchor, int nextPage,
                                    QList<ChatMessage> list, bool hasMore)
{
    const AliveToken alive = m_alive.token();
    Deepened out{hasMore, std::move(list), nextPage};
    // Starting at page 2, fourteen rounds reach page 15 at the furthest, so a very old boundary
    // cannot pull in the whole history.
    for (int round = 0; round < kDeepenPageLimit; ++round) {
        // Tested before fetching: with no anchor, a boundary already loaded or no older pages, the
        // list comes back without a request.
        if (!anchor || unreadBoundaryLoaded(out.messages, anchor) || !out.hasMore)
            break;
        MessagePagingRepository::HistoryQuery query = roomPageQuery(m_list.slug(), out.nextPage);
        auto fetching = m_repository->getMessageList(std::move(query));
        Result<PaginatedMessages> answer = co_await std::move(fetching);
        if (!alive)
            co_return out;
        // Pages loaded so far are kept, and nextPage still names the one that failed, so paging
        // back can ask for it again.
        if (const Failure *failure = answer.failure()) {
            devLog(lcChatRoom(), kCatchUpComponent,
                   u"Error deepening to unread boundary: "_s + failureLogText(*failure));
            break;
        }
        out.messages = mergeAndSortMessagesById(out.messages, answer.data()->messages);
        out.hasMore = answer.data()->meta.hasMorePages();
        // Taken from the page the service says it sent, not from the round count.
        out.nextPage = int(answer.data()->meta.currentPage) + 1;
    }
    co_return out;
}

// Fits the deepened rows to what happened in the list while the pages loaded. Take before = {a,
// b}, a list now of {b, c} and deepened = {a, b, d}: a was removed meanwhile and is dropped, b
// stays, d is older history and stays, and c arrived live and is added, which leaves b, c and d.
QList<ChatMessage> RoomCatchUp::reconcileDeepenGap(QList<ChatMessage> deepened,
                                                   const QSet<QString> &before) const
{
    const QSet<QString> now = roomMessageIds(m_list.state().messages);
    QList<ChatMessage> kept;
    bool dropped = false;
    for (ChatMessage &m : deepened) {
        if (now.contains(m.id) || !before.contains(m.id))
            kept.append(std::move(m));
        else
            dropped = true;
    }
    const QSet<QString> keptIds = roomMessageIds(kept);
    QList<ChatMessage> arrived;
    for (const ChatMessage &m : m_list.state().messages) {
        if (!before.contains(m.id) && !keptIds.contains(m.id))
            arrived.append(m);
    }
    // With nothing dropped or added the given order stands, and the sort is spared.
    if (!dropped && arrived.isEmpty())
        return kept;
    kept.append(arrived);
    return sortedChronologically(std::move(kept));
}

} // namespace tavrin
