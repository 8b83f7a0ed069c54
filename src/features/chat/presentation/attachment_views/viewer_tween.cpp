/*
 * Eases a number by computing it from the clock on every read; the repeating timer only triggers
 * frames and never advances the value. `value()` and `step()` judge the end of a move by the same
 * `progress()`.
 */
#include "features/chat/presentation/attachment_views/viewer_tween.h"

#include "core/time/clock.h"

#include <QPointF>

#include <algorithm>

namespace tavrin {

ViewerTween::ViewerTween(Clock &clock, std::function<void()> frame)
    : m_clock(clock)
    , m_frame(std::move(frame))
{
}

void ViewerTween::start(qreal from, qreal to, std::chrono::milliseconds duration,
                        QEasingCurve curve)
{
    m_from = from;
    m_to = to;
    m_curve = std::move(curve);
    m_start = m_clock.monotonic();
    m_duration = duration;
    // Nothing to ease: the zeroed duration makes `progress()` 1, so the frame below already reads
    // `to`.
    if (duration.count() <= 0 || from == to) {
        m_timer.cancel();
        m_duration = {};
        if (m_frame)
            m_frame();
        return;
    }
    m_timer = m_clock.startRepeating(kFrame, [this] { step(); });
    if (m_frame)
        m_frame();
}

void ViewerTween::jump(qreal value)
{
    m_timer.cancel();
    m_from = value;
    m_to = value;
    m_duration = {};
}

qreal ViewerTween::progress() const
{
    if (m_duration.count() <= 0)
        return 1.0;
    const auto elapsed = m_clock.monotonic() - m_start;
    // Elapsed time is in microseconds, hence the 1000: 50,000 µs into a 200 ms move gives 50000 /
    // 200000 = 0.25.
    return std::clamp(qreal(elapsed.count()) / qreal(m_duration.count() * 1000), 0.0, 1.0);
}

qreal ViewerTween::value() const
{
    const qreal p = progress();
    // Returns the exact target without consulting the curve, also after `jump()`.
    if (p >= 1.0)
        return m_to;
    return m_from + (m_to - m_from) * m_curve.valueForProgress(p);
}

void ViewerTween::step()
{
    // Cancelled before the callback, since cancelling afterwards would stop the timer of a move
    // started there.
    if (progress() >= 1.0)
        m_timer.cancel();
    // The callback may start another move: nothing of this one is read after it.
    if (m_frame)
        m_frame();
}

QEasingCurve ViewerTween::easeInOut()
{
    // The common ease-in-out: cubic Bézier (0.42, 0) (0.58, 1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QEasingCurve ViewerTween::easeOut()
{
    // The common ease-out: cubic Bézier (0, 0) (0.58, 1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace tavrin
