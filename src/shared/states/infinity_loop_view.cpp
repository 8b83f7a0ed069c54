/*
 * Animates a bright stroke with a fading tail along a figure-eight track. A loop clock runs while
 * the view is shown and feeds setProgress, which stores the phase and asks for a repaint. The
 * paint event then hands that phase to paintFrame, a static method that needs no widget and can
 * draw the same frame on another painter.
 */
#include "shared/states/infinity_loop_view.h"

#include "shared/states/loop_clock.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The share of the lap the bright stroke covers, and the pieces it is drawn
// in (each a little fainter and thinner towards the tail).
constexpr qreal kInfinityTailShare = 0.32;
// Each piece covers 0.32 / 28, or about 1.1 %, of the lap.
constexpr int kInfinityTailPieces = 28;

/// A lemniscate of Bernoulli filling `box`, one lap from the centre.
QPainterPath infinityTrack(const QRectF &box, qreal inset)
{
    const QRectF r = box.adjusted(inset, inset, -inset, -inset);
    const qreal a = r.width() / 2;
    // The plain curve is about 0.71 × a high, so it is flattened only when the box is lower than
    // 0.72 × a. With a = 50 that limit is 36: a height of 100 gives 1, a height of 18 gives 0.5.
    const qreal squash = std::min(1.0, r.height() / (a * 0.72));
    QPainterPath path;
    constexpr int steps = 160;
    for (int i = 0; i <= steps; ++i) {
        // At s = 0 the point is the right-hand tip; the centre is crossed at a quarter and three
        // quarters of the range. The last step returns to the start and closes the track.
        const qreal s = 2 * std::numbers::pi * i / steps;
        const qreal d = 1 + std::sin(s) * std::sin(s);
        const QPointF p(r.center().x() + a * std::cos(s) / d,
                        r.center().y() + squash * a * std::sin(s) * std::cos(s) / d);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    return path;
}

} // namespace

InfinityLoopView::InfinityLoopView(QString asset, QSize size, QWidget *parent)
    : QWidget(parent)
    , m_dark(asset.endsWith(u"_dark.json"))
    , m_size(size)
    , m_clock(makeLoopClock(this, int(theme().motion.infinityLoop.count()),
                            [this](qreal t) { setProgress(t); }))
{
    setObjectName(u"infinityLoopView"_s);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

InfinityLoopView::~InfinityLoopView() = default;

void InfinityLoopView::setProgress(qreal t)
{
    m_t = t;
    update();
}

void InfinityLoopView::paintFrame(QPainter &painter, const QRectF &box, qreal t, bool dark)
{
    const qreal side = std::min(box.width(), box.height());
    // A tenth of the shorter side, but at least 1.5: a side of 40 gives 4, a side of 10 gives 1.5.
    // The same value insets the track, which keeps the round caps inside the box.
    const qreal width = std::max(1.5, side / 10);
    const QPainterPath track = infinityTrack(box, width);
    const QColor head = dark ? AppColors::brandDark() : AppColors::brandLight();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(
        QPen(AppColors::withAlpha(head, 0.18), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(track);
    // Runs from the tail to the head so that brighter pieces cover fainter ones. The first piece
    // has strength 1/28 and about 47 % of the width; the last has full strength and width.
    for (int i = kInfinityTailPieces; i > 0; --i) {
        const qreal from = t - kInfinityTailShare * i / kInfinityTailPieces;
        const qreal to = t - kInfinityTailShare * (i - 1) / kInfinityTailPieces;
        // Wraps the position into one lap, since pointAtPercent accepts only 0 to 1: -0.1 becomes
        // 0.9 when the tail reaches back past the start.
        const auto at = [&track](qreal u) { return track.pointAtPercent(u - std::floor(u)); };
        const qreal strength = 1.0 - qreal(i - 1) / kInfinityTailPieces;
        painter.setPen(QPen(AppColors::withAlpha(head, strength), width * (0.45 + 0.55 * strength),
                            Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(at(from), at(to));
    }
    painter.restore();
}

void InfinityLoopView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintFrame(p, QRectF(rect()), m_t, m_dark);
}

void InfinityLoopView::showEvent(QShowEvent *)
{
    startLoopClock(m_clock);
}

void InfinityLoopView::hideEvent(QHideEvent *)
{
    // The phase keeps its last value while hidden; starting a stopped animation begins again at 0.
    m_clock->stop();
}

} // namespace tavrin

#include "moc_infinity_loop_view.cpp"
