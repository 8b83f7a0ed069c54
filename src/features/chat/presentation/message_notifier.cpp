#include "features/chat/presentation/message_notifier.h"

#include "core/async/wake_once.h"
#include "core/network/failure_log.h"
#include "features/chat/domain/room_media_auto_download.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/time/clock.h"
#include "core/time/random_source.h"
#include "features/chat/presentation/logging.h"
#include "features/chat/presentation/message_order.h"
#include "features/chat/presentation/unread_anchor.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kRoomNotifierName = u"MessageNotifier";
constexpr int kEnsureLoadedRounds = 60;
constexpr int kDeepenPageLimit = 14;
constexpr std::chrono::milliseconds kEnsureLoadedPoll{50};

// Work a room hands off (cache writes, receipts) keeps the repository, and
// through it the stores, until it is done: a session may end meanwhile.
QCoro::Task<> roomTaskHoldingRepository(std::shared_ptr<MessageRepository> repository,
                                        QCoro::Task<> task)
{
    co_await std::move(task);
    repository.reset();
}

template <class List>
QSet<QString> roomIdsOf(const List &messages)
{
    QSet<QString> ids;
    ids.reserve(messages.size());
    for (const ChatMessage &m : messages)
        ids.insert(m.id);
    return ids;
}

} // namespace

/// A first paint's wait for the member directory: woken by the warm-up or by
/// its budget, whichever comes first.
struct MessageNotifier::DirectoryWarmUp {
    WakeOnce once;
    bool overBudget = false;
};

QCoro::Task<> MessageNotifier::warmDirectory(std::shared_ptr<MessageRepository> repository,
                                             QString slug, std::shared_ptr<DirectoryWarmUp> warm)
{
    auto warming = repository->warmMemberDirectory(std::move(slug));
    co_await std::move(warming);
    warm->once.wake();
}

MessageNotifier::MessageNotifier(Options options)
    : StateNotifier<MessageState>(MessageState{})
    , m_repository(std::move(options.repository))
    , m_autoDownload(std::move(options.autoDownload))
    , m_slug(std::move(options.slug))
    , m_viewer(std::move(options.viewer))
    , m_markCheckPending(std::move(options.markCheckPending))
    , m_isConfidential(std::move(options.isConfidential))
    , m_clock(options.clock ? *options.clock : systemClock())
    , m_random(options.random ? *options.random : systemRandom())
{
    if (m_repository) {
        m_directoryListener = m_repository->onMemberDirectoryRefreshed([this](QString slug) {
            if (slug == m_slug)
                startTask(rehydrateAfterDirectoryRefresh());
        });
    }
    if (options.loadOnStart)
        startTask(loadMessages());
}

MessageNotifier::~MessageNotifier()
{
    // Tokens die first: no wait resumes into the parts destroyed below.
    m_alive.invalidate();
    flushCacheWrites();
    m_typingTimers.clear();
    m_seenRetryTimers.clear();
    m_checkFallbackTimer.cancel();
    m_deltaRetryTimer.cancel();
    m_drainContinuationTimer.cancel();
}

void MessageNotifier::startTask(QCoro::Task<> task)
{
    startDetached(roomTaskHoldingRepository(m_repository, std::move(task)));
}

MessageState MessageNotifier::next() const
{
    MessageState s = state();
    s.error.reset();
    return s;
}

void MessageNotifier::showError(QString error)
{
    MessageState s = next();
    s.error = std::move(error);
    publish(std::move(s));
}

const ChatMessage *MessageNotifier::find(const QString &messageId) const
{
    const qsizetype at = indexOf(messageId);
    return at < 0 ? nullptr : &state().messages.at(at);
}

ChatMessage MessageNotifier::newestCopy(ChatMessage incoming) const
{
    const bool deletedHere = m_deletedIds.contains(incoming.id);
    if (const ChatMessage *shown = find(incoming.id)) {
        if (shown->isDeleted && !incoming.isDeleted)
            return *shown;
        if (shown->updatedAt && incoming.updatedAt && *shown->updatedAt > *incoming.updatedAt)
            return *shown;
        incoming.isSeen = incoming.isSeen || shown->isSeen;
    }
    if (deletedHere)
        incoming.isDeleted = true;
    return incoming;
}

