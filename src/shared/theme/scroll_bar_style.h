#pragma once

QT_BEGIN_NAMESPACE
class QScrollBar;
QT_END_NAMESPACE

namespace tavrin {

class AppTheme;

/// Gives a scroll bar the theme's slim look (an 8 px track with a rounded
/// handle in the outline colour), upright or across. The style sheet lives here, in the
/// theme, so that no view spells colours out.
void applyThinScrollBar(QScrollBar *bar, const AppTheme &theme);

} // namespace tavrin
