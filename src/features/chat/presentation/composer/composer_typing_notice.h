#pragma once

#include "core/time/timer_handle.h"

#include <chrono>
#include <functional>

namespace tavrin {

class Clock;

/// Tells the other members that the user is typing: at most once every 4 s
/// while text is being written, and one stop when a message goes out, the
/// conversation changes or the composer closes (only after an announcement).
/// UI thread.
class ComposerTypingNotice final {
public:
    static constexpr std::chrono::seconds kTypingNoticeInterval{4};
    /// Sends one notice; `typing` false is the stop.
    using Send = std::function<void(bool typing)>;

    ComposerTypingNotice(Clock &clock, Send send);

    /// After every change of the input.
    void inputChanged(bool hasText);
    void stop();
    [[nodiscard]] bool isAnnounced() const { return m_announced; }

private:
    Clock &m_clock;
    Send m_send;
    TimerHandle m_interval;
    bool m_announced = false;
};

} // namespace tavrin
