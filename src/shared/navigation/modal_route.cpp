/*
 * Runs the life of an overlay route: fade in, dismissal and fade out. The navigator calls enter
 * and leave, both of which drive one progress value that subclasses use to place the panel and
 * paintEvent uses to dim the barrier. A dismissal only asks the navigator to pop.
 */
#include "shared/navigation/modal_route.h"

#include "shared/navigation/navigator.h"
#include "shared/theme/theme_controller.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace tavrin {

ModalRoute::ModalRoute(Transition transition, QWidget *parent)
    : QWidget(parent)
    , m_transition(std::move(transition))
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
}

ModalRoute::~ModalRoute() = default;

Navigator *ModalRoute::navigator() const
{
    return m_navigator;
}

void ModalRoute::close(std::optional<QVariant> result)
{
    if (m_navigator)
        m_navigator->popRoute(this, std::move(result));
}

void ModalRoute::enter(Navigator *navigator)
{
    m_navigator = navigator;
    animate(1.0, m_transition.enterCurve, {});
}

void ModalRoute::leave(std::function<void()> done)
{
    // Set before animating, so presses during the exit cannot dismiss again.
    m_leaving = true;
    animate(0.0, m_transition.exitCurve, std::move(done));
}

void ModalRoute::animate(qreal to, const QEasingCurve &curve, std::function<void()> done)
{
    // Deleting a running animation emits no finished signal, so its done callback is dropped.
    delete m_animation;
    m_animation = nullptr;
    const int duration = theme().motion.ms(m_transition.duration);
    if (duration <= 0) {
        m_progress = to;
        layoutPanel();
        update();
        if (done)
            done();
        return;
    }
    // Starting from the current value avoids a jump: leaving at 0.6 passes 0.3 when the curve
    // reaches 0.5.
    const qreal from = m_progress;
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(duration);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this, from, to, curve](const QVariant &v) {
                m_progress = from + (to - from) * curve.valueForProgress(v.toReal());
                layoutPanel();
                update();
            });
    connect(m_animation, &QVariantAnimation::finished, this, [done = std::move(done)] {
        if (done)
            done();
    });
    m_animation->start();
}

void ModalRoute::paintEvent(QPaintEvent *)
{
    QColor barrier = m_transition.barrier;
    // Curves may overshoot 1, so progress is clamped for the alpha only; the panel still gets the
    // overshoot.
    barrier.setAlphaF(float(barrier.alphaF() * qBound(0.0, m_progress, 1.0)));
    QPainter p(this);
    p.fillRect(rect(), barrier);
}

void ModalRoute::dismiss()
{
    if (!m_transition.barrierDismissible || m_leaving)
        return;
    // The guard replaces the pop, and the route stays until something calls close.
    if (m_popGuard) {
        m_popGuard();
        return;
    }
    close(std::nullopt);
}

void ModalRoute::setPopGuard(std::function<void()> onRefused)
{
    m_popGuard = std::move(onRefused);
}

void ModalRoute::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // Presses that the panel's children ignore arrive here too and must not dismiss.
    if (panel() && panel()->geometry().contains(event->position().toPoint()))
        return;
    dismiss();
}

void ModalRoute::resizeEvent(QResizeEvent *)
{
    // At rest no animation tick would place the panel again.
    layoutPanel();
}

} // namespace tavrin

#include "moc_modal_route.cpp"
