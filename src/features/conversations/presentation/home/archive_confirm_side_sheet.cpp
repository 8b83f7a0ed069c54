/*
 * Builds the confirmation sheet for archiving or restoring one conversation and runs the chosen
 * action. The check box and the button only send requests to the archive confirm notifier;
 * render() copies its state back into them, so the notifier, not the widgets, decides when the
 * action is allowed. show() opens the sheet and waits for its route, act() pops that route with
 * true on success, and a close without that result reads as a dismissal. After a failure the sheet
 * stays open and a toast gives the reason.
 */
#include "features/conversations/presentation/home/archive_confirm_side_sheet.h"

#include "core/state/provider_container.h"
#include "features/conversations/presentation/archive_notifiers.h"
#include "features/conversations/presentation/conversations_metrics.h"
#include "features/conversations/presentation/home/chat_home_providers.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_check_box.h"
#include "shared/controls/common_svg.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

} // namespace

// Counts down while at least one second is left: 3, 2 and 1 give the counting label, 0 the plain
// one. The constructor and render() both use it, so the two labels cannot drift apart.
QString ArchiveConfirmSideSheet::buttonLabel(const AppLocalizations &l10n, bool isRestore,
                                             int secondsLeft)
{
    if (secondsLeft >= 1)
        return isRestore ? l10n.restoreButtonCounting(secondsLeft)
                         : l10n.archiveButtonCounting(secondsLeft);
    return isRestore ? l10n.restoreButton() : l10n.archiveButton();
}

