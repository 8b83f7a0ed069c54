/*
 * Recolours a widget by copying its palette, changing one role and setting the copy back, since
 * palette() itself is read-only.
 */
#include "shared/theme/palette_colours.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace tavrin {

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void fillBackground(QWidget *widget, const QColor &colour)
{
    // Without this a plain child widget does not paint its window colour.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

} // namespace tavrin
