#pragma once

#include "core/time/timer_handle.h"

#include <QEasingCurve>
#include <QtGlobal>

#include <chrono>
#include <functional>

namespace tavrin {

class Clock;

/// A number eased from one value to another over a duration on an injectable
/// clock, so tests advance time instead of waiting. The value is read from
/// the clock whenever asked (a frame that runs late never holds it back);
/// `frame` runs every 16 ms while it moves and once at the end. A zero
/// duration lands at once. Destroying it stops it.
class ViewerTween final {
public:
    static constexpr std::chrono::milliseconds kFrame{16};

    /// `clock` must outlive the tween.
    ViewerTween(Clock &clock, std::function<void()> frame);

    /// Moves from `from` to `to`; a running move is replaced.
    void start(qreal from, qreal to, std::chrono::milliseconds duration, QEasingCurve curve);
    /// Stays at `value` (a running move stops, without a frame).
    void jump(qreal value);
    [[nodiscard]] qreal value() const;
    [[nodiscard]] qreal target() const { return m_to; }
    [[nodiscard]] bool isRunning() const { return m_timer.isActive(); }

    /// The curves the viewer's moves follow.
    [[nodiscard]] static QEasingCurve easeInOut();
    [[nodiscard]] static QEasingCurve easeOut();

private:
    void step();
    [[nodiscard]] qreal progress() const;

    Clock &m_clock;
    std::function<void()> m_frame;
    qreal m_from = 0;
    qreal m_to = 0;
    QEasingCurve m_curve;
    std::chrono::microseconds m_start{};
    std::chrono::milliseconds m_duration{};
    TimerHandle m_timer;
};

} // namespace tavrin