// Builds the widgets top to bottom in a scroll area, so a low window can still reach the button,
// and binds to the notifier last. The container is held by reference and must outlive the sheet.
ArchiveConfirmSideSheet::ArchiveConfirmSideSheet(ProviderContainer &container,
                                                 Conversation conversation, bool isRestore,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_conversation(std::move(conversation))
    , m_isRestore(isRestore)
    , m_box(nullptr)
    , m_button(nullptr)
{
    setObjectName(u"archiveConfirmSideSheet"_s);
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(t.spacing.xxl, t.spacing.lg, t.spacing.xxl, t.spacing.xxl);
    column->setSpacing(0);

    auto *closeRow = new QHBoxLayout();
    closeRow->addStretch();
    // Pops without a result, which show() turns into none. The guarded pointer makes a click that
    // arrives after the sheet is gone do nothing.
    auto *close = CommonButton::square(
        u"assets/svgs/cross_icon.svg"_s, syncAction([self = QPointer<QWidget>(this)] {
            if (Navigator *nav = self ? Navigator::of(self) : nullptr)
                nav->popRoute(nav->routeOf(self));
        }),
        32, AppColors::transparent());
    close->setObjectName(u"archiveSheetClose"_s);
    closeRow->addWidget(close);
    column->addLayout(closeRow);

    QLabel *title = kitLabel(isRestore ? l10n.restoreSheetTitle() : l10n.archiveSheetTitle(),
                             t.text.heading, t.scheme.onSurface, content);
    title->setObjectName(u"archiveSheetTitle"_s);
    title->setWordWrap(true);
    column->addWidget(title);
    column->addSpacing(t.spacing.sm);
    QLabel *message = kitLabel(isRestore ? l10n.restoreSheetMessage() : l10n.archiveSheetMessage(),
                               t.text.caption, t.scheme.onSurfaceVariant, content);
    message->setWordWrap(true);
    column->addWidget(message);
    column->addSpacing(t.spacing.xxl);
    column->addWidget(new CommonSvg(u"assets/svgs/dismiss_edit_illustration.svg"_s,
                                    conversationsMetrics(t).archiveIllustration, std::nullopt,
                                    content),
                      0, Qt::AlignHCenter);
    column->addSpacing(t.spacing.xxl);
    QLabel *boxLabel = kitLabel(l10n.archiveConfirmed(), t.text.bodyMedium, t.scheme.onSurface);
    // The callback changes only the notifier's flag; the tick itself is set by render() from the
    // resulting state.
    m_box = new CommonCheckBox(
        false,
        [this] { m_container.read(archiveConfirmNotifierProvider.notifier()).toggleConfirmed(); },
        boxLabel, content);
    m_box->setObjectName(u"archiveSheetConfirmed"_s);
    column->addWidget(m_box);
    column->addSpacing(t.spacing.lg);
    CommonButton::Options buttonOptions;
    // A starting label for the full countdown; render() replaces it with the seconds the state
    // holds.
    buttonOptions.label = buttonLabel(l10n, isRestore, 3);
    buttonOptions.height = 50;
    m_button = new CommonButton(
        buttonOptions, [this] { return act(); }, content);
    m_button->setObjectName(u"archiveSheetAction"_s);
    column->addWidget(m_button);
    column->addStretch();
    // The sheet's own ground shows through in either theme.
    scroll->viewport()->setAutoFillBackground(false);
    // Both the viewport and the content must stay unfilled; either one painting its own background
    // would cover the sheet's.
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    // Comes after m_box and m_button are created, since render() uses both without a null check.
    m_binding = bindView(
        this, m_container, [this] { render(); }, archiveConfirmNotifierProvider);
}

ArchiveConfirmSideSheet::~ArchiveConfirmSideSheet() = default;

void ArchiveConfirmSideSheet::render()
{
    const ArchiveConfirmState state = m_container.read(archiveConfirmNotifierProvider);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_box->setChecked(state.confirmed);
    m_button->setLabel(buttonLabel(l10n, m_isRestore, state.secondsLeft));
    m_button->setLoading(state.isBusy);
    // All three conditions are needed: a ticked box with 1 second left stays disabled, as does an
    // unticked box at 0. Being busy disables the button again, so a running request cannot be
    // started twice from here.
    const bool armed = state.confirmed && state.secondsLeft == 0 && !state.isBusy;
    m_button->setEnabled(armed);
}

// Runs the archive or restore through the notifier, then closes the sheet or shows the error. The
// sheet may be destroyed during the wait, so the mode is copied out first and a guarded pointer
// tells whether members may still be used.
QCoro::Task<> ArchiveConfirmSideSheet::act()
{
    QPointer<ArchiveConfirmSideSheet> self(this);
    const bool restore = m_isRestore;
    const AppLocalizations &l10n = AppLocalizations::of(this);
    ArchiveConfirmNotifier &notifier = m_container.read(archiveConfirmNotifierProvider.notifier());
    auto run = restore ? notifier.restore(m_conversation) : notifier.archive(m_conversation);
    const bool done = co_await std::move(run);
    // If the sheet went meanwhile there is no route to pop, and no toast is shown for either
    // outcome.
    if (!self)
        co_return;
    if (done) {
        // The true carried by the route is what show() reports as success. From here on only
        // locals are used, because popping the route may end the sheet.
        if (Navigator *nav = Navigator::of(self))
            nav->popRoute(nav->routeOf(self), QVariant(true));
        homeSuccessToast(restore ? l10n.restoreDone() : l10n.archiveDone());
        co_return;
    }
    // The notifier keeps the reason for the failure in its state; without one the general message
    // is shown.
    const std::optional<QString> error =
        self->m_container.read(archiveConfirmNotifierProvider).error;
    homeErrorToast(error ? AppLocalizationsExt::resolve_api_error(l10n, *error)
                         : l10n.homeUnexpectedError());
}

// Suspends until the sheet's route closes. The result is either true or none, never false, so
// callers can use value_or(false).
QCoro::Task<std::optional<bool>> ArchiveConfirmSideSheet::show(QWidget *context,
                                                               ProviderContainer &container,
                                                               Conversation conversation,
                                                               bool isRestore)
{
    auto *sheet = new ArchiveConfirmSideSheet(container, std::move(conversation), isRestore);
    // The outer optional only lets both branches fill one variable. The inner one is the route's
    // result, empty when the sheet closed without one.
    std::optional<std::optional<QVariant>> result;
    if (ScreenSizeUtil::isDesktopSize(context)) {
        auto shown = AppSideSheet::right(sheet, context, widthPercent(context, 30));
        result = co_await std::move(shown);
    } else {
        AppSideSheet::ModalOptions options;
        options.isScrollControlled = true;
        options.topRadius = 16;
        auto shown = AppSideSheet::modal(sheet, context, options);
        result = co_await std::move(shown);
    }
    // A missing result and a result that is not true are treated alike, as a dismissal.
    if (!*result || !(*result)->toBool())
        co_return std::nullopt;
    co_return true;
}

} // namespace tavrin

#include "moc_archive_confirm_side_sheet.cpp"
