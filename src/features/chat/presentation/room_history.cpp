/*
 * Loads and moves through one room's messages by copying the shared state of m_list, changing the
 * copy and publishing it. loadMessages paints an empty list from the device, then sends page 1 to
 * m_catchUp and fetches later pages itself; loadMoreMessages tries the device before asking for
 * such a page. A jump replaces the tail with a window of service pages, and resetToEmptyTail leads
 * back. The state's isLoading and m_loadRunning keep loads from overlapping. Coroutines that touch
 * members after a wait take an alive token first and check it on waking.
 */
#include "features/chat/presentation/room_history.h"

#include "core/async/wake_once.h"
#include "core/logging/dev_log.h"
#include "core/time/clock.h"
#include "features/chat/presentation/logging.h"
#include "features/chat/presentation/message_order.h"
#include "features/chat/presentation/room_catch_up.h"
#include "features/chat/presentation/room_list.h"
#include "features/chat/presentation/room_outbox.h"
#include "features/chat/presentation/unread_anchor.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kRoomNotifierName = u"MessageNotifier";
// A round brings in at most one page of 15 rows, from the device or the service, so a hunt reaches
// back about 60 * 15 = 900 rows before it gives up.
constexpr int kEnsureLoadedRounds = 60;
constexpr std::chrono::milliseconds kEnsureLoadedPoll{50};

} // namespace

/// A first paint's wait for the member directory: woken by the warm-up or by
/// its budget, whichever comes first.
struct RoomHistory::DirectoryWarmUp {
    WakeOnce once;
    // Set before the timer wakes the waiter, so the resumed paint can tell which of the two woke
    // it.
    bool overBudget = false;
};

// Uses no member: it runs detached and may finish after the history is gone, so what it needs
// comes in by value.
QCoro::Task<> RoomHistory::warmDirectory(std::shared_ptr<MessagePagingRepository> repository,
                                         QString slug, std::shared_ptr<DirectoryWarmUp> warm)
{
    auto warming = repository->warmMemberDirectory(std::move(slug));
    co_await std::move(warming);
    warm->once.wake();
}

RoomHistory::RoomHistory(Collaborators others, std::shared_ptr<MessagePagingRepository> repository,
                         Clock &clock)
    : m_list(others.list)
    , m_outbox(others.outbox)
    , m_catchUp(others.catchUp)
    , m_repository(std::move(repository))
    , m_clock(clock)
{
    if (m_repository) {
        m_directoryListener = m_repository->onMemberDirectoryRefreshed([this](QString slug) {
            if (slug == m_list.slug())
                startTask(rehydrateAfterDirectoryRefresh());
        });
    }
}

RoomHistory::~RoomHistory()
{
    // Tokens already handed out turn false, so a coroutine still suspended returns at its next
    // check instead of reaching into a destroyed object.
    m_alive.invalidate();
}

void RoomHistory::startTask(QCoro::Task<> task)
{
    startRoomTask(m_repository, std::move(task));
}

bool RoomHistory::takeRefreshAsked()
{
    const bool asked = m_resyncPending;
    m_resyncPending = false;
    m_resyncPendingSilent = false;
    return asked;
}

void RoomHistory::seedUnreadCount(std::optional<int> count)
{
    m_list.seedUnreadCount(count, m_clock.now());
}