QList<ChatMessage> MessageNotifier::newestCopies(QList<ChatMessage> incoming) const
{
    for (ChatMessage &m : incoming)
        m = newestCopy(std::move(m));
    return incoming;
}

MessageList MessageNotifier::addSorted(MessageList list, ChatMessage message)
{
    for (const ChatMessage &m : list) {
        if (m.id == message.id)
            return list;
    }
    const qsizetype at = sortedInsertIndex(list, message);
    list.insert(at, std::move(message));
    return list;
}

void MessageNotifier::queueCacheWrite(ChatMessageModel model)
{
    if (model.isOptimistic() || !model.rawJson)
        return; // only the service's own text is kept on the device
    m_cacheBuffer.append(std::move(model));
    if (m_cacheBuffer.size() >= kCacheBatchRows)
        flushCacheWrites();
    else if (!m_cacheFlushTimer.isActive())
        m_cacheFlushTimer = m_clock.startTimer(kCacheBatchDelay, [this] { flushCacheWrites(); });
}

void MessageNotifier::queueReactionWrite(bool added, QString type, QString messageId,
                                         QString reactionId, QString userId)
{
    m_reactionBuffer.append(
        {added, std::move(type), std::move(messageId), std::move(reactionId), std::move(userId)});
    if (m_reactionBuffer.size() >= kCacheBatchRows)
        flushCacheWrites();
    else if (!m_cacheFlushTimer.isActive())
        m_cacheFlushTimer = m_clock.startTimer(kCacheBatchDelay, [this] { flushCacheWrites(); });
}

void MessageNotifier::flushCacheWrites()
{
    m_cacheFlushTimer.cancel();
    if (!m_cacheBuffer.isEmpty()) {
        ++m_cacheWriteBatches;
        startTask(m_repository->cacheMessages(std::exchange(m_cacheBuffer, {}), m_slug));
    }
    if (!m_reactionBuffer.isEmpty()) {
        ++m_cacheWriteBatches;
        startTask(m_repository->cacheReactions(std::exchange(m_reactionBuffer, {})));
    }
}

int MessageNotifier::confirmedCount() const
{
    int count = 0;
    for (const ChatMessage &m : state().messages) {
        if (!m.isOptimistic())
            ++count;
    }
    return count;
}

MessageRepository::HistoryQuery MessageNotifier::pageQuery(std::optional<int> page) const
{
    MessageRepository::HistoryQuery query;
    query.slug = m_slug;
    query.page = page;
    query.perPage = kPageSize;
    return query;
}

void MessageNotifier::startLoading()
{
    MessageState s = next();
    s.isLoading = true;
    publish(std::move(s));
}

MessageType MessageNotifier::bubbleTypeFor(MessageType requested, const QStringList &uploadIds,
                                           const QList<Attachment> &previews)
{
    // A text with files shows as what the files are; the service gets the type asked.
    if (uploadIds.isEmpty() || requested != MessageType::Text)
        return requested;
    bool allImages = !previews.isEmpty();
    for (const Attachment &a : previews)
        allImages = allImages && a.type == AttachmentType::Image;
    return allImages ? MessageType::Image : MessageType::File;
}

void MessageNotifier::clearError()
{
    publish(next());
}

// Loading --------------------------------------------------------------------

QCoro::Task<> MessageNotifier::loadMessages(std::optional<int> page, bool refresh, bool silent)
{
    if (state().isLoading || m_loadRunning) {
        if (refresh) {
            m_resyncPending = true;
            m_resyncPendingSilent = silent;
        }
        co_return;
    }
    const AliveToken alive = m_alive.token();
    if (state().mode == ChatMode::Jumped) {
        // A silent refresh never pulls the user out of a jump.
        if (silent)
            co_return;
        resetToEmptyTail({});
    }
    if (refresh && !silent)
        m_deltaRetryAttempt = 0;
    const bool firstPaintDue = state().messages.isEmpty();
    m_loadRunning = true;
    MessageState loading = next();
    loading.isLoading = true;
    loading.isSilentRefreshing = silent;
    publish(std::move(loading));

    if (firstPaintDue) {
        auto painting = firstPaint();
        co_await std::move(painting);
        if (!alive)
            co_return;
    }
    const int target = page ? *page : (refresh ? 1 : state().currentPage);
    if (target <= 1) {
        auto checking = requestMessageCheck();
        co_await std::move(checking);
        if (!alive)
            co_return;
    } else {
        MessageRepository::HistoryQuery query = pageQuery(target);
        auto fetching = m_repository->getMessageList(std::move(query));
        Result<PaginatedMessages> answer = co_await std::move(fetching);
        if (!alive)
            co_return;
        if (const Failure *failure = answer.failure()) {
            MessageState failed = next();
            failed.isLoading = false;
            failed.error = failure->message;
            publish(std::move(failed));
        } else {
            applyPage(std::move(*answer.data()), target, refresh, {});
        }
    }
    finishLoad();
}

