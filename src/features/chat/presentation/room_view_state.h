#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "core/state/state_provider.h"
#include "core/time/instant.h"
#include "core/time/timer_handle.h"
#include "features/chat/domain/chat_screen_state.h"

#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// The small view states the chat page, the composer and the bubbles share.

namespace tavrin {

class Clock;

struct MessageSelectionState {
    bool isActive = false;
    QSet<QString> ids;
    /// A bulk action on the selection is running.
    bool isBusy = false;

    bool operator==(const MessageSelectionState &) const = default;
};

/// The multi-select of one conversation's messages.
class MessageSelectionNotifier final : public StateNotifier<MessageSelectionState> {
public:
    MessageSelectionNotifier()
        : StateNotifier<MessageSelectionState>(MessageSelectionState{})
    {
    }
    /// Select mode with exactly this message.
    void start(const QString &messageId);
    /// The last id toggled off ends select mode; one toggled on starts it.
    void toggle(const QString &messageId);
    void clear();
    /// Only while select mode is on.
    void setBusy(bool busy);
};

struct ChatScrollState {
    bool isAtBottom = true;
    /// Local midnight of the topmost visible day.
    std::optional<Instant> topVisibleDay;
    bool isFloatingDayVisible = false;

    bool operator==(const ChatScrollState &) const = default;
};

/// The scroll facts of one conversation's list.
class ChatScrollNotifier final : public StateNotifier<ChatScrollState> {
public:
    static constexpr std::chrono::milliseconds kFloatingDayLinger{1500};

    explicit ChatScrollNotifier(Clock &clock);
    void setAtBottom(bool atBottom);
    void setTopVisibleDay(Instant day);
    /// Shows the day pill until 1.5 s after the last call.
    void revealFloatingDay();

private:
    Clock &m_clock;
    TimerHandle m_hideTimer;
};

extern const NotifierProvider<MessageSelectionNotifier>::family<QString> messageSelectionProvider;
extern const NotifierProvider<ChatScrollNotifier>::family<QString> chatScrollProvider;
/// True exactly while the window is in front and this conversation is open:
/// messages are marked seen only then.
extern const Provider<bool>::family<QString> chatVisibilityProvider;

inline const StateProvider<QSet<QString>> expandedMessageIdsProvider{
    [](Ref &) { return QSet<QString>(); }, {.name = "expandedMessageIdsProvider"}};
inline const StateProvider<std::optional<QString>> selectingMessageIdProvider{
    [](Ref &) { return std::optional<QString>(); }, {.name = "selectingMessageIdProvider"}};
inline const StateProvider<bool>::family<QString> chatJumpLoadingProvider{
    [](Ref &, const QString &) { return false; },
    {.autoDispose = true, .name = "chatJumpLoadingProvider"}};

} // namespace tavrin
