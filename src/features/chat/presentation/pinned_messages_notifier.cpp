/*
 * Keeps one room's list of pinned messages in step with the service. Start-up shows the cached
 * page and asks whether anything changed since the stored cursor, over the socket first and over
 * HTTP when sending fails or no answer comes in time; the outcome is no change, a sync from the
 * cursor or a full load. Coroutines that touch the notifier after an await take an alive token
 * before it and stop if the notifier is gone. Operations that replace or extend the list also
 * raise m_generation, so an answer overtaken by a newer operation is dropped.
 */
#include "features/chat/presentation/pinned_messages_notifier.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/socket/reverb_providers.h"
#include "core/socket/reverb_service.h"
#include "core/socket/routing/chat_list_signals.h"
#include "core/socket/socket_payload.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/presentation/logging.h"
#include "features/chat/presentation/room_providers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kPinnedNotifierName = u"PinnedMessages";

// The coroutine's frame owns a reference to the repository, so a repository call still under way
// when the notifier is destroyed does not lose the object it runs on. The reference is released
// only after the task has ended.
QCoro::Task<> pinnedTaskHolding(std::shared_ptr<MessageRepository> repository, QCoro::Task<> task)
{
    co_await std::move(task);
    repository.reset();
}

// Makes up page data for a list that came without any. The division rounds up: with a page size of
// 20, a total of 41 gives 3 pages; a total of 0 still gives 1. The current page is 1, so loadMore
// goes on with page 2.
PageMeta cachedPinnedMeta(qint64 total)
{
    const qint64 perPage = PinnedMessagesNotifier::kCachedPageSize;
    return PageMeta{1, std::max<qint64>(1, (total + perPage - 1) / perPage), perPage, total,
                    std::nullopt};
}

} // namespace

PinnedMessagesNotifier::PinnedMessagesNotifier(Options options)
    : StateNotifier<PinnedMessagesState>(PinnedMessagesState{})
    , m_repository(std::move(options.repository))
    , m_reverb(std::move(options.reverb))
    , m_slug(std::move(options.slug))
    , m_viewerId(std::move(options.viewerId))
    , m_onOwnPinChange(std::move(options.onOwnPinChange))
    , m_clock(options.clock ? *options.clock : systemClock())
{
    if (m_reverb) {
        SocketEventMap events;
        for (const QString &name : {u"MessagePinned"_s, u"MessageUnpinned"_s, u"MessageModified"_s,
                                    u"MessageDeleted"_s}) {
            // The name is captured by value, because the loop's reference ends long before an
            // event arrives.
            events.append({name, SocketHandler([this, name](const QJsonValue &payload) {
                               handleRoomEvent(name, payload);
                           })});
        }
        // The room owns the channel; these are handlers only.
        m_events = m_reverb->bindOnly(u"presence-chat."_s + m_slug, std::move(events));
        // Events may have been missed while the socket was down, so page one is read afresh.
        m_reconnect = listenSocketReconnect(*m_reverb, [this] { startTask(load()); });
    }
    // Comes last, when the members are set and the handlers bound.
    startTask(startUp());
}

PinnedMessagesNotifier::~PinnedMessagesNotifier()
{
    // Invalidated first, so that a coroutine resuming later returns before it touches a member.
    // The timer and the bindings hold lambdas that capture this and must go as well.
    m_alive.invalidate();
    m_fallback.cancel();
    m_reconnect.cancel();
    m_events.dispose(false);
}

void PinnedMessagesNotifier::startTask(QCoro::Task<> task)
{
    startDetached(pinnedTaskHolding(m_repository, std::move(task)));
}

// Serves both the cached page and a sync result. It replaces the whole list and goes back to page
// 1, but leaves isLoadingMore and the errors to the caller.
void PinnedMessagesNotifier::applyCachedPage(const PinnedMessagesPage &page)
{
    PinnedMessagesState s = state();
    s.messages = page.messages;
    s.total = page.total;
    s.meta = cachedPinnedMeta(page.total);
    s.isLoading = false;
    setState(std::move(s));
}

QCoro::Task<> PinnedMessagesNotifier::startUp()
{
    const AliveToken alive = m_alive.token();
    const quint64 generation = m_generation;
    auto reading = m_repository->getCachedPinnedMessages(m_slug, m_viewerId);
    const std::optional<PinnedMessagesPage> cached = co_await std::move(reading);
    if (!alive)
        co_return;
    std::optional<PinnedMessagesPage> kept;
    // A load begun while the cache was being read, say by a pin event, has raised m_generation;
    // the older cached page must not cover its result.
    if (cached && generation == m_generation) {
        applyCachedPage(*cached);
        kept = cached;
    }
    // The cache counts as complete when it holds as many messages as one page can: with a total of
    // 3, two cached messages are too few and lead to a load.
    const bool complete =
        kept && state().messages.size() >= std::min<qint64>(state().total, kCachedPageSize);
    if (complete && kept->cursor) {
        auto checking = requestCheck(*kept->cursor);
        co_await std::move(checking);
        co_return;
    }
    auto loading = load();
    co_await std::move(loading);
}