QCoro::Task<> RoomHistory::loadMessages(std::optional<int> page, bool refresh, bool silent)
{
    // isLoading alone is not enough: applyPage and resetToEmptyTail publish it as false while a
    // load is still on its way to finishLoad. A plain load that arrives meanwhile is dropped;
    // refreshes collapse into one pending run, which takes the silent flag of the last request.
    if (m_list.state().isLoading || m_loadRunning) {
        if (refresh) {
            m_resyncPending = true;
            m_resyncPendingSilent = silent;
        }
        co_return;
    }
    const AliveToken alive = m_alive.token();
    if (m_list.state().mode == ChatMode::Jumped) {
        // A silent refresh never pulls the user out of a jump.
        if (silent)
            co_return;
        resetToEmptyTail({});
    }
    if (refresh && !silent)
        m_catchUp.resetRetries();
    const bool firstPaintDue = m_list.state().messages.isEmpty();
    m_loadRunning = true;
    MessageState loading = m_list.next();
    loading.isLoading = true;
    loading.isSilentRefreshing = silent;
    m_list.publish(std::move(loading));

    if (firstPaintDue) {
        auto painting = firstPaint();
        co_await std::move(painting);
        if (!alive)
            co_return;
    }
    // An explicit page wins, a refresh means page 1, and otherwise currentPage is the next one
    // due: once applyPage has handled page 3 it is 4.
    const int target = page ? *page : (refresh ? 1 : m_list.state().currentPage);
    if (target <= 1) {
        auto checking = m_catchUp.requestMessageCheck();
        co_await std::move(checking);
        if (!alive)
            co_return;
    } else {
        MessagePagingRepository::HistoryQuery query = roomPageQuery(m_list.slug(), target);
        auto fetching = m_repository->getMessageList(std::move(query));
        Result<PaginatedMessages> answer = co_await std::move(fetching);
        if (!alive)
            co_return;
        if (const Failure *failure = answer.failure()) {
            MessageState failed = m_list.next();
            failed.isLoading = false;
            failed.error = failure->message;
            m_list.publish(std::move(failed));
        } else {
            applyPage(std::move(*answer.data()), target, refresh);
        }
    }
    // Success and failure both have to end here, or m_loadRunning would stay set and block later
    // loads.
    finishLoad();
}

void RoomHistory::finishLoad()
{
    // Cleared before the drain: QCoro tasks start running at once, and the follow-up load would
    // otherwise find a load under way and only mark itself pending again.
    m_loadRunning = false;
    if (m_list.state().isSilentRefreshing || m_list.state().isLoading) {
        // Taken from state() because next() would wipe the error a failed fetch has just
        // published.
        MessageState s = m_list.state();
        s.isSilentRefreshing = false;
        s.isLoading = false;
        m_list.publish(std::move(s));
    }
    drainPendingResync();
}

void RoomHistory::drainPendingResync()
{
    if (!m_resyncPending)
        return;
    const bool silent = m_resyncPendingSilent;
    m_resyncPending = false;
    m_resyncPendingSilent = false;
    startTask(loadMessages(std::nullopt, true, silent));
}

// Handles the cached rows, then the outbox, and only then waits for what is left of the directory
// warm-up. The cached rows are therefore shown without that wait; what it holds back is the
// service request loadMessages makes next.
QCoro::Task<> RoomHistory::firstPaint()
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<MessagePagingRepository> repository = m_repository;
    // The warm-up runs beside the cache read; the paint waits for it within its budget.
    auto warm = std::make_shared<DirectoryWarmUp>();
    startTask(warmDirectory(repository, m_list.slug(), warm));
    auto reading =
        repository->getCachedMessages(m_list.slug(), kRoomPaintCount, m_list.viewer().id, {});
    QList<ChatMessage> cached = co_await std::move(reading);
    if (!alive)
        co_return;
    // A live message may have arrived during the read; the cached rows are then left out rather
    // than put in its place.
    if (!cached.isEmpty() && m_list.state().messages.isEmpty()) {
        MessageState painted = m_list.state();
        painted.messages = sortedChronologically(std::move(cached));
        if (std::optional<LastSeen> derived = deriveLastSeenFromList(painted.messages))
            painted.lastSeen = derived;
        devLog(
            lcChatRoom(), kRoomNotifierName,
            u"Painted %1 cached messages for %2"_s.arg(painted.messages.size()).arg(m_list.slug()));
        m_list.publish(std::move(painted));
    }
    auto restoring = m_outbox.restore();
    co_await std::move(restoring);
    if (!alive)
        co_return;
    if (!warm->once.isDone()) {
        std::shared_ptr<DirectoryWarmUp> waiting = warm;
        warm->once.setTimer(m_clock.startTimer(kDirectoryWarmUpBudget, [waiting] {
            waiting->overBudget = true;
            waiting->once.wake();
        }));
        co_await warm->once;
        if (!alive)
            co_return;
        if (warm->overBudget)
            devLog(lcChatRoom(), kRoomNotifierName,
                   u"member directory warm-up over budget for "_s + m_list.slug() +
                       u" \u2014 names resolve on the next repaint"_s);
    }
}

