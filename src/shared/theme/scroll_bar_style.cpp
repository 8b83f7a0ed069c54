/*
 * Styles a scroll bar through one style sheet that covers both orientations, so the caller need
 * not say which way the bar runs. The colours are written into the sheet as text, so it must be
 * applied again after a theme change.
 */
#include "shared/theme/scroll_bar_style.h"

#include "shared/theme/app_theme.h"

#include <QScrollBar>

namespace tavrin {

void applyThinScrollBar(QScrollBar *bar, const AppTheme &theme)
{
    // %1 and %2 each occur twice, and arg() replaces every occurrence. HexArgb writes #AARRGGBB,
    // which keeps the alpha that the default name() would drop. The zero-sized add-line and
    // sub-line parts remove the arrow buttons.
    bar->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{background:transparent;width:8px;margin:6px 2px 6px 0;}"
                       "QScrollBar::handle:vertical{background:%1;border-radius:3px;"
                       "min-height:24px;}"
                       "QScrollBar::handle:vertical:hover{background:%2;}"
                       "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
                       "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{"
                       "background:transparent;}"
                       "QScrollBar:horizontal{background:transparent;height:8px;"
                       "margin:0 6px 2px 6px;}"
                       "QScrollBar::handle:horizontal{background:%1;border-radius:3px;"
                       "min-width:24px;}"
                       "QScrollBar::handle:horizontal:hover{background:%2;}"
                       "QScrollBar::add-line:horizontal,QScrollBar::sub-line:horizontal{width:0;}"
                       "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{"
                       "background:transparent;}")
            .arg(theme.scheme.outline.name(QColor::HexArgb),
                 theme.scheme.onSurfaceVariant.name(QColor::HexArgb)));
}

} // namespace tavrin
