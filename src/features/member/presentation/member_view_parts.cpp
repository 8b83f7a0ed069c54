/*
 * Holds the small building blocks the member screens share: labels, buttons, sheet title rows,
 * layout clearing, route closing and result notices. Most are plain functions that build a widget
 * and leave its placing to the caller. Closing goes through the Navigator found from a widget, so
 * a sheet or dialog needs no pointer to its own route. The providers at the end are the points
 * where other features plug in their pickers and forms.
 */
#include "features/member/presentation/member_view_parts.h"

#include "core/state/required_override.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/dialogs/common_info_dialog.h"
#include "shared/dialogs/dialog_route.h"
#include "shared/member_picker/company_member.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Built outside the coroutine: its frame holds no lambda of this file.
DialogRoute *memberInfoRoute(const QString &title, const QString &message, bool success)
{
    CommonInfoDialog::Options options;
    options.title = title;
    options.message = message;
    options.success = success;
    auto *dialog = new CommonInfoDialog(std::move(options));
    dialog->setObjectName(success ? u"memberSuccessDialog"_s : u"memberFailureDialog"_s);
    auto *route = new DialogRoute(dialog);
    // The button's action needs the route, which exists only after the dialog is built, so the
    // action is set last. The weak pointer makes a late press do nothing once the route is
    // deleted.
    QPointer<DialogRoute> guard(route);
    const auto close = [guard] {
        if (guard)
            if (Navigator *navigator = Navigator::of(guard))
                navigator->popRoute(guard);
    };
    dialog->confirmButton()->setAction(syncAction(close));
    return route;
}

} // namespace

namespace member_view {

QString resolvedError(const QWidget *widget, const QString &error)
{
    return AppLocalizationsExt::resolve_api_error(AppLocalizations::of(widget), error);
}

QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *shown = new QLabel(text, parent);
    shown->setFont(font);
    QPalette palette = shown->palette();
    // WindowText is the palette role a QLabel draws plain text with; the rest of the palette stays
    // as it was.
    palette.setColor(QPalette::WindowText, color);
    shown->setPalette(palette);
    return shown;
}

void clear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Hidden at once: the deletion waits for the event loop.
            widget->hide();
            // Deferred because a layout may be rebuilt from the handler of a button inside it, and
            // deleting that button at once would return into a dead object.
            widget->deleteLater();
        } else if (QLayout *inner = item->layout())
            clear(inner);
        // For a nested layout the item is the layout itself, so it must be emptied first;
        // otherwise its widgets would stay on the parent with nothing placing them. A spacer needs
        // only this delete.
        delete item;
    }
}

void closeRouteOf(QWidget *widget)
{
    // Names the route that holds the widget, so a dialog lying above it is not popped by mistake.
    if (Navigator *navigator = Navigator::of(widget))
        navigator->popRoute(navigator->routeOf(widget));
}

QCoro::Task<> showInfoDialog(QWidget *context, QString title, QString message, bool success)
{
    // Without a context or a navigator the task completes at once and nothing is shown, so a
    // caller waiting for it still goes on.
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        co_return;
    auto shown = navigator->pushModal(memberInfoRoute(title, message, success));
    co_await std::move(shown);
}

AppToast::Options errorToast()
{
    AppToast::Options options;
    options.isError = true;
    return options;
}

AppToast::Options successToast()
{
    AppToast::Options options;
    options.isSuccess = true;
    return options;
}

CommonButton *iconButton(const QString &icon, const QColor &color, int side,
                         std::function<void()> action, QWidget *parent)
{
    CommonButton::Options options;
    options.iconPath = icon;
    options.background = AppColors::transparent();
    options.foreground = color;
    options.width = side;
    options.height = side;
    return new CommonButton(options, syncAction(std::move(action)), parent);
}

QString orDash(const std::optional<QString> &text)
{
    // A text of blanks alone is not empty and is returned as it is.
    return text && !text->isEmpty() ? *text : u"-"_s;
}

QHBoxLayout *sheetHeader(QWidget *sheet, const QString &title, const QString &closeName)
{
    const AppTheme &t = theme();
    auto *header = new QHBoxLayout;
    QFont titleFont = t.font(t.text.titleMedium);
    titleFont.setBold(true);
    // The stretch of 1 gives the title the spare width and keeps the close button at the far edge.
    header->addWidget(label(title, titleFont, t.colors.primaryText, sheet), 1);
    CommonButton *close = iconButton(QStringLiteral("assets/svgs/cross_icon.svg"),
                                     t.colors.primaryText, 32, [sheet] { closeRouteOf(sheet); });
    // The returned layout has no parent yet: the caller must add it to the sheet's own layout.
    close->setObjectName(closeName);
    header->addWidget(close);
    return header;
}

QScrollArea *sheetScrollArea(QWidget *sheet)
{
    auto *scroll = new QScrollArea(sheet);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

} // namespace member_view

const Provider<MemberPositionPickerBuilder> memberPositionPickerProvider{
    mustBeOverridden<MemberPositionPickerBuilder>("memberPositionPickerProvider")};

const Provider<MemberRoleFormOpener> memberRoleFormOpenerProvider{
    mustBeOverridden<MemberRoleFormOpener>("memberRoleFormOpenerProvider")};

const Provider<MemberAiBehaviorsOpener> memberAiBehaviorsOpenerProvider{
    [](Ref &) { return MemberAiBehaviorsOpener(); }};

} // namespace tavrin
