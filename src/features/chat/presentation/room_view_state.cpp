/*
 * Holds the view state of one conversation's page: which messages are selected, where its list is
 * scrolled and whether it is in view. Each notifier method copies the current state, changes one
 * part and sets it back, so the other parts survive. The providers at the end key all of this by
 * conversation, and selection and scroll state are disposed automatically.
 */
#include "features/chat/presentation/room_view_state.h"

#include "core/lifecycle/app_resumed_provider.h"
#include "core/time/clock.h"
#include "features/chat/presentation/room_providers.h"

namespace tavrin {

void MessageSelectionNotifier::start(const QString &messageId)
{
    setState(MessageSelectionState{true, {messageId}, false});
}

void MessageSelectionNotifier::toggle(const QString &messageId)
{
    MessageSelectionState s = state();
    // remove() tells whether the id was there, so one call both tests and takes it out.
    if (!s.ids.remove(messageId))
        s.ids.insert(messageId);
    if (s.ids.isEmpty()) {
        // A fresh state also drops isBusy.
        setState(MessageSelectionState{});
        return;
    }
    s.isActive = true;
    setState(std::move(s));
}

void MessageSelectionNotifier::clear()
{
    setState(MessageSelectionState{});
}

void MessageSelectionNotifier::setBusy(bool busy)
{
    // A bulk action that ends after clear() thus cannot alter the cleared state.
    if (!state().isActive)
        return;
    MessageSelectionState s = state();
    s.isBusy = busy;
    setState(std::move(s));
}

ChatScrollNotifier::ChatScrollNotifier(Clock &clock)
    : StateNotifier<ChatScrollState>(ChatScrollState{})
    , m_clock(clock)
{
}

void ChatScrollNotifier::setAtBottom(bool atBottom)
{
    ChatScrollState s = state();
    s.isAtBottom = atBottom;
    setState(std::move(s));
}

void ChatScrollNotifier::setTopVisibleDay(Instant day)
{
    ChatScrollState s = state();
    s.topVisibleDay = day;
    setState(std::move(s));
}

void ChatScrollNotifier::revealFloatingDay()
{
    // Replaces the earlier timer: calls at 0 and 1000 ms hide the pill at 2500 ms.
    m_hideTimer = m_clock.startTimer(kFloatingDayLinger, [this] {
        ChatScrollState s = state();
        s.isFloatingDayVisible = false;
        setState(std::move(s));
    });
    ChatScrollState s = state();
    s.isFloatingDayVisible = true;
    setState(std::move(s));
}

const NotifierProvider<MessageSelectionNotifier>::family<QString> messageSelectionProvider{
    [](Ref &, const QString &) { return std::make_unique<MessageSelectionNotifier>(); },
    {.autoDispose = true, .name = "messageSelectionProvider"}};

const NotifierProvider<ChatScrollNotifier>::family<QString> chatScrollProvider{
    [](Ref &ref, const QString &) { return std::make_unique<ChatScrollNotifier>(ref.clock()); },
    {.autoDispose = true, .name = "chatScrollProvider"}};

const Provider<bool>::family<QString> chatVisibilityProvider{
    [](Ref &ref, const QString &slug) {
        // While the first watch is false, the second is not evaluated.
        return ref.watch(appResumedProvider) && ref.watch(activeConversationProvider) == slug;
    },
    {.name = "chatVisibilityProvider"}};

} // namespace tavrin