// A successful send changes no state here. The answer arrives through applySocketCheckResult,
// which stops the timer; if the wait runs out first, the timer asks over HTTP with the same
// cursor. Cancelling at the start replaces a wait left from an earlier check.
QCoro::Task<> PinnedMessagesNotifier::requestCheck(QString cursor)
{
    m_fallback.cancel();
    const AliveToken alive = m_alive.token();
    auto whispering =
        m_repository->sendPinnedListCheck(m_slug, cursor, m_viewerId.value_or(QString()));
    const Result<bool> sent = co_await std::move(whispering);
    if (!alive)
        co_return;
    if (sent.isFailure()) {
        auto checking = httpCheck(std::move(cursor));
        co_await std::move(checking);
        co_return;
    }
    m_fallback =
        m_clock.startTimer(kCheckAnswerWait, [this, cursor] { startTask(httpCheck(cursor)); });
}

QCoro::Task<> PinnedMessagesNotifier::httpCheck(QString cursor)
{
    m_fallback.cancel();
    const AliveToken alive = m_alive.token();
    auto checking = m_repository->checkPinnedMessages(m_slug, cursor);
    const Result<PinnedMessagesCheckResult> answer = co_await std::move(checking);
    if (!alive)
        co_return;
    // Without an answer it is unknown whether the list is current, so it is loaded in full.
    if (answer.isFailure()) {
        auto loading = load();
        co_await std::move(loading);
        co_return;
    }
    auto applying = applyCheck(*answer.data(), cursor);
    co_await std::move(applying);
}

QCoro::Task<> PinnedMessagesNotifier::applySocketCheckResult(PinnedMessagesCheckResult result)
{
    m_fallback.cancel();
    const AliveToken alive = m_alive.token();
    // The socket answer brings no starting cursor, so the stored one is read to compare against.
    auto reading = m_repository->getPinnedMessagesCursor(m_slug);
    const std::optional<QString> cursor = co_await std::move(reading);
    if (!alive)
        co_return;
    auto applying = applyCheck(std::move(result), cursor);
    co_await std::move(applying);
}

QCoro::Task<> PinnedMessagesNotifier::applyCheck(PinnedMessagesCheckResult result,
                                                 std::optional<QString> cursor)
{
    if (!result.hasChangesSince(cursor))
        co_return;
    const AliveToken alive = m_alive.token();
    // A sync needs a point to start from; without one, or after a reset, page one is loaded and
    // the new cursor stored if that succeeds.
    if (!cursor || result.reset) {
        auto loading = load(result.latestUpdatedAt);
        co_await std::move(loading);
        co_return;
    }
    const quint64 generation = ++m_generation;
    auto syncing = m_repository->syncPinnedMessages(m_slug, *cursor, std::nullopt, m_viewerId);
    const Result<std::optional<PinnedMessagesPage>> answer = co_await std::move(syncing);
    if (!alive || generation != m_generation)
        co_return;
    // A successful answer may still hold no page; that too falls back to the full load.
    if (answer.isFailure() || !*answer.data()) {
        auto loading = load(result.latestUpdatedAt);
        co_await std::move(loading);
        co_return;
    }
    m_removedSinceLoad = 0;
    applyCachedPage(**answer.data());
    // Raising m_generation made a pending loadMore return without clearing its own flag, so
    // isLoadingMore is cleared here; otherwise it would stay set.
    PinnedMessagesState s = state();
    s.isLoadingMore = false;
    s.error.reset();
    s.loadMoreError.reset();
    setState(std::move(s));
    // Stored only after the page has been applied, so a sync that fails does not move the cursor
    // past changes not yet shown.
    auto saving = m_repository->savePinnedMessagesCursor(m_slug, result.latestUpdatedAt);
    co_await std::move(saving);
}

