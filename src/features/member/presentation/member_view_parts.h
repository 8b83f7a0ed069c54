#pragma once

#include "core/state/provider.h"
#include "shared/feedback/app_toast.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
class QLabel;
class QLayout;
class QScrollArea;
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class AppLocalizations;
class CommonButton;
class ProviderContainer;
struct CompanyMember;

namespace member_view {

/// An error key or the service's text as the user reads it.
[[nodiscard]] QString resolvedError(const QWidget *widget, const QString &error);
[[nodiscard]] QLabel *label(const QString &text, const QFont &font, const QColor &color,
                            QWidget *parent = nullptr);
/// Removes and deletes every item of `layout`.
void clear(QLayout *layout);
/// Closes the route (sheet, dialog, page) holding `widget`.
void closeRouteOf(QWidget *widget);
/// The success or failure notice with one "Ok" that closes it; completes
/// when it is gone.
[[nodiscard]] QCoro::Task<> showInfoDialog(QWidget *context, QString title, QString message,
                                           bool success);
[[nodiscard]] AppToast::Options errorToast();
[[nodiscard]] AppToast::Options successToast();
/// A square icon button drawn in `color` on no fill.
[[nodiscard]] CommonButton *iconButton(const QString &icon, const QColor &color, int side,
                                       std::function<void()> action, QWidget *parent = nullptr);
/// "-" for none or an empty text.
[[nodiscard]] QString orDash(const std::optional<QString> &text);
/// A member sheet's title row: the bold title and a close button (named
/// `closeName`) that closes the sheet's route.
[[nodiscard]] QHBoxLayout *sheetHeader(QWidget *sheet, const QString &title,
                                       const QString &closeName);
/// A frameless scroll area that shows the sheet's own ground.
[[nodiscard]] QScrollArea *sheetScrollArea(QWidget *sheet);

} // namespace member_view

/// The position picker of the member screens (the roles feature's type-ahead
/// over the company's role options), set by the program's composition.
struct MemberPositionPickerOptions {
    std::function<void(const QString &id, const QString &name)> onSelected;
    std::function<void()> onCleared;
    /// A name picked before; it counts as a pick.
    QString initialText;
    bool showLabel = false;
    std::optional<qreal> height;
};
using MemberPositionPickerBuilder =
    std::function<QWidget *(ProviderContainer &, MemberPositionPickerOptions, QWidget *parent)>;
extern const Provider<MemberPositionPickerBuilder> memberPositionPickerProvider;

/// Opens the role form to create a role (with "Skip"); completes when it closes.
using MemberRoleFormOpener = std::function<QCoro::Task<>(ProviderContainer &, QWidget *context)>;
extern const Provider<MemberRoleFormOpener> memberRoleFormOpenerProvider;

/// Opens the AI behaviours sheet for a member and runs the callback after a
/// save. Empty until that sheet is built: the action is then not offered.
using MemberAiBehaviorsOpener =
    std::function<QCoro::Task<>(QWidget *context, CompanyMember member, std::function<void()>)>;
extern const Provider<MemberAiBehaviorsOpener> memberAiBehaviorsOpenerProvider;

} // namespace tavrin