void MessageNotifier::finishLoad()
{
    m_loadRunning = false;
    if (state().isSilentRefreshing || state().isLoading) {
        MessageState s = state();
        s.isSilentRefreshing = false;
        s.isLoading = false;
        publish(std::move(s));
    }
    drainPendingResync();
}

void MessageNotifier::drainPendingResync()
{
    if (!m_resyncPending)
        return;
    const bool silent = m_resyncPendingSilent;
    m_resyncPending = false;
    m_resyncPendingSilent = false;
    startTask(loadMessages(std::nullopt, true, silent));
}

QCoro::Task<> MessageNotifier::firstPaint()
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<MessageRepository> repository = m_repository;
    // The warm-up runs beside the cache read; the paint waits for it within its budget.
    auto warm = std::make_shared<DirectoryWarmUp>();
    startTask(warmDirectory(repository, m_slug, warm));
    auto reading = repository->getCachedMessages(m_slug, kFirstPaintCount, m_viewer.id, {});
    QList<ChatMessage> cached = co_await std::move(reading);
    if (!alive)
        co_return;
    if (!cached.isEmpty() && state().messages.isEmpty()) {
        MessageState painted = state();
        painted.messages = sortedChronologically(std::move(cached));
        if (std::optional<LastSeen> derived = deriveLastSeenFromList(painted.messages))
            painted.lastSeen = derived;
        devLog(lcChatRoom(), kRoomNotifierName,
               u"Painted %1 cached messages for %2"_s.arg(painted.messages.size()).arg(m_slug));
        publish(std::move(painted));
    }
    auto restoring = repository->getPendingSends(
        m_slug, m_viewer.photo, m_viewer.id.value_or(""_L1), m_viewer.name.value_or(""_L1));
    QList<ChatMessage> restored = co_await std::move(restoring);
    if (!alive)
        co_return;
    if (!restored.isEmpty()) {
        for (ChatMessage &bubble : restored) {
            // The outbox keeps the request as asked; the bubble shows what it holds.
            if (!m_requests.contains(bubble.id))
                m_requests.insert(bubble.id, requestFromBubble(bubble));
            bubble.messageType = bubbleTypeFor(
                bubble.messageType, bubble.uploadIds.value_or(QStringList()), bubble.attachments);
            if (m_unanswered.contains(bubble.id))
                bubble.status = MessageStatus::Sending;
        }
        MessageState merged = state();
        merged.messages = mergeAndSortMessagesById(merged.messages, restored);
        publish(std::move(merged));
        // A send whose answer a kill took may already be among the cached rows.
        settleDeliveredBubbles();
    }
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
                   u"member directory warm-up over budget for "_s + m_slug +
                       u" \u2014 names resolve on the next repaint"_s);
    }
}

QCoro::Task<> MessageNotifier::rehydrateAfterDirectoryRefresh()
{
    if (state().messages.isEmpty())
        co_return;
    const AliveToken alive = m_alive.token();
    const MessageList shown = state().messages;
    std::shared_ptr<MessageRepository> repository = m_repository;
    auto hydrating = repository->hydrateMessages(shown.toList(), m_slug);
    QList<ChatMessage> hydrated = co_await std::move(hydrating);
    if (!alive)
        co_return;
    // Only onto the very list it was made from: a newer load wins.
    if (!state().messages.isSharedWith(shown) || hydrated.size() != shown.size())
        co_return;
    MessageState s = next();
    s.messages = std::move(hydrated);
    publish(std::move(s));
}

