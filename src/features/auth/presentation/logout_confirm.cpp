/*
 * Asks the user to confirm a sign-out and, on a yes, carries it out behind a progress route.
 * confirmAndLogout awaits showLogoutConfirm, which queries the unsaved work, builds the message
 * from it and picks a dialog or a bottom sheet by window size. Both forms end in an optional bool:
 * true logs out, false is the cancel or save button, and empty means closed without an answer.
 * Widgets can disappear while these coroutines are suspended, so the context is held in a QPointer
 * and checked before it is used again.
 */
#include "features/auth/presentation/logout_confirm.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/auth/presentation/auth_metrics.h"
#include "features/auth/presentation/auth_providers.h"
#include "features/auth/presentation/auth_view_texts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/dialogs/blocking_progress_route.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/modal_route.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {
const QString kLogoutIllustration = u"assets/svgs/logout_dialog_icon.svg"_s;
constexpr int kLogoutIllustrationSize = 250;
constexpr int kLogoutSheetIllustration = 200;
constexpr int kLogoutSheetButtonHeight = 50;
// The sheet gets the larger share, 0.7 against 0.55, when its message has to list unsaved work.
constexpr qreal kLogoutSheetShareWithWork = 0.7;
constexpr qreal kLogoutSheetSharePlain = 0.55;

/// The body of the narrow-window confirmation: the cross closes without an
/// answer, "Save recording first" answers false, "Logout" answers true.
class LogoutConfirmSheetBody final : public QWidget {
public:
    LogoutConfirmSheetBody(const AppLocalizations &l10n, const QString &message,
                           bool hasUnsavedRecording)
    {
        setObjectName(u"logoutConfirmSheet"_s);
        const AppTheme &t = theme();
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(theme().spacing.xl, theme().spacing.sm, theme().spacing.xl,
                                   theme().spacing.xl);
        column->setSpacing(authMetrics(theme()).formGap);
        auto *close =
            new IconTapButton(u"assets/svgs/cross_icon.svg"_s,
                              QSize(theme().iconSize.md, theme().iconSize.md), std::nullopt, this);
        close->setObjectName(u"logoutSheetClose"_s);
        connect(close, &QAbstractButton::clicked, this, [this] { answer(std::nullopt); });
        column->addWidget(close, 0, Qt::AlignRight);
        QLabel *title =
            kitLabel(l10n.authLogoutTitle(), theme().text.heading, t.colors.primaryText, this);
        title->setObjectName(u"logoutSheetTitle"_s);
        column->addWidget(title);
        QLabel *body = kitLabel(message, theme().text.bodyMedium, t.scheme.onSurfaceVariant, this);
        body->setObjectName(u"logoutSheetMessage"_s);
        column->addWidget(body);
        // This stretch and the equal one below the illustration share the spare height, which
        // keeps the picture centred between the message and the buttons.
        column->addStretch(1);
        column->addWidget(new CommonSvg(kLogoutIllustration,
                                        QSize(kLogoutSheetIllustration, kLogoutSheetIllustration),
                                        std::nullopt, this),
                          0, Qt::AlignHCenter);
        column->addStretch(1);
        // Without an unsaved recording the sheet offers just "Logout" and the cross, so it then
        // never answers false.
        if (hasUnsavedRecording) {
            CommonOutlinedButton::Options saveOptions;
            saveOptions.label = l10n.authSaveRecordingFirst();
            saveOptions.height = kLogoutSheetButtonHeight;
            auto *save = new CommonOutlinedButton(
                saveOptions, [this] { answer(false); }, this);
            save->setObjectName(u"logoutSheetSaveRecording"_s);
            save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            column->addWidget(save);
        }
        CommonButton::Options logoutOptions;
        logoutOptions.label = l10n.authLogoutAction();
        logoutOptions.height = kLogoutSheetButtonHeight;
        auto *logout = new CommonButton(logoutOptions, syncAction([this] { answer(true); }), this);
        logout->setObjectName(u"logoutSheetLogout"_s);
        logout->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(logout);
    }

private:
    // The body does not know its route, so it climbs the parent chain and closes the nearest
    // ModalRoute. If there is none above it, nothing happens.
    void answer(std::optional<bool> value)
    {
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            if (auto *route = qobject_cast<ModalRoute *>(w)) {
                // A false answer is wrapped in a QVariant so that it stays distinct from nullopt,
                // which closes the route with no result.
                route->close(value ? std::optional<QVariant>(*value) : std::nullopt);
                return;
            }
        }
    }
};
} // namespace

