/*
 * Creates and starts the endless animation that serves the looping views as their clock.
 */
#include "shared/states/loop_clock.h"

#include "shared/theme/theme_controller.h"

#include <QVariantAnimation>

namespace tavrin {

QVariantAnimation *makeLoopClock(QObject *owner, int periodMs, std::function<void(qreal)> onTick)
{
    auto *clock = new QVariantAnimation(owner);
    clock->setStartValue(0.0);
    clock->setEndValue(1.0);
    clock->setDuration(periodMs);
    clock->setLoopCount(-1);
    // With the owner as context, the connection ends when the owner is destroyed.
    QObject::connect(clock, &QVariantAnimation::valueChanged, owner,
                     [onTick = std::move(onTick)](const QVariant &v) { onTick(v.toReal()); });
    return clock;
}

void startLoopClock(QVariantAnimation *clock)
{
    // Motion is checked only here, at the start.
    if (theme().motion.enabled)
        clock->start();
}

} // namespace tavrin
