#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace tavrin {

/// Paints a menu or picker icon: the bundled SVG when there is one, else a
/// drawn form of the icons the menus and pickers use (check, three dots,
/// chevrons, calendar, clock and the filled cancel circle).
void paintPickerIcon(QPainter &painter, const QRectF &box, const QString &path,
                     const QColor &color);

} // namespace tavrin