QCoro::Task<> MessageNotifier::repaintFromCache(bool retireSeed, bool settleLoading)
{
    flushCacheWrites();
    const AliveToken alive = m_alive.token();
    auto reading = m_repository->getCachedMessages(m_slug, kFirstPaintCount, m_viewer.id, {});
    QList<ChatMessage> cached = co_await std::move(reading);
    if (!alive)
        co_return;
    // A repaint never removes a message; the cache's copy of a known one wins
    // when it is the newer.
    cached = newestCopies(std::move(cached));
    MessageState s = next();
    s.messages = mergeAndSortMessagesById(s.messages, cached);
    if (std::optional<LastSeen> derived = deriveLastSeenFromList(s.messages))
        s.lastSeen = derived;
    s.hasMore = true;
    s.currentPage = 2;
    if (settleLoading)
        s.isLoading = false;
    if (retireSeed) {
        s.seededUnreadCount.reset();
        m_seededAt.reset();
    }
    publish(std::move(s));
    settleDeliveredBubbles();
}

void MessageNotifier::applyPage(PaginatedMessages page, int pageNumber, bool refresh,
                                Deepened deepened)
{
    Q_UNUSED(deepened)
    QList<ChatMessage> sorted = sortedChronologically(newestCopies(std::move(page.messages)));
    MessageState s = next();
    s.messages = refresh ? withCarriedOptimistic(std::move(sorted), s.messages)
                         : mergeAndSortMessagesById(s.messages, sorted);
    s.isLoading = false;
    s.hasMore = page.meta.hasMorePages();
    s.currentPage = pageNumber + 1;
    publish(std::move(s));
    settleDeliveredBubbles();
}

QCoro::Task<MessageNotifier::Deepened>
MessageNotifier::deepenToUnreadBoundary(std::optional<LastSeen> anchor, int nextPage,
                                        QList<ChatMessage> list, bool hasMore)
{
    const AliveToken alive = m_alive.token();
    Deepened out{hasMore, std::move(list), nextPage};
    for (int round = 0; round < kDeepenPageLimit; ++round) {
        if (!anchor || unreadBoundaryLoaded(out.messages, anchor) || !out.hasMore)
            break;
        MessageRepository::HistoryQuery query = pageQuery(out.nextPage);
        auto fetching = m_repository->getMessageList(std::move(query));
        Result<PaginatedMessages> answer = co_await std::move(fetching);
        if (!alive)
            co_return out;
        if (const Failure *failure = answer.failure()) {
            devLog(lcChatRoom(), kRoomNotifierName,
                   u"Error deepening to unread boundary: "_s + failureLogText(*failure));
            break;
        }
        out.messages = mergeAndSortMessagesById(out.messages, answer.data()->messages);
        out.hasMore = answer.data()->meta.hasMorePages();
        out.nextPage = int(answer.data()->meta.currentPage) + 1;
    }
    co_return out;
}

QList<ChatMessage> MessageNotifier::reconcileDeepenGap(QList<ChatMessage> deepened,
                                                       const QSet<QString> &before) const
{
    const QSet<QString> now = roomIdsOf(state().messages);
    QList<ChatMessage> kept;
    bool dropped = false;
    for (ChatMessage &m : deepened) {
        if (now.contains(m.id) || !before.contains(m.id))
            kept.append(std::move(m));
        else
            dropped = true;
    }
    const QSet<QString> keptIds = roomIdsOf(kept);
    QList<ChatMessage> arrived;
    for (const ChatMessage &m : state().messages) {
        if (!before.contains(m.id) && !keptIds.contains(m.id))
            arrived.append(m);
    }
    if (!dropped && arrived.isEmpty())
        return kept;
    kept.append(arrived);
    return sortedChronologically(std::move(kept));
}

void MessageNotifier::resetToEmptyTail(MessageList list)
{
    m_newWhileJumpedIds.clear();
    MessageState s = next();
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
    publish(std::move(s));
}

