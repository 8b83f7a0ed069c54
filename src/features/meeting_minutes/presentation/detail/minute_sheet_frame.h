#pragma once

#include "shared/controls/common_button.h"

#include <QFont>
#include <QString>

#include <QCoroTask>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace tavrin {

class ComposerCloseGuard;

/// What every side sheet of a minute's detail starts with: the surface, the
/// page's margins, and a header of a one-line title and the close cross.
struct MinuteSheetFrame {
    QVBoxLayout *outer;
    QLabel *title;
    CommonButton *close;
};

/// Builds the frame into `sheet`; the title is named `name` + "Title" and
/// the cross `name` + "Close".
[[nodiscard]] MinuteSheetFrame buildMinuteSheetFrame(QWidget *sheet, const QString &name,
                                                     ButtonAction close);

/// Paints `sheet` on the theme's surface and sets its title in the sheets'
/// title font.
void paintMinuteSheet(QWidget *sheet, QLabel *title, const QString &text,
                      QFont::Weight weight = QFont::DemiBold);

/// Closes the route `sheet` is shown in, if any.
void popMinuteSheet(QWidget *sheet);

/// Pushes `sheet` from the right, `desktopShare` of a desktop window wide
/// (else the window's width) and as high as the window; `guard`, when given,
/// then watches the window's close too. Completes when the sheet closes.
QCoro::Task<> showMinuteSideSheet(QWidget *sheet, QWidget *context, double desktopShare,
                                  ComposerCloseGuard *guard = nullptr);

} // namespace tavrin
