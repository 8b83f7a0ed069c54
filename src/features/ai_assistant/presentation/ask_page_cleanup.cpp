// The AI chat page's cleanup of the built-in assistant's conversation: the
// menu under the app bar's button, the confirmation, the blocking overlay and
// the request, then the list reloaded from the service.

#include "features/ai_assistant/presentation/ask_page.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"
#include "features/ai_assistant/presentation/ask_chat_metrics.h"
#include "features/ai_settings/domain/behaviours/persona_providers.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_ink_well.h"
#include "shared/controls/common_svg.h"
#include "shared/dialogs/blocking_progress_route.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/answer_colors.h"
#include "shared/theme/palette_colours.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

// Takes a cleanup from the user's pick to its result. The wide menu and the narrow page, which is
// reached through the overflow sheet, both end in continueCleanupFlow; it shows the schedule
// sheet, then branches on whether a provider is selected. m_cleanupRunning spans confirmation and
// request, so whoever sets it depends on confirmThenBlock to release it on a decline and releases
// it itself after the request. The page can be destroyed while a dialog or request is pending, so
// the coroutines test a QPointer before touching members again.
QString AskPage::cleanupIcon(CleanupOption option)
{
    switch (option) {
    case CleanupOption::None: return u"assets/svgs/clock.svg"_s;
    case CleanupOption::Week: return u"assets/svgs/1W.svg"_s;
    case CleanupOption::Month: return u"assets/svgs/1M.svg"_s;
    }
    // Reached when the value matches no case above; without it the function would run off its end
    // without a result, which is undefined behaviour.
    return u"assets/svgs/clock.svg"_s;
}

void AskPage::openCleanupMenu()
{
    // runCleanup and runLlmCleanup test the flag again, because the narrow page and a menu that is
    // already open reach them without passing here.
    if (m_cleanupRunning)
        return;
    QPointer<AskPage> self(this);
    ai_assistant::openCleanupMenu(m_cleanupButton, !m_container.read(selectedAiProviderProvider),
                                  [self](CleanupChoice choice) {
                                      if (self)
                                          startDetached(self->continueCleanupFlow(choice),
                                                        self.data(), [] {});
                                  });
}

void AskPage::openOverflowSheet()
{
    auto *sheet = new QWidget;
    sheet->setObjectName(u"askOverflowSheet"_s);
    auto *column = new QVBoxLayout(sheet);
    const SpacingTokens &space = theme().spacing;
    column->setContentsMargins(space.xl, space.md, space.xl, space.xxl);
    auto *top = new QHBoxLayout;
    top->addStretch(1);
    const int crossSide = askChatMetrics().sheetCloseIcon;
    auto *cross = new CommonSvg(u"assets/svgs/cross_icon.svg"_s, QSize(crossSide, crossSide));
    cross->setAdaptiveColor(true);
    // Looks the navigator up at the tap, not here: the sheet is created without a parent and is
    // handed to the modal only at the end of this method.
    const auto closeSheet = [sheet] {
        if (Navigator *navigator = Navigator::of(sheet))
            navigator->pop();
    };
    auto *close = new CommonInkWell(cross, closeSheet, theme().radius.md, sheet);
    close->setObjectName(u"askOverflowClose"_s);
    top->addWidget(close);
    column->addLayout(top);
    QPointer<AskPage> self(this);
    // A missing behaviour, a missing name and an empty name all fall back to the general label, so
    // the row is not left blank.
    const std::optional<BotBehavior> &behavior = m_container.read(botBehaviorProvider);
    const QString behaviorName = behavior && behavior->name && !behavior->name->isEmpty()
                                     ? *behavior->name
                                     : AppLocalizations::of(this).askBehavior();
    column->addWidget(overflowRow(
        u"assets/svgs/ai_head.svg"_s, behaviorName, false,
        [closeSheet, self] {
            closeSheet();
            if (self)
                self->openBehaviorSelector();
        },
        u"askOverflowBehavior"_s, sheet));
    column->addWidget(overflowRow(
        cleanupIcon(m_container.read(cleanupOptionProvider)),
        AppLocalizations::of(this).askChatDelete(), true,
        [closeSheet, self] {
            // The sheet is popped before the page is pushed; the other way round, the pop could
            // meet the new page on top instead of the sheet.
            closeSheet();
            if (self)
                self->openMobileCleanupPage();
        },
        u"askOverflowDelete"_s, sheet));
    AppSideSheet::ModalOptions options;
    options.backgroundColor = theme().scheme.surface;
    options.topRadius = 16;
    startDetached(AppSideSheet::modal(sheet, this, options), this,
                  [](const std::optional<QVariant> &) {});
}