QCoro::Task<> RoomHistory::rehydrateAfterDirectoryRefresh()
{
    if (m_list.state().messages.isEmpty())
        co_return;
    const AliveToken alive = m_alive.token();
    // This copy is both the input and the mark to compare with after the wait. If the shown list
    // no longer shares its data, or the row count differs, the result is dropped.
    const MessageList shown = m_list.state().messages;
    std::shared_ptr<MessagePagingRepository> repository = m_repository;
    auto hydrating = repository->hydrateMessages(shown.toList(), m_list.slug());
    QList<ChatMessage> hydrated = co_await std::move(hydrating);
    if (!alive)
        co_return;
    // Only onto the very list it was made from: a newer load wins.
    if (!m_list.state().messages.isSharedWith(shown) || hydrated.size() != shown.size())
        co_return;
    MessageState s = m_list.next();
    s.messages = std::move(hydrated);
    m_list.publish(std::move(s));
}

void RoomHistory::applyPage(PaginatedMessages page, int pageNumber, bool refresh)
{
    QList<ChatMessage> sorted =
        sortedChronologically(m_list.newestCopies(std::move(page.messages)));
    MessageState s = m_list.next();
    // A refresh replaces the list and carries over only the bubbles; another page is merged by id,
    // so a row fetched twice does not show twice.
    s.messages = refresh ? RoomList::withCarriedOptimistic(std::move(sorted), s.messages)
                         : mergeAndSortMessagesById(s.messages, sorted);
    s.isLoading = false;
    s.hasMore = page.meta.hasMorePages();
    s.currentPage = pageNumber + 1;
    m_list.publish(std::move(s));
    m_outbox.settleDeliveredBubbles();
}

// Leaves the jump and starts paging over, with `list` as what stays on screen: nothing, or the
// bubbles. isLoading is cleared too, so leaving during a window fetch does not block the load that
// follows.
void RoomHistory::resetToEmptyTail(MessageList list)
{
    m_list.forgetArrivedWhileJumped();
    MessageState s = m_list.next();
    s.messages = std::move(list);
    s.mode = ChatMode::Tail;
    s.isLoading = false;
    s.windowNewestPage = 0;
    s.windowOldestPage = 0;
    s.canPageNewer = false;
    s.canPageOlder = false;
    s.newWhileJumpedCount = 0;
    s.hasMore = true;
    s.currentPage = 1;
    m_list.publish(std::move(s));
}

QCoro::Task<> RoomHistory::loadMoreMessages()
{
    if (m_list.state().mode == ChatMode::Jumped || !m_list.state().hasMore ||
        m_list.state().isLoading || m_loadRunning)
        co_return;
    const AliveToken alive = m_alive.token();
    // The keyset starts at the oldest message the service made: a bubble's
    // device time says nothing about where history stands.
    std::optional<MessagePagingRepository::OlderThan> before;
    for (const ChatMessage &m : m_list.state().messages) {
        if (!m.isOptimistic()) {
            before = MessagePagingRepository::OlderThan{m.createdAt, m.id};
            break;
        }
    }
    if (before) {
        auto reading = m_repository->getCachedMessages(m_list.slug(), kRoomPageSize,
                                                       m_list.viewer().id, before);
        QList<ChatMessage> older = co_await std::move(reading);
        if (!alive)
            co_return;
        MessageList merged =
            mergeAndSortMessagesById(m_list.state().messages, m_list.newestCopies(older));
        // Growth means the device had a row not yet shown, and the service is not asked. An empty
        // answer, or one of known ids only, falls through to the service page.
        if (merged.size() != m_list.state().messages.size()) {
            devLog(lcChatRoom(), kRoomNotifierName,
                   u"Served %1 older messages from cache"_s.arg(older.size()));
            MessageState s = m_list.next();
            s.messages = std::move(merged);
            m_list.publish(std::move(s));
            m_outbox.settleDeliveredBubbles();
            co_return;
        }
    }
    // Bubbles, restored failures and local-only rows are no part of the
    // service's pages: counting them would skip a page and leave a gap.
    const int page = m_list.confirmedCount() / kRoomPageSize + 1;
    // With 45 confirmed rows the page is 45 / 15 + 1 = 4; with 40 it is 3, and the merge by id
    // absorbs the overlap. Fewer than 15 give page 1, which lies no further back than what is
    // shown, so paging ends.
    if (page <= 1) {
        MessageState s = m_list.next();
        s.hasMore = false;
        m_list.publish(std::move(s));
        co_return;
    }
    auto loading = loadMessages(page);
    co_await std::move(loading);
}

