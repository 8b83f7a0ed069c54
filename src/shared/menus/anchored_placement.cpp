/*
 * Works out on which side of its trigger a menu opens and turns that decision into a top-left
 * corner. Apart from the widget and keyboard lookups in measure(), the rules are plain arithmetic
 * on sizes, so decide() can be called without any widget. The upward variant makes no such
 * decision and instead clamps its corner into the overlay.
 */
#include "shared/menus/anchored_placement.h"
#include "shared/theme/theme_controller.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

namespace tavrin {

namespace {

// The part of the window an on-screen keyboard covers (none on most desktops).
qreal keyboardInset(const QWidget *window)
{
    const QInputMethod *im = QGuiApplication::inputMethod();
    if (!im || !im->isVisible())
        return 0;
    const QRectF keys = im->keyboardRectangle();
    if (keys.isEmpty())
        return 0;
    // QRect::bottom() is top + height − 1, hence the + 1 below. A window from 0 to 800 with keys
    // starting at 500 has 300 covered; keys below the window give a negative value, which is
    // clamped to 0.
    const QRect frame(window->mapToGlobal(QPoint(0, 0)), window->size());
    const qreal covered = frame.bottom() + 1 - keys.top();
    return qBound<qreal>(0, covered, frame.height());
}

} // namespace

AnchoredMenuPlacement AnchoredMenuPlacement::decide(qreal triggerTop,
                                                    std::optional<qreal> triggerHeight,
                                                    std::optional<qreal> menuHeight,
                                                    qreal windowHeight, qreal bottomInset,
                                                    qreal gap)
{
    if (!triggerHeight || !menuHeight)
        return visibleBelow();
    // With a window of 600, no inset, a trigger at 500 that is 40 high, a gap of 4 and a menu of
    // 100, 60 is left below: 104 > 60 and 500 > 60, so the menu goes above.
    const qreal spaceBelow = windowHeight - bottomInset - triggerTop - *triggerHeight;
    // Both tests strict: a tie stays below.
    if (gap + *menuHeight > spaceBelow && triggerTop > spaceBelow)
        return visibleAbove(*menuHeight);
    return visibleBelow();
}

AnchoredMenuPlacement AnchoredMenuPlacement::measure(const QWidget *menu, const QWidget *trigger,
                                                     qreal gap)
{
    if (!menu || !trigger || menu->size().isEmpty() || trigger->size().isEmpty())
        return visibleBelow();
    // The trigger's top is taken relative to its own window, the same origin the window height is
    // measured from.
    const QWidget *window = trigger->window();
    const qreal top = trigger->mapTo(window, QPoint(0, 0)).y();
    return decide(top, trigger->height(), menu->height(), window->height(), keyboardInset(window),
                  gap);
}

QPoint anchoredMenuTopLeft(QRect trigger, int menuHeight, QPoint offset,
                           const AnchoredMenuPlacement &placement)
{
    if (placement.aboveHeight) {
        // The height h cancels out, so the bottom edge stays fixed even if the menu's height has
        // changed since it was measured: trigger top 500, offset 4, h 100 and menu height 80 give
        // 396 + 20 = 416, with the bottom at 496.
        const int h = qRound(*placement.aboveHeight);
        // The box of height h hangs above the trigger; the menu sits at its bottom.
        return {trigger.left() + offset.x(), trigger.top() - (h + offset.y()) + (h - menuHeight)};
    }
    return {trigger.left() + offset.x(), trigger.top() + trigger.height() + offset.y()};
}

QPoint upwardMenuTopLeft(QSize overlay, QSize menu, QRect trigger)
{
    // A menu larger than the overlay would make the limit negative; clamping it to 0 keeps the
    // bounds below in order, and such a menu starts at 0 and runs over the far edge.
    const int rightLimit = qBound(0, overlay.width() - menu.width(), overlay.width());
    const int bottomLimit = qBound(0, overlay.height() - menu.height(), overlay.height());
    const int x = qBound(0, trigger.left() + trigger.width() - menu.width(), rightLimit);
    const int y = qBound(0, trigger.top() - menu.height() - theme().spacing.xs, bottomLimit);
    return {x, y};
}

} // namespace tavrin
