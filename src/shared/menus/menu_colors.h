#pragma once

#include <QColor>
#include <QRect>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace tavrin {

class AppTheme;

/// Muted text (hints, empty states): the scheme's on-surface-variant, else
/// on-surface.
[[nodiscard]] QColor menuMutedTextColor(const AppTheme &theme);
/// The outline of menus and choosers: the brand blue in the light theme, the
/// scheme's outline in the dark one.
[[nodiscard]] QColor menuAccentOutlineColor(const AppTheme &theme);

/// The card of a menu or list: `fill` in a rounded rectangle with a border of
/// `borderWidth` in `border` (none when the width is 0), drawn inside `rect`.
void paintMenuCard(QPainter &painter, const QRect &rect, const QColor &fill, const QColor &border,
                   qreal borderWidth, qreal radius);

} // namespace tavrin