// Builds one tappable row: the content is laid out in a widget without a parent, which is then
// given to the ink well that carries the action and the object name.
QWidget *AskPage::overflowRow(const QString &icon, const QString &label, bool destructive,
                              std::function<void()> action, const QString &name, QWidget *parent)
{
    auto *rowContent = new QWidget;
    auto *row = new QHBoxLayout(rowContent);
    const AppTheme &t = theme();
    const AskChatMetrics &m = askChatMetrics();
    row->setContentsMargins(SpacingTokens::symmetric(t.spacing.xs, t.spacing.md));
    row->setSpacing(m.overflowRowGap);
    auto *iconBox = new QWidget(rowContent);
    // The fixed width makes the labels of all rows start at the same place, whatever the icon's
    // drawing.
    iconBox->setFixedWidth(m.overflowRowIconBox);
    auto *iconColumn = new QHBoxLayout(iconBox);
    iconColumn->setContentsMargins(0, 0, 0, 0);
    auto *svg = new CommonSvg(icon, QSize(t.iconSize.md, t.iconSize.md),
                              destructive ? std::optional<QColor>(askDangerColour()) : std::nullopt,
                              iconBox);
    // An icon has either the fixed danger colour passed above or the adaptive one, so a
    // destructive row keeps its warning colour.
    if (!destructive)
        svg->setAdaptiveColor(true);
    iconColumn->addWidget(svg);
    row->addWidget(iconBox);
    auto *text = new QLabel(label, rowContent);
    text->setFont(t.font(t.text.labelLarge));
    setTextColour(text, destructive ? askDangerColour() : t.colors.primaryText);
    row->addWidget(text, 1);
    auto *well = new CommonInkWell(rowContent, std::move(action), t.radius.md, parent);
    well->setObjectName(name);
    return well;
}

void AskPage::openMobileCleanupPage()
{
    // Prefers the navigator around the page and falls back to the root one; with neither, nothing
    // opens.
    Navigator *navigator = Navigator::of(this) ? Navigator::of(this) : Navigator::root();
    if (!navigator)
        return;
    QPointer<AskPage> self(this);
    auto *page = new AskMobileCleanupPage(m_container, [self](CleanupChoice choice) {
        if (self)
            startDetached(self->continueCleanupFlow(choice), self.data(), [] {});
    });
    startDetached(navigator->push(page), navigator, [](const std::optional<QVariant> &) {});
}

// The sheet yields no value when it is dismissed, which ends the flow. The provider is read after
// the sheet closes, so the selection at that moment decides between runLlmCleanup and runCleanup.
// The built-in path takes the choice the sheet returned, not the one it was opened with.
QCoro::Task<> AskPage::continueCleanupFlow(CleanupChoice choice)
{
    QPointer<AskPage> self(this);
    auto sheet = CleanupScheduleSideSheet::show(this, choice);
    const std::optional<CleanupChoice> confirmed = co_await std::move(sheet);
    if (!confirmed || !self)
        co_return;
    if (const std::optional<QString> key = m_container.read(selectedAiProviderProvider)) {
        auto deleting = runLlmCleanup(*key);
        co_await std::move(deleting);
        co_return;
    }
    auto cleaning = runCleanup(*confirmed);
    co_await std::move(cleaning);
}

// Does nothing when confirmThenBlock found no navigator or the overlay is already gone, since the
// pointer is null in both cases.
void AskPage::hideCleanupOverlay()
{
    if (m_overlay)
        m_overlay->close();
    m_overlay = nullptr;
}

