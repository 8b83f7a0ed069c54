#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

/// Where an anchored menu opens: below its trigger or above it, and whether it
/// is painted yet (a menu is laid out invisibly for one frame while it is
/// measured). All sizes are logical pixels.
struct AnchoredMenuPlacement {
    bool visible = true;
    /// None: below the trigger. A value: above it, with the menu's height.
    std::optional<qreal> aboveHeight;

    [[nodiscard]] static AnchoredMenuPlacement visibleBelow() { return {true, std::nullopt}; }
    [[nodiscard]] static AnchoredMenuPlacement hiddenBelow() { return {false, std::nullopt}; }
    [[nodiscard]] static AnchoredMenuPlacement visibleAbove(qreal height) { return {true, height}; }
    [[nodiscard]] bool isAbove() const { return aboveHeight.has_value(); }

    /// The below-or-above test on plain numbers. The menu turns upwards only
    /// when gap + menu height exceeds the space below the trigger and the
    /// space above is strictly larger than the space below; it is never
    /// clipped or shifted to fit the window. Absent sizes give visible below.
    [[nodiscard]] static AnchoredMenuPlacement
    decide(qreal triggerTop, std::optional<qreal> triggerHeight, std::optional<qreal> menuHeight,
           qreal windowHeight, qreal bottomInset, qreal gap);

    /// The same test for laid-out widgets: the trigger's top in its window,
    /// the window's height and the on-screen keyboard's inset. A missing or
    /// unsized widget gives visible below.
    [[nodiscard]] static AnchoredMenuPlacement measure(const QWidget *menu, const QWidget *trigger,
                                                       qreal gap);

    bool operator==(const AnchoredMenuPlacement &) const = default;
};

/// The top-left corner of an anchored menu of height `menuHeight` for a
/// trigger at `trigger` (same coordinates): below, the menu's top-left is the
/// trigger's bottom-left shifted by `offset`; above, its bottom edge lies
/// offset.y() above the trigger's top.
[[nodiscard]] QPoint anchoredMenuTopLeft(QRect trigger, int menuHeight, QPoint offset,
                                         const AnchoredMenuPlacement &placement);

/// Where a menu that always opens above its trigger goes in an overlay of
/// `overlay` size: right edge on the trigger's right edge, bottom edge 4
/// above the trigger's top, both clamped into the overlay (so near the top
/// the menu may cover its trigger).
[[nodiscard]] QPoint upwardMenuTopLeft(QSize overlay, QSize menu, QRect trigger);

} // namespace tavrin
