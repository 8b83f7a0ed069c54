#pragma once

#include "l10n/app_localizations.h"

#include <QColor>
#include <QLabel>
#include <QWidget>

namespace tavrin {

/// Gives a label the theme colour it is drawn in.
inline void tintAuthLabel(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace tavrin
