/*
 * Draws a row of bars whose heights follow two summed sine waves. The loop clock passes its value
 * to setProgress while the view is shown, and bars() turns that value and the widget's size into
 * rectangles for the paint event. The painted phase and bar count are remembered, so that updates
 * which would change neither are not requested.
 */
#include "shared/states/live_recording_waveform.h"

#include "shared/states/loop_clock.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace tavrin {

LiveRecordingWaveform::LiveRecordingWaveform(int height, int barWidth, int barGap, QWidget *parent)
    : QWidget(parent)
    , m_barWidth(std::max(1, barWidth))
    , m_barGap(std::max(0, barGap))
    , m_clock(makeLoopClock(this, kPeriodMs, [this](qreal t) { setProgress(t); }))
{
    setFixedHeight(height);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

LiveRecordingWaveform::~LiveRecordingWaveform() = default;

QList<QRectF> LiveRecordingWaveform::bars(int width, int height, int barWidth, int barGap, qreal t)
{
    const int pitch = barWidth + barGap;
    // Only whole pitches count: a width of 100 with bars of 3 and gaps of 2 gives 20 bars. A pitch
    // of zero gives none.
    const int count = pitch > 0 ? width / pitch : 0;
    const qreal phase = t * 2 * std::numbers::pi;
    QList<QRectF> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const qreal s = (std::sin(0.45 * i + phase) + std::sin(0.18 * i + 0.6 * phase)) / 2;
        // Maps the mean of the sines, -1 to 1, to 20 to 100 % of the height: at height 40 the
        // values -1, 0 and 1 give 8, 24 and 40.
        const qreal h = ((s + 1) / 2) * 0.8 * height + 0.2 * height;
        out.append(QRectF(i * pitch, (height - h) / 2, barWidth, h));
    }
    return out;
}

int LiveRecordingWaveform::barCount() const
{
    return width() / (m_barWidth + m_barGap);
}

void LiveRecordingWaveform::setProgress(qreal t)
{
    m_t = t;
    // A repaint only when the phase or the number of bars changed.
    if (t == m_paintedPhase && barCount() == m_paintedBars)
        return;
    update();
}

QSize LiveRecordingWaveform::sizeHint() const
{
    return {100, height()};
}

void LiveRecordingWaveform::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const AppTheme &t = theme();
    painter.setBrush(t.isDark() ? t.scheme.onSurface : t.brandAccent());
    for (const QRectF &bar : bars(width(), height(), m_barWidth, m_barGap, m_t)) {
        QPainterPath path;
        path.addRoundedRect(bar, 1, 1);
        painter.drawPath(path);
    }
    // Both records start at -1, which no clock value or bar count equals, so the first update is
    // not skipped.
    m_paintedPhase = m_t;
    m_paintedBars = barCount();
}

void LiveRecordingWaveform::showEvent(QShowEvent *)
{
    startLoopClock(m_clock);
}

void LiveRecordingWaveform::hideEvent(QHideEvent *)
{
    m_clock->stop();
}

void LiveRecordingWaveform::resizeEvent(QResizeEvent *)
{
    // At a pitch of 5, growing from 100 to 104 still gives 20 bars and needs no request here.
    if (barCount() != m_paintedBars)
        update();
}

} // namespace tavrin

#include "moc_live_recording_waveform.cpp"
