#pragma once

#include "shared/controls/common_button.h"
#include "shared/feedback/app_toast.h"
#include "shared/theme/text_style.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>

#include <QCoroTask>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QScrollArea;
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class AppTheme;
class AppLocalizations;

/// Opens `sheet` at the right edge of the window of `context`: `desktopFraction`
/// of the window's width on a desktop-sized window, the whole width otherwise,
/// corner radius 5. Completes when the sheet closes.
[[nodiscard]] QCoro::Task<std::optional<QVariant>>
showWindowSideSheet(QWidget *sheet, QWidget *context, qreal desktopFraction = 0.3);
/// The same, not waited for.
void openWindowSideSheet(QWidget *sheet, QWidget *context, qreal desktopFraction = 0.3);
/// Closes the route `widget` lies in (a sheet or a page).
void closeRouteOf(QWidget *widget);

/// A colour the theme gives (a role of the colour set).
using ThemeColorOf = std::function<QColor(const AppTheme &)>;

/// Keeps `label` in one role of the type scale and one theme colour, the text
/// scale included, across theme changes.
void bindLabelStyle(QLabel *label, TextStyle style, ThemeColorOf color);

/// A borderless vertical scroll area over `content` that lets its parent's
/// themed background show through.
[[nodiscard]] QScrollArea *themedScrollArea(QWidget *content, QWidget *parent = nullptr);

/// Runs `apply` with the texts in effect for `owner` now and after every
/// change of language while `owner` lives.
void bindTexts(QWidget *owner, std::function<void(const AppLocalizations &)> apply);
/// The toast of a failure: its message through the error table.
void showErrorToast(QWidget *context, const QString &message);

/// The toast looks of a saved change and of a failure.
[[nodiscard]] AppToast::Options successToast();
[[nodiscard]] AppToast::Options errorToast();
/// A filled kit button of this height (and width, else as wide as it needs).
[[nodiscard]] CommonButton::Options settingsButton(int height, std::optional<int> width = {});
/// Shows the saved-change toast with `text`.
void showSuccessToast(const QString &text);

} // namespace tavrin