QCoro::Task<> MessageNotifier::loadMoreMessages()
{
    if (state().mode == ChatMode::Jumped || !state().hasMore || state().isLoading || m_loadRunning)
        co_return;
    const AliveToken alive = m_alive.token();
    // The keyset starts at the oldest message the service made: a bubble's
    // device time says nothing about where history stands.
    std::optional<MessageRepository::OlderThan> before;
    for (const ChatMessage &m : state().messages) {
        if (!m.isOptimistic()) {
            before = MessageRepository::OlderThan{m.createdAt, m.id};
            break;
        }
    }
    if (before) {
        auto reading = m_repository->getCachedMessages(m_slug, kPageSize, m_viewer.id, before);
        QList<ChatMessage> older = co_await std::move(reading);
        if (!alive)
            co_return;
        MessageList merged = mergeAndSortMessagesById(state().messages, newestCopies(older));
        if (merged.size() != state().messages.size()) {
            devLog(lcChatRoom(), kRoomNotifierName,
                   u"Served %1 older messages from cache"_s.arg(older.size()));
            MessageState s = next();
            s.messages = std::move(merged);
            publish(std::move(s));
            settleDeliveredBubbles();
            co_return;
        }
    }
    // Bubbles, restored failures and local-only rows are no part of the
    // service's pages: counting them would skip a page and leave a gap.
    const int page = confirmedCount() / kPageSize + 1;
    if (page <= 1) {
        MessageState s = next();
        s.hasMore = false;
        publish(std::move(s));
        co_return;
    }
    auto loading = loadMessages(page);
    co_await std::move(loading);
}

QCoro::Task<> MessageNotifier::jumpToMessage(QString messageId)
{
    if (state().isLoading || m_loadRunning)
        co_return;
    const AliveToken alive = m_alive.token();
    m_newWhileJumpedIds.clear();
    startLoading();
    MessageRepository::HistoryQuery query = pageQuery(std::nullopt);
    query.around = messageId;
    auto fetching = m_repository->getMessageList(std::move(query));
    Result<PaginatedMessages> answer = co_await std::move(fetching);
    if (!alive)
        co_return;
    MessageState s = next();
    s.isLoading = false;
    if (const Failure *failure = answer.failure()) {
        s.error = failure->message;
        publish(std::move(s));
        co_return;
    }
    QList<ChatMessage> window = sortedChronologically(newestCopies(answer.data()->messages));
    if (!roomIdsOf(window).contains(messageId)) {
        devLog(lcChatRoom(), kRoomNotifierName,
               u"Jump target "_s + messageId + u" absent from returned page \u2014 aborting"_s);
        publish(std::move(s));
        co_return;
    }
    const int pageNumber = int(answer.data()->meta.currentPage);
    s.messages = std::move(window);
    s.mode = ChatMode::Jumped;
    s.windowNewestPage = pageNumber;
    s.windowOldestPage = pageNumber;
    s.canPageNewer = pageNumber > 1;
    s.canPageOlder = answer.data()->meta.hasMorePages();
    s.newWhileJumpedCount = 0;
    publish(std::move(s));
}

QCoro::Task<> MessageNotifier::loadWindowPage(bool towardNewer)
{
    const MessageState &now = state();
    if (now.mode != ChatMode::Jumped || now.isLoading ||
        !(towardNewer ? now.canPageNewer : now.canPageOlder))
        co_return;
    const int page = towardNewer ? now.windowNewestPage - 1 : now.windowOldestPage + 1;
    if (page <= 0)
        co_return;
    const AliveToken alive = m_alive.token();
    startLoading();
    MessageRepository::HistoryQuery query = pageQuery(page);
    auto fetching = m_repository->getMessageList(std::move(query));
    Result<PaginatedMessages> answer = co_await std::move(fetching);
    if (!alive || state().mode != ChatMode::Jumped)
        co_return;
    MessageState s = next();
    s.isLoading = false;
    if (const Failure *failure = answer.failure()) {
        s.error = failure->message;
        publish(std::move(s));
        co_return;
    }
    s.messages = mergeAndSortMessagesById(s.messages, newestCopies(answer.data()->messages));
    if (towardNewer) {
        s.windowNewestPage = page;
        s.canPageNewer = page > 1;
    } else {
        s.windowOldestPage = page;
        s.canPageOlder = answer.data()->meta.hasMorePages();
    }
    publish(std::move(s));
}

QCoro::Task<> MessageNotifier::exitJumpToTail()
{
    if (state().mode != ChatMode::Jumped)
        co_return;
    resetToEmptyTail({});
    auto loading = loadMessages(std::nullopt, true);
    co_await std::move(loading);
}