QString logoutConfirmMessage(const AppLocalizations &l10n, const LogoutUnsavedWork &work)
{
    if (!work.any())
        return l10n.authLogoutConfirmPlain();
    // With a transcript draft and unsent messages but no composer drafts, the result has three
    // lines: the introduction and two bullets, with no trailing line break.
    QStringList lines{l10n.authLogoutWillDelete()};
    const QString bullet = u"•  "_s;
    if (work.transcriptDraft)
        lines << bullet + l10n.authUnsavedRecording();
    if (work.outbox)
        lines << bullet + l10n.authUnsentMessages();
    if (work.composerDrafts)
        lines << bullet + l10n.authUnsentDrafts();
    return lines.join(u'\n');
}

QCoro::Task<bool> showLogoutConfirm(QWidget *context, ProviderContainer &container)
{
    // The widget may be deleted while the query is running. The QPointer then turns null and the
    // function ends without asking.
    QPointer<QWidget> view(context);
    // Held for the whole coroutine, because the draft may have to be offered through the same
    // source after the user has answered.
    std::shared_ptr<UnsavedWorkSource> source = container.read(unsavedWorkSourceProvider);
    const LogoutUnsavedWork work = co_await source->query();
    if (!view)
        co_return false;
    const AppLocalizations &l10n = AppLocalizations::of(view);
    const QString message = logoutConfirmMessage(l10n, work);
    std::optional<bool> answer;
    if (ScreenSizeUtil::isDesktopSize(view.data())) {
        ConfirmDialogOptions options;
        // The dialog has two buttons, so cancel doubles as the save choice when there is a
        // transcript draft. Its false answer is told apart further down by the same flag.
        options.cancelText =
            work.transcriptDraft ? l10n.authSaveRecordingFirst() : l10n.authLogoutCancel();
        options.icon = kLogoutIllustration;
        options.iconSize = kLogoutIllustrationSize;
        answer = co_await showCommonConfirmDialogOrNull(view, l10n.authLogoutTitle(), message,
                                                        l10n.authLogoutAction(), options);
    } else {
        AppSideSheet::BottomOptions options;
        options.heightFactor = work.any() ? kLogoutSheetShareWithWork : kLogoutSheetSharePlain;
        const std::optional<QVariant> closed = co_await AppSideSheet::bottom(
            new LogoutConfirmSheetBody(l10n, message, work.transcriptDraft), view, options);
        // A sheet closed without a result leaves the answer empty, and so does a value that cannot
        // be read as a bool.
        if (closed && closed->canConvert<bool>())
            answer = closed->toBool();
    }
    // An empty optional does not compare equal to false, so merely closing the question offers
    // nothing. The draft flag is needed as well, since a plain cancel on the desktop is also
    // false.
    if (answer == false && work.transcriptDraft)
        source->offerTranscriptDraft();
    // Both false and an empty answer come back as false; the caller cannot tell them apart and
    // does not need to.
    co_return answer.value_or(false);
}

QCoro::Task<bool> confirmAndLogout(QWidget *context, ProviderContainer &container)
{
    QPointer<QWidget> view(context);
    const bool confirmed = co_await showLogoutConfirm(context, container);
    // If the widget went away while the question was open, even a yes does not start the sign-out.
    if (!confirmed || !view)
        co_return false;
    // The navigator around the widget is preferred, with the root one as fallback. If neither
    // exists, the sign-out runs without a progress route.
    Navigator *navigator = Navigator::of(view);
    if (!navigator)
        navigator = Navigator::root();
    // A scope reset may destroy the route while the logout is awaited. The QPointer then becomes
    // null and the close below is skipped.
    QPointer<ModalRoute> progress;
    if (navigator) {
        // The barrier ignores taps: nothing of the ending session can be used meanwhile.
        progress = new BlockingProgressRoute(u"logoutProgress"_s);
        // The pushed route delivers its result when it closes, and it is closed only after the
        // logout. Awaiting it here would keep the logout from ever starting, so it runs detached
        // and its result is ignored.
        startDetached(navigator->pushModal(progress), navigator,
                      [](const std::optional<QVariant> &) {});
    }
    co_await container.read(authControllerProvider.notifier()).logout();
    // The scope reset after the frame closes every route; closing it here
    // matters only where nothing resets the scope.
    if (progress)
        progress->close();
    co_return true;
}

} // namespace tavrin