QCoro::Task<> AskPage::runCleanup(CleanupChoice choice)
{
    // One cleanup at a time: a second tap while one is asked or runs is ignored.
    if (m_cleanupRunning)
        co_return;
    // The selected chat wins, then the personal conversation; with neither set the slug is empty
    // and the flow stops at the toast below.
    const QString slug =
        m_container.read(selectedChatProvider)
            .value_or(m_container.read(personalChatSlugProvider).value_or(QString()));
    AppToast::Options error;
    error.isError = true;
    if (slug.isEmpty()) {
        AppToast::show(u"No conversation selected"_s, error);
        co_return;
    }
    // Set only after the slug check, so the returns above have nothing to undo. On a decline
    // confirmThenBlock clears it; otherwise it stays set until the request has answered.
    m_cleanupRunning = true;
    QPointer<AskPage> self(this);
    // The built-in flow's texts are the same English in both languages.
    const QString message = choice == CleanupChoice::Now
                                ? u"Do you want to delete all chat records."_s
                            : choice == CleanupChoice::Week
                                ? u"Chat records will be automatically cleared every 7 days."_s
                                : u"Chat records will be automatically cleared every 30 days."_s;
    ConfirmDialogOptions options;
    options.showCancel = false;
    options.icon = u"assets/svgs/ai_assistance_chat_delete.svg"_s;
    options.titleColor = answerColors().brand;
    options.confirmBgColor = theme().scheme.error;
    auto asking =
        confirmThenBlock(u"Are you sure to Cleanup Records?"_s, message, u"Confirm"_s, options);
    if (!co_await std::move(asking) || !self)
        co_return;
    // Holding a shared pointer in the coroutine keeps the repository alive across the awaits
    // below, even if the page goes meanwhile.
    std::shared_ptr<AssistantSetupRepository> repository =
        m_container.read(assistantSetupRepositoryProvider);
    // Starts as a failure, so a choice that matched no case would end in the error toast and not
    // be reported as done.
    Result<bool> done = Failure{u"Invalid cleanup option"_s};
    switch (choice) {
    case CleanupChoice::Now: {
        // Both ends of the range come from a single reading of the container's clock.
        const ClearRange range = clearNowRange(m_container.clock().now());
        auto clearing = repository->clearMessagesByTime(slug, range.from, range.to);
        done = co_await std::move(clearing);
        break;
    }
    case CleanupChoice::Week:
    case CleanupChoice::Month: {
        // The service is given a number of days: Week sends 7, Month sends 30.
        auto setting = repository->setRetention(slug, choice == CleanupChoice::Week ? 7 : 30);
        done = co_await std::move(setting);
        break;
    }
    }
    if (!self)
        co_return; // the page's destructor closed the overlay
    // Overlay and flag are released before the result is looked at, so a failure leaves the page
    // usable too. The reload after "now" therefore runs without the overlay.
    hideCleanupOverlay();
    m_cleanupRunning = false;
    if (const Failure *failure = done.failure()) {
        AppToast::show(failure->message, error);
        co_return;
    }
    AppToast::Options success;
    success.isSuccess = true;
    switch (choice) {
    case CleanupChoice::Now: {
        AppToast::show(u"Chat history cleared"_s, success);
        // Emptying finishes before the reload starts. The notifier is then read from the container
        // again, so the reload does not rest on a reference taken before the await.
        MessageNotifier &notifier = m_container.read(messageListProvider(slug).notifier());
        auto emptying = notifier.clearCachedAndEmpty();
        co_await std::move(emptying);
        if (!self)
            co_return;
        // What the service kept, if anything, comes back rather than an
        // assumed empty conversation.
        auto reloading = m_container.read(messageListProvider(slug).notifier()).loadMessages(true);
        co_await std::move(reloading);
        break;
    }
    case CleanupChoice::Week:
        AppToast::show(u"Cleanup scheduled \u2014 chats will clear every 7 days"_s, success);
        // Written only once the service has accepted the setting; after a failure the stored
        // option, and with it the icon in the overflow sheet, stays as it was.
        m_container.read(cleanupOptionProvider.notifier()).setState(CleanupOption::Week);
        break;
    case CleanupChoice::Month:
        AppToast::show(u"Cleanup scheduled \u2014 chats will clear every 30 days"_s, success);
        m_container.read(cleanupOptionProvider.notifier()).setState(CleanupOption::Month);
        break;
    }
}

} // namespace tavrin::ai_assistant