// Fetches page one while the current messages stay visible, and also after a failure, which only
// sets the error. The cursor is stored only on success: a failed load leaves the old one, so the
// next check still finds the change.
QCoro::Task<> PinnedMessagesNotifier::load(std::optional<QString> cursorOnSuccess)
{
    const AliveToken alive = m_alive.token();
    const quint64 generation = ++m_generation;
    PinnedMessagesState loading = state();
    loading.isLoading = true;
    loading.isLoadingMore = false;
    loading.error.reset();
    loading.loadMoreError.reset();
    setState(std::move(loading));
    auto fetching = m_repository->getPinnedMessages(1, m_slug);
    const Result<PaginatedMessages> answer = co_await std::move(fetching);
    if (!alive || generation != m_generation)
        co_return;
    // State is read again after the await, since events may have altered it in the meantime.
    PinnedMessagesState s = state();
    s.isLoading = false;
    if (const Failure *failure = answer.failure()) {
        s.error = failure->message;
        setState(std::move(s));
        co_return;
    }
    m_removedSinceLoad = 0;
    s.messages = answer.data()->messages;
    s.meta = answer.data()->meta;
    s.total = answer.data()->meta.total;
    setState(std::move(s));
    if (cursorOnSuccess) {
        auto saving = m_repository->savePinnedMessagesCursor(m_slug, cursorOnSuccess);
        co_await std::move(saving);
    }
}

QCoro::Task<> PinnedMessagesNotifier::loadMore()
{
    if (!state().canLoadMore())
        co_return;
    const AliveToken alive = m_alive.token();
    const quint64 generation = ++m_generation;
    // A snapshot, because more messages may be removed while the page is on its way.
    const int removed = m_removedSinceLoad;
    // Local removals moved the service's pages back: the same page again.
    const int page = int(state().meta.currentPage) + (removed > 0 ? 0 : 1);
    PinnedMessagesState loading = state();
    loading.isLoadingMore = true;
    loading.loadMoreError.reset();
    setState(std::move(loading));
    auto fetching = m_repository->getPinnedMessages(page, m_slug);
    const Result<PaginatedMessages> answer = co_await std::move(fetching);
    if (!alive || generation != m_generation)
        co_return;
    PinnedMessagesState s = state();
    s.isLoadingMore = false;
    if (const Failure *failure = answer.failure()) {
        devLog(lcChatRoom(), kPinnedNotifierName,
               u"page %1 failed: "_s.arg(page) + failureLogText(*failure));
        s.loadMoreError = failure->message;
        setState(std::move(s));
        co_return;
    }
    // Takes off only the removals this request allowed for. With one before and one during the
    // fetch, 1 remains and the next call repeats a page again. A failed fetch returns earlier and
    // keeps the full count for the retry.
    m_removedSinceLoad -= removed;
    for (const ChatMessage &m : answer.data()->messages) {
        // A repeated page overlaps what is already loaded, so known ids are skipped.
        const bool known = std::any_of(s.messages.cbegin(), s.messages.cend(),
                                       [&](const ChatMessage &k) { return k.id == m.id; });
        if (!known)
            s.messages.append(m);
    }
    s.meta = answer.data()->meta;
    s.total = answer.data()->meta.total;
    setState(std::move(s));
}

QCoro::Task<> PinnedMessagesNotifier::retryLoadMore()
{
    PinnedMessagesState s = state();
    // Cleared before loadMore, so that canLoadMore judges a state without the old error.
    s.loadMoreError.reset();
    setState(std::move(s));
    auto loading = loadMore();
    co_await std::move(loading);
}

// The list changes only once the service has agreed, and then takes the service's copy of the
// message. If a reload has already brought the message in, neither list nor total is touched, so
// it is not counted twice; the callback still runs. False can also mean that the notifier went
// away while waiting.
QCoro::Task<bool> PinnedMessagesNotifier::pin(ChatMessage message)
{
    const AliveToken alive = m_alive.token();
    auto pinning = m_repository->pinMessage(message.id, m_slug);
    const Result<ChatMessage> answer = co_await std::move(pinning);
    if (!alive)
        co_return false;
    PinnedMessagesState s = state();
    if (const Failure *failure = answer.failure()) {
        s.error = failure->message;
        setState(std::move(s));
        co_return false;
    }
    const bool loaded = std::any_of(s.messages.cbegin(), s.messages.cend(),
                                    [&](const ChatMessage &m) { return m.id == message.id; });
    if (!loaded) {
        s.messages.prepend(*answer.data());
        ++s.total;
        s.error.reset();
        setState(std::move(s));
    }
    if (m_onOwnPinChange)
        m_onOwnPinChange(message.id, true);
    co_return true;
}

QCoro::Task<bool> PinnedMessagesNotifier::unpin(QString messageId)
{
    const AliveToken alive = m_alive.token();
    auto unpinning = m_repository->unpinMessage(messageId, m_slug);
    const Result<ChatMessage> answer = co_await std::move(unpinning);
    if (!alive)
        co_return false;
    if (const Failure *failure = answer.failure()) {
        PinnedMessagesState s = state();
        s.error = failure->message;
        setState(std::move(s));
        co_return false;
    }
    const bool loaded = std::any_of(state().messages.cbegin(), state().messages.cend(),
                                    [&](const ChatMessage &m) { return m.id == messageId; });
    // A message outside the loaded pages lowers only the total; m_removedSinceLoad stays, as
    // nothing left the loaded list.
    if (loaded) {
        removeLocally(messageId);
    } else {
        PinnedMessagesState s = state();
        s.total = std::max<qint64>(0, s.total - 1);
        s.error.reset();
        setState(std::move(s));
    }
    if (m_onOwnPinChange)
        m_onOwnPinChange(messageId, false);
    co_return true;
}