// The old list stays until the answer has proved to hold the target. A failed fetch or an absent
// target leaves the shown rows and the mode as they were.
QCoro::Task<> RoomHistory::jumpToMessage(QString messageId)
{
    if (m_list.state().isLoading || m_loadRunning)
        co_return;
    const AliveToken alive = m_alive.token();
    m_list.forgetArrivedWhileJumped();
    startLoading();
    MessagePagingRepository::HistoryQuery query = roomPageQuery(m_list.slug(), std::nullopt);
    query.around = messageId;
    auto fetching = m_repository->getMessageList(std::move(query));
    Result<PaginatedMessages> answer = co_await std::move(fetching);
    if (!alive)
        co_return;
    MessageState s = m_list.next();
    s.isLoading = false;
    if (const Failure *failure = answer.failure()) {
        s.error = failure->message;
        m_list.publish(std::move(s));
        co_return;
    }
    QList<ChatMessage> window = sortedChronologically(m_list.newestCopies(answer.data()->messages));
    if (!roomMessageIds(window).contains(messageId)) {
        devLog(lcChatRoom(), kRoomNotifierName,
               u"Jump target "_s + messageId + u" absent from returned page \u2014 aborting"_s);
        m_list.publish(std::move(s));
        co_return;
    }
    // The service reports the page the window fell on, and page 1 is the newest. On page 4 both
    // window ends become 4 and newer rows can be paged; on page 1 they cannot.
    const int pageNumber = int(answer.data()->meta.currentPage);
    s.messages = std::move(window);
    s.mode = ChatMode::Jumped;
    s.windowNewestPage = pageNumber;
    s.windowOldestPage = pageNumber;
    s.canPageNewer = pageNumber > 1;
    s.canPageOlder = answer.data()->meta.hasMorePages();
    s.newWhileJumpedCount = 0;
    m_list.publish(std::move(s));
}

QCoro::Task<> RoomHistory::loadWindowPage(bool towardNewer)
{
    // A reference to the live state, so it is read only up to startLoading, whose publish changes
    // what it refers to; `page` is worked out before that.
    const MessageState &now = m_list.state();
    if (now.mode != ChatMode::Jumped || now.isLoading ||
        !(towardNewer ? now.canPageNewer : now.canPageOlder))
        co_return;
    const int page = towardNewer ? now.windowNewestPage - 1 : now.windowOldestPage + 1;
    if (page <= 0)
        co_return;
    const AliveToken alive = m_alive.token();
    startLoading();
    MessagePagingRepository::HistoryQuery query = roomPageQuery(m_list.slug(), page);
    auto fetching = m_repository->getMessageList(std::move(query));
    Result<PaginatedMessages> answer = co_await std::move(fetching);
    // Leaving the jump during the fetch has already reset isLoading and the window, so a late page
    // is dropped and not merged into the tail.
    if (!alive || m_list.state().mode != ChatMode::Jumped)
        co_return;
    MessageState s = m_list.next();
    s.isLoading = false;
    if (const Failure *failure = answer.failure()) {
        s.error = failure->message;
        m_list.publish(std::move(s));
        co_return;
    }
    s.messages = mergeAndSortMessagesById(s.messages, m_list.newestCopies(answer.data()->messages));
    if (towardNewer) {
        s.windowNewestPage = page;
        s.canPageNewer = page > 1;
    } else {
        s.windowOldestPage = page;
        s.canPageOlder = answer.data()->meta.hasMorePages();
    }
    m_list.publish(std::move(s));
}

