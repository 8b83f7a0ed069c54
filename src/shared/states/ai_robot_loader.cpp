/*
 * Draws an avatar that rocks from side to side while it is shown. The loop clock feeds
 * setProgress, which stores the clock value and asks for a repaint; paintEvent then turns that
 * value into an angle through tiltAt. Showing the widget starts the clock and hiding it stops it.
 */
#include "shared/states/ai_robot_loader.h"

#include "shared/controls/common_svg.h"
#include "shared/states/loop_clock.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

AiRobotLoader::AiRobotLoader(int size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_clock(makeLoopClock(this, 2 * kSwingMs, [this](qreal t) { setProgress(t); }))
{
    setObjectName(u"aiRobotLoader"_s);
    setFixedSize(m_size, m_size);
}

AiRobotLoader::~AiRobotLoader() = default;

QWidget *AiRobotLoader::centered(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(QMargins());
    layout->addWidget(new AiRobotLoader(40, box), 0, Qt::AlignCenter);
    return box;
}

qreal AiRobotLoader::tiltAt(qreal t)
{
    // Forwards over the first half of the clock, backwards over the second.
    const qreal wrapped = t - std::floor(t);
    // A triangle wave: t = 0 gives leg 0 and −0.3 rad, 0.25 gives 0.5 and upright, 0.5 gives 1 and
    // +0.3, and 0.75 is upright again. Both ends meet, so the loop has no jump.
    const qreal leg = wrapped < 0.5 ? wrapped * 2 : 2 - wrapped * 2;
    const QEasingCurve ease(QEasingCurve::InOutCubic);
    return -kMaxTilt + 2 * kMaxTilt * ease.valueForProgress(leg);
}

void AiRobotLoader::setProgress(qreal t)
{
    m_t = t;
    update();
}

void AiRobotLoader::showEvent(QShowEvent *)
{
    startLoopClock(m_clock);
}

void AiRobotLoader::hideEvent(QHideEvent *)
{
    m_clock->stop();
}

void AiRobotLoader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Rock about the bottom centre; shrink a little so the corners stay in.
    p.translate(width() / 2.0, height());
    // The rotation must follow the translation, which puts the pivot at the bottom centre; the
    // picture is then drawn upwards from there, 32 px wide in a 40 px widget.
    p.rotate(qRadiansToDegrees(tilt()));
    const qreal side = m_size * 0.8;
    CommonSvg::paint(p, QRectF(-side / 2, -side, side, side),
                     u"assets/svgs/ai_avatar/default.svg"_s, std::nullopt);
}

} // namespace tavrin

#include "moc_ai_robot_loader.cpp"