// Lowers the total and raises the removal count without checking that the id is present, so
// callers make sure of that first. If the last loaded message goes while the total says more
// exist, such as an empty list with 2 left, page one is loaded again.
void PinnedMessagesNotifier::removeLocally(const QString &messageId)
{
    ++m_removedSinceLoad;
    PinnedMessagesState s = state();
    s.messages.removeIf([&](const ChatMessage &m) { return m.id == messageId; });
    s.total = std::max<qint64>(0, s.total - 1);
    s.error.reset();
    const bool emptied = s.messages.isEmpty() && s.total > 0;
    setState(std::move(s));
    if (emptied)
        startTask(load());
}

void PinnedMessagesNotifier::handleRoomEvent(const QString &event, const QJsonValue &payload)
{
    // Pins and unpins reload the list whether or not the message is loaded; the other events
    // matter only for a loaded one.
    if (event == u"MessagePinned" || event == u"MessageUnpinned") {
        startTask(load());
        return;
    }
    const std::optional<QString> id = socketMessageId(payload, u"PinnedMessage"_s);
    if (!id)
        return;
    const bool loaded = std::any_of(state().messages.cbegin(), state().messages.cend(),
                                    [&](const ChatMessage &m) { return m.id == *id; });
    if (!loaded)
        return;
    if (event == u"MessageModified") {
        startTask(refreshModified(*id));
    } else if (event == u"MessageDeleted") {
        removeLocally(*id);
        // The cached copy goes too, or the next start could show the deleted message again.
        startTask(m_repository->removeCachedPinnedMessage(m_slug, *id));
    }
}

// The message is looked up again by id after the await, since the list may have been replaced or
// the message removed meanwhile; then nothing is set. A failure is only logged and the old content
// stays.
QCoro::Task<> PinnedMessagesNotifier::refreshModified(QString messageId)
{
    const AliveToken alive = m_alive.token();
    auto fetching = m_repository->getMessageDetail(messageId, m_slug);
    const Result<ChatMessage> answer = co_await std::move(fetching);
    if (!alive)
        co_return;
    if (const Failure *failure = answer.failure()) {
        devLog(lcChatRoom(), kPinnedNotifierName,
               u"failed to refresh modified "_s + messageId + u": "_s + failureLogText(*failure));
        co_return;
    }
    PinnedMessagesState s = state();
    bool changed = false;
    for (ChatMessage &m : s.messages) {
        if (m.id == messageId) {
            m = *answer.data();
            changed = true;
        }
    }
    if (changed)
        setState(std::move(s));
}

const NotifierProvider<PinnedMessagesNotifier>::family<QString> pinnedMessagesProvider{
    [](Ref &ref, const QString &slug) {
        PinnedMessagesNotifier::Options options;
        options.repository = ref.watch(messageRepositoryProvider);
        options.reverb = ref.watch(reverbServiceProvider);
        options.slug = slug;
        options.viewerId = ref.watch(roomViewerProvider).id;
        ProviderContainer *container = &ref.container();
        options.onOwnPinChange = [container, slug](const QString &messageId, bool isPinned) {
            // Only a room already made follows; none is made for it.
            if (container->exists(messageListProvider(slug)))
                container->read(messageListProvider(slug).notifier())
                    .events()
                    .applyOwnPinChange(messageId, isPinned);
        };
        options.clock = &ref.clock();
        auto notifier = std::make_unique<PinnedMessagesNotifier>(std::move(options));
        PinnedMessagesNotifier *pinned = notifier.get();
        // Answers for different rooms come through this one provider, so those with another slug
        // are passed over. The plain pointer is taken beforehand because ownership leaves with the
        // return.
        ref.listen(pinnedMessagesSocketCheckResultProvider,
                   [pinned, slug](const std::optional<SlugCheckAnswer> &answer) {
                       if (!answer || answer->slug != slug)
                           return;
                       PinnedMessagesCheckResult result;
                       result.latestUpdatedAt = answer->result.latestUpdatedAtText;
                       result.reset = answer->result.reset;
                       result.needToSync = answer->result.needToSync;
                       startDetached(pinned->applySocketCheckResult(result));
                   });
        return notifier;
    },
    {.autoDispose = true, .name = "pinnedMessagesProvider"}};

} // namespace tavrin