QCoro::Task<bool> MessageNotifier::ensureMessageLoaded(QString messageId)
{
    if (find(messageId))
        co_return true;
    const AliveToken alive = m_alive.token();
    for (int round = 0; round < kEnsureLoadedRounds; ++round) {
        while (state().isLoading || m_loadRunning) {
            auto waiting = m_clock.delay(kEnsureLoadedPoll);
            co_await std::move(waiting);
            if (!alive)
                co_return false;
        }
        if (find(messageId))
            co_return true;
        if (!state().hasMore)
            co_return false;
        const int page = state().currentPage;
        const qsizetype length = state().messages.size();
        auto paging = loadMoreMessages();
        co_await std::move(paging);
        if (!alive)
            co_return false;
        if (find(messageId))
            co_return true;
        if (state().error || (state().currentPage == page && state().messages.size() == length))
            co_return false;
    }
    devLog(lcChatRoom(), kRoomNotifierName,
           u"ensureMessageLoaded: page budget exhausted hunting "_s + messageId);
    co_return false;
}

QCoro::Task<> MessageNotifier::seeMoreMessage(QString messageId)
{
    const AliveToken alive = m_alive.token();
    auto fetching = m_repository->seeMoreMessage(messageId, m_slug);
    Result<ChatMessage> answer = co_await std::move(fetching);
    if (!alive)
        co_return;
    if (const Failure *failure = answer.failure()) {
        MessageState s = next();
        s.error = failure->message;
        publish(std::move(s));
        co_return;
    }
    ChatMessage full = *answer.data();
    if (const ChatMessage *shown = find(messageId))
        full.isMe = shown->isMe;
    // A full body never makes a message unread again, nor a deleted one whole.
    updateMessageLocally(newestCopy(std::move(full)));
}

void MessageNotifier::seedUnreadCount(std::optional<int> count)
{
    MessageState s = next();
    if (!count || *count < 1) {
        s.seededUnreadCount.reset();
        m_seededAt.reset();
    } else {
        s.seededUnreadCount = count;
        m_seededAt = m_clock.now();
    }
    publish(std::move(s));
}

// Lifecycle ------------------------------------------------------------------

void MessageNotifier::adoptViewer(RoomViewer viewer)
{
    if (m_viewer.id || !viewer.id) {
        if (m_viewer.id == viewer.id) {
            m_viewer.name = std::move(viewer.name);
            m_viewer.photo = std::move(viewer.photo);
        }
        return;
    }
    m_viewer = std::move(viewer);
    MessageState s = state();
    bool changed = false;
    for (qsizetype i = 0; i < s.messages.size(); ++i) {
        const ChatMessage &m = s.messages.at(i);
        if (m.messageType == MessageType::System || m.senderId.isEmpty())
            continue;
        const bool mine = m.senderId == *m_viewer.id;
        if (m.isMe != mine) {
            s.messages.edit(i).isMe = mine;
            changed = true;
        }
    }
    if (changed)
        publish(std::move(s));
}

void MessageNotifier::trimToRecent()
{
    if (state().messages.size() <= kTrimKeep)
        return;
    MessageState s = next();
    s.messages = s.messages.mid(s.messages.size() - kTrimKeep);
    s.currentPage = 1;
    s.hasMore = true;
    publish(std::move(s));
}

bool MessageNotifier::knowsMessage(const QString &messageId) const
{
    return m_incomingInFlight.contains(messageId) || m_newWhileJumpedIds.contains(messageId) ||
           find(messageId) != nullptr;
}

QCoro::Task<> MessageNotifier::reloadAfterCacheClear()
{
    m_checkFallbackTimer.cancel();
    resetToEmptyTail(withCarriedOptimistic({}, state().messages));
    auto loading = loadMessages(std::nullopt, true);
    co_await std::move(loading);
}

void MessageNotifier::updateMessageLocally(const ChatMessage &message)
{
    const qsizetype at = indexOf(message.id);
    if (at < 0)
        return;
    // One row of a long list: changed where it stands.
    updateState([&](MessageState &s) {
        s.error.reset();
        s.messages.replace(at, message);
    });
}

qsizetype MessageNotifier::indexOf(const QString &messageId) const
{
    const MessageList &list = state().messages;
    if (m_rowIndexGeneration != m_listGeneration) {
        m_rowIndex.clear();
        m_rowIndex.reserve(list.size());
        for (qsizetype i = 0; i < list.size(); ++i)
            m_rowIndex.insert(list.at(i).id, i);
        m_rowIndexGeneration = m_listGeneration;
    }
    const qsizetype at = m_rowIndex.value(messageId, -1);
    Q_ASSERT(at < 0 || (at < list.size() && list.at(at).id == messageId));
    return at;
}

} // namespace tavrin