QCoro::Task<> RoomHistory::exitJumpToTail()
{
    if (m_list.state().mode != ChatMode::Jumped)
        co_return;
    resetToEmptyTail({});
    auto loading = loadMessages(std::nullopt, true);
    co_await std::move(loading);
}

QCoro::Task<bool> RoomHistory::ensureMessageLoaded(QString messageId)
{
    if (m_list.find(messageId))
        co_return true;
    const AliveToken alive = m_alive.token();
    for (int round = 0; round < kEnsureLoadedRounds; ++round) {
        // loadMoreMessages returns at once while a load runs, which the check below would take for
        // the end of history. Waiting here uses up no round.
        while (m_list.state().isLoading || m_loadRunning) {
            auto waiting = m_clock.delay(kEnsureLoadedPoll);
            co_await std::move(waiting);
            if (!alive)
                co_return false;
        }
        if (m_list.find(messageId))
            co_return true;
        if (!m_list.state().hasMore)
            co_return false;
        // Progress is a new page number or a new length: rows from the device change only the
        // length, and a service page of known rows can change only the number. If neither moves,
        // as in a jump, more rounds would not help.
        const int page = m_list.state().currentPage;
        const qsizetype length = m_list.state().messages.size();
        auto paging = loadMoreMessages();
        co_await std::move(paging);
        if (!alive)
            co_return false;
        if (m_list.find(messageId))
            co_return true;
        if (m_list.state().error ||
            (m_list.state().currentPage == page && m_list.state().messages.size() == length))
            co_return false;
    }
    devLog(lcChatRoom(), kRoomNotifierName,
           u"ensureMessageLoaded: page budget exhausted hunting "_s + messageId);
    co_return false;
}

QCoro::Task<> RoomHistory::seeMoreMessage(QString messageId)
{
    const AliveToken alive = m_alive.token();
    auto fetching = m_repository->seeMoreMessage(messageId, m_list.slug());
    Result<ChatMessage> answer = co_await std::move(fetching);
    if (!alive)
        co_return;
    if (const Failure *failure = answer.failure()) {
        MessageState s = m_list.next();
        s.error = failure->message;
        m_list.publish(std::move(s));
        co_return;
    }
    // The shown row decides isMe. If the message has left the list by now nothing changes, because
    // updateMessage ignores an id that is not shown.
    ChatMessage full = *answer.data();
    if (const ChatMessage *shown = m_list.find(messageId))
        full.isMe = shown->isMe;
    // A full body never makes a message unread again, nor a deleted one whole.
    m_list.updateMessage(m_list.newestCopy(std::move(full)));
}

void RoomHistory::trimToRecent()
{
    if (m_list.state().messages.size() <= kTrimKeep)
        return;
    MessageState s = m_list.next();
    // The newest rows stand at the end: of 120, mid(70) keeps the last 50. Paging is reset along
    // with the cut, so the dropped rows can be loaded again.
    s.messages = s.messages.mid(s.messages.size() - kTrimKeep);
    s.currentPage = 1;
    s.hasMore = true;
    m_list.publish(std::move(s));
}

QCoro::Task<> RoomHistory::reloadAfterCacheClear()
{
    m_catchUp.cancelCheckFallback();
    // The bubbles are no part of the service's pages, so they are carried over. If a load is still
    // running, m_loadRunning turns the call below into a pending refresh that finishLoad starts.
    resetToEmptyTail(RoomList::withCarriedOptimistic({}, m_list.state().messages));
    auto loading = loadMessages(std::nullopt, true);
    co_await std::move(loading);
}

// Sets the state's flag but not m_loadRunning. Its callers do not pass through finishLoad, so they
// clear the flag themselves with the answer.
void RoomHistory::startLoading()
{
    MessageState s = m_list.next();
    s.isLoading = true;
    m_list.publish(std::move(s));
}

} // namespace tavrin
