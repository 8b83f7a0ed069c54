#pragma once

#include <QObject>

#include <functional>

QT_BEGIN_NAMESPACE
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

/// The repeating 0 → 1 clock of an animated view, owned by `owner`; `onTick`
/// gets every value. Start it when the view is shown (startLoopClock) and
/// stop it when hidden.
[[nodiscard]] QVariantAnimation *makeLoopClock(QObject *owner, int periodMs,
                                               std::function<void(qreal)> onTick);
/// Starts the clock unless motion is off (then the view stands still).
void startLoopClock(QVariantAnimation *clock);

} // namespace tavrin
