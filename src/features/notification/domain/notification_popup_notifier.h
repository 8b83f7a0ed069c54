#pragma once

#include "core/state/state_notifier.h"
#include "features/notification/domain/notification_item.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace tavrin {

class Clock;

/// The one live notification shown as a pop-up card: a newer one replaces
/// it, nothing queues and no timer hides it. Each shown notification asks for
/// the sound, which plays at most once every two seconds however many come.
/// UI thread.
class NotificationPopupNotifier final : public StateNotifier<std::optional<NotificationItem>> {
public:
    /// The least time between two sounds (1,999,999 µs is too little).
    static constexpr std::chrono::microseconds kSoundGap{2'000'000};

    using MarkRead = std::function<QCoro::Task<>(QString id)>;

    /// `clock` must outlive the notifier.
    NotificationPopupNotifier(MarkRead markRead, std::function<void()> playSound, Clock &clock);
    ~NotificationPopupNotifier() override;

    /// Shows `item` unless its id is empty or already shown.
    void push(const NotificationItem &item);
    /// Hides the pop-up when it shows `id`, then marks `id` read either way.
    [[nodiscard]] QCoro::Task<> dismissAndMarkRead(QString id);
    void clear();
    /// While off, push does nothing.
    void setEnabled(bool enabled) { m_enabled = enabled; }

private:
    void playSoundThrottled();

    MarkRead m_markRead;
    std::function<void()> m_playSound;
    Clock &m_clock;
    bool m_enabled = true;
    std::optional<std::chrono::microseconds> m_lastSound;
};

} // namespace tavrin
