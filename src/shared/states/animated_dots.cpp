/*
 * Paints three bullets whose colours pulse one after another. The loop clock, running between show
 * and hide, passes its value to setProgress, and paintEvent asks dotColor for each bullet's colour
 * at that value.
 */
#include "shared/states/animated_dots.h"

#include "shared/states/loop_clock.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/app_semantic_colors.h"
#include "shared/theme/theme_controller.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

} // namespace

AnimatedDots::AnimatedDots(qreal fontSize, int periodMs, QWidget *parent)
    : QWidget(parent)
    , m_fontSize(fontSize)
    , m_clock(makeLoopClock(this, periodMs, [this](qreal t) { setProgress(t); }))
{
    setObjectName(u"animatedDots"_s);
    setAttribute(Qt::WA_TranslucentBackground);
    // The colours are read while painting, so a repaint is enough to take up a new theme's.
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

AnimatedDots::~AnimatedDots() = default;

void AnimatedDots::setProgress(qreal t)
{
    m_t = t;
    update();
}

QColor AnimatedDots::dotColor(int index, qreal t, const QColor &hint)
{
    // Each dot lags the one before by a third. The added 1 keeps the phase from going negative:
    // dot 1 at t = 0 gives −1/3, wrapped to 2/3, so b is 1/3 and the colour lies two thirds of the
    // way to the brand.
    const qreal phase = std::fmod(std::fmod(t - index / 3.0, 1.0) + 1.0, 1.0);
    const qreal b = std::abs(2 * phase - 1);
    return lerpColor(hint, AppColors::brandLight(), 1 - b);
}

QSize AnimatedDots::sizeHint() const
{
    // Uses the same font and gap as paintEvent; change both together, or the dots no longer fit
    // the hint.
    const QFontMetricsF fm(theme().font(m_fontSize, QFont::Bold));
    return {qCeil(3 * (fm.horizontalAdvance(u"•"_s) + qreal(theme().spacing.xxs))),
            qCeil(fm.height())};
}

void AnimatedDots::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(t.font(m_fontSize, QFont::Bold));
    const qreal advance = p.fontMetrics().horizontalAdvance(u"•"_s) + qreal(theme().spacing.xxs);
    for (int i = 0; i < 3; ++i) {
        p.setPen(dotColor(i, m_t, t.hintColor));
        p.drawText(QPointF(i * advance, p.fontMetrics().ascent()), u"•"_s);
    }
}

void AnimatedDots::showEvent(QShowEvent *)
{
    startLoopClock(m_clock);
}

void AnimatedDots::hideEvent(QHideEvent *)
{
    m_clock->stop();
}

} // namespace tavrin

#include "moc_animated_dots.cpp"
