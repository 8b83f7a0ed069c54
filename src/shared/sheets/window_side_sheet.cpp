/*
 * Opens side sheets sized to their window, closes them, and supplies the helpers their contents
 * share. openWindowSideSheet starts showWindowSideSheet as a detached task and drops the result,
 * while closeRouteOf finds the route from a widget inside it. The label and text helpers register
 * callbacks with the theme and the localization scope, and the toast helpers pair a text with
 * preset options.
 */
#include "shared/sheets/window_side_sheet.h"

#include "core/async/detached_task.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "l10n/localization_scope.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QScrollArea>
#include <QWidget>

namespace tavrin {

QCoro::Task<std::optional<QVariant>> showWindowSideSheet(QWidget *sheet, QWidget *context,
                                                         qreal desktopFraction)
{
    // The width is worked out once, on opening: with the default fraction a 1600 px desktop window
    // gives a 480 px sheet.
    const int windowWidth = ScreenSizeUtil::getScreenWidth(context);
    const qreal width =
        ScreenSizeUtil::isDesktopSize(context) ? windowWidth * desktopFraction : qreal(windowWidth);
    return AppSideSheet::right(sheet, context, width, AppSideSheet::RightOptions{});
}

void openWindowSideSheet(QWidget *sheet, QWidget *context, qreal desktopFraction)
{
    // With no context there is no window to open in. The sheet was handed over by the caller, so
    // it is deleted here and must not be used after the call.
    if (!context) {
        delete sheet;
        return;
    }
    startDetached(showWindowSideSheet(sheet, context, desktopFraction), context,
                  [](const std::optional<QVariant> &) {});
}

void closeRouteOf(QWidget *widget)
{
    // Does nothing when the widget has no navigator or lies in none of its routes.
    Navigator *navigator = Navigator::of(widget);
    if (!navigator)
        return;
    if (QWidget *route = navigator->routeOf(widget))
        navigator->popRoute(route);
}

void bindLabelStyle(QLabel *label, TextStyle style, ThemeColorOf color)
{
    // The callback takes the label's current palette and replaces one role, so its other colours
    // survive a theme change.
    themeController().bind(label, [label, style, color](const AppTheme &t) {
        label->setFont(t.font(style));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color(t));
        label->setPalette(palette);
    });
}

QScrollArea *themedScrollArea(QWidget *content, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width; with the horizontal bar off, wider content could
    // not be scrolled into view by a bar.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(content);
    // setWidget turns the content's own fill on; the parent's shows instead.
    content->setAutoFillBackground(false);
    return area;
}

void bindTexts(QWidget *owner, std::function<void(const AppLocalizations &)> apply)
{
    // Without a scope there is nothing to follow, so the English texts are applied once and stay.
    if (LocalizationScope *scope = LocalizationScope::of(owner)) {
        scope->bind(owner, std::move(apply));
        return;
    }
    apply(AppLocalizations::forLanguageCode(u"en"));
}

AppToast::Options successToast()
{
    AppToast::Options options;
    options.isSuccess = true;
    return options;
}

AppToast::Options errorToast()
{
    AppToast::Options options;
    options.isError = true;
    return options;
}

CommonButton::Options settingsButton(int height, std::optional<int> width)
{
    CommonButton::Options options;
    options.height = height;
    options.width = width;
    return options;
}

void showSuccessToast(const QString &text)
{
    AppToast::show(text, successToast());
}

void showErrorToast(QWidget *context, const QString &message)
{
    // The message is resolved to its final text before the toast is shown, in the language in
    // effect for the context.
    const AppLocalizations &texts = AppLocalizations::of(context);
    AppToast::show(AppLocalizationsExt::resolve_api_error(texts, message), errorToast());
}

} // namespace tavrin
