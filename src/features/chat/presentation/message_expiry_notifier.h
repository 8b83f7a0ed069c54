#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "core/time/timer_handle.h"
#include "features/chat/domain/expiring_message.h"
#include "features/chat/domain/message_changes_repository.h"
#include "features/chat/domain/message_expiry_clocks.h"

#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace tavrin {

class Clock;

/// The disappearing-message clocks of one conversation: each due clock fires
/// once (the message hidden at once, then deleted on the service), and one
/// timer aims at the earliest clock still running. UI thread.
class MessageExpiryNotifier final : public StateNotifier<MessageExpiryState> {
public:
    struct Options {
        std::shared_ptr<MessageExpiryClocks> clocks;
        std::shared_ptr<MessageChangesRepository> messages;
        QString slug;
        /// Shows a message as deleted in the conversation's room.
        std::function<void(const QString &)> onDeleted;
        /// Must outlive the notifier.
        Clock *clock = nullptr;
    };

    explicit MessageExpiryNotifier(Options options);
    ~MessageExpiryNotifier() override;

    /// Starts the clock of a message a recipient opened: true when it runs
    /// (also when it ran already), false when the service refused it or the
    /// device could not keep it. A disappearing image is shown only while
    /// this is true.
    [[nodiscard]] QCoro::Task<bool> start(QString messageId, qint64 windowSeconds);

private:
    [[nodiscard]] QCoro::Task<> hydrate();
    void sweep();
    [[nodiscard]] QCoro::Task<> fire(ExpiringMessage clock);
    void rearm(Instant now);

    std::shared_ptr<MessageExpiryClocks> m_clocks;
    std::shared_ptr<MessageChangesRepository> m_messages;
    QString m_slug;
    std::function<void(const QString &)> m_onDeleted;
    Clock &m_clock;
    QSet<QString> m_firing;
    /// Deletions the service refused: tried again when the room is reopened.
    QSet<QString> m_rejected;
    TimerHandle m_timer;
    AliveGuard m_alive;
};

/// One per conversation while a view shows its disappearing messages.
extern const NotifierProvider<MessageExpiryNotifier>::family<QString> messageExpiryNotifierProvider;

/// The renderers' shared countdown: the time, once a second while watched.
class ExpiryTickNotifier final : public StateNotifier<Instant> {
public:
    explicit ExpiryTickNotifier(Clock &clock);

private:
    Clock &m_clock;
    TimerHandle m_timer;
};
extern const NotifierProvider<ExpiryTickNotifier> expiryTickProvider;

} // namespace tavrin
