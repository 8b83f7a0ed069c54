/*
 * Holds the writes that change what the home page has selected, plus small helpers and default
 * providers that it shares. The selection is spread over three slug slots, a core memory flag and
 * the held conversation, so the select functions write all five together and leave just one slot
 * or the flag set. Code that changes the selection should go through them, since a single direct
 * write can leave two areas selected at once. resolveSelectedConversation then decides which
 * conversation data to use for the selected slug.
 */
#include "features/conversations/presentation/home/chat_home_providers.h"

#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_providers.h"
#include "features/conversations/presentation/conversations_metrics.h"
#include "features/conversations/presentation/home/home_logging.h"
#include "l10n/app_localizations.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/feedback/app_toast.h"
#include "shared/theme/theme_controller.h"

#include <QPalette>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Passing std::nullopt empties the slot.
void homeSetSlot(ProviderContainer &container, const StateProvider<std::optional<QString>> &slot,
                 std::optional<QString> value)
{
    container.read(slot.notifier()).setState(std::move(value));
}

// The default dialog for leaving an edit. It is a two-button confirmation whose cancel button is
// relabelled as save, so closing it without an answer has to stay distinct from pressing cancel.
QCoro::Task<DismissEditChoice> homeKitDismissEditDialog(QWidget *context)
{
    const AppLocalizations &l10n = AppLocalizations::of(context);
    ConfirmDialogOptions options;
    options.cancelText = l10n.homeDismissEditSave();
    auto asked = showCommonConfirmDialogOrNull(context, l10n.homeDismissEditTitle(),
                                               l10n.homeDismissEditMessage(),
                                               l10n.homeDismissEditDismiss(), options);
    const std::optional<bool> answer = co_await std::move(asked);
    // No answer means Close, true means Dismiss and false means Save. Testing the optional first
    // matters: treating a missing answer as false would save an edit when the user only closed the
    // dialog.
    if (!answer)
        co_return DismissEditChoice::Close;
    co_return *answer ? DismissEditChoice::Dismiss : DismissEditChoice::Save;
}

} // namespace

// The conversation may be std::nullopt when only the slug is known; resolveSelectedConversation
// can still find it through the list. It is written last, when the slots already agree with it.
void selectChatConversation(ProviderContainer &container, const QString &slug,
                            std::optional<Conversation> conversation)
{
    homeSetSlot(container, selectedChatProvider, slug);
    homeSetSlot(container, selectedClientProvider, std::nullopt);
    homeSetSlot(container, chatReportSelectedReportProvider, std::nullopt);
    container.read(chatReportCoreMemorySelectedProvider.notifier()).setState(false);
    container.read(selectedConversationProvider.notifier()).setState(std::move(conversation));
}

// The counterpart for the client slot: a chat or report selected before is emptied, so the slug is
// held in one place only.
void selectClientConversation(ProviderContainer &container, const QString &slug,
                              std::optional<Conversation> conversation)
{
    homeSetSlot(container, selectedClientProvider, slug);
    homeSetSlot(container, selectedChatProvider, std::nullopt);
    homeSetSlot(container, chatReportSelectedReportProvider, std::nullopt);
    container.read(chatReportCoreMemorySelectedProvider.notifier()).setState(false);
    container.read(selectedConversationProvider.notifier()).setState(std::move(conversation));
}

// The counterpart for the report slot. The core memory flag is lowered here as well, because it
// would otherwise stay up beside the chosen report.
void selectReportConversation(ProviderContainer &container, const QString &slug,
                              std::optional<Conversation> conversation)
{
    homeSetSlot(container, chatReportSelectedReportProvider, slug);
    homeSetSlot(container, selectedChatProvider, std::nullopt);
    homeSetSlot(container, selectedClientProvider, std::nullopt);
    container.read(chatReportCoreMemorySelectedProvider.notifier()).setState(false);
    container.read(selectedConversationProvider.notifier()).setState(std::move(conversation));
}

// Core memory has no slug, so the flag alone marks it and the three slots and the held
// conversation are emptied.
void selectCoreMemory(ProviderContainer &container)
{
    container.read(chatReportCoreMemorySelectedProvider.notifier()).setState(true);
    homeSetSlot(container, chatReportSelectedReportProvider, std::nullopt);
    homeSetSlot(container, selectedChatProvider, std::nullopt);
    homeSetSlot(container, selectedClientProvider, std::nullopt);
    container.read(selectedConversationProvider.notifier()).setState(std::nullopt);
}

// Drops one conversation from the selection and leaves a different one alone. With "a" selected,
// clearing "b" changes nothing. The core memory flag is not touched.
void clearSelectionForSlug(ProviderContainer &container, const QString &slug)
{
    for (const StateProvider<std::optional<QString>> *slot :
         {&selectedChatProvider, &selectedClientProvider, &chatReportSelectedReportProvider}) {
        // An empty slot never equals a slug, so it is not written again.
        if (container.read(*slot) == slug)
            homeSetSlot(container, *slot, std::nullopt);
    }
    // Checked separately from the slots, as the held conversation may be missing or belong to
    // another slug.
    const std::optional<Conversation> held = container.read(selectedConversationProvider);
    if (held && held->slug == slug)
        container.read(selectedConversationProvider.notifier()).setState(std::nullopt);
}

// Besides emptying the selection, this lowers the auto-select-done flag, which the other selection
// functions leave as it is.
void clearHomeSelection(ProviderContainer &container)
{
    homeSetSlot(container, selectedChatProvider, std::nullopt);
    homeSetSlot(container, selectedClientProvider, std::nullopt);
    homeSetSlot(container, chatReportSelectedReportProvider, std::nullopt);
    container.read(selectedConversationProvider.notifier()).setState(std::nullopt);
    container.read(chatReportCoreMemorySelectedProvider.notifier()).setState(false);
    container.read(chatReportAutoSelectDoneProvider.notifier()).setState(false);
}

// The list's copy wins whenever there is one. It is returned without a slug check, so the caller
// must pass the entry that belongs to selectedSlug.
std::optional<Conversation> resolveSelectedConversation(const std::optional<Conversation> &held,
                                                        const std::optional<Conversation> &inList,
                                                        const QString &selectedSlug)
{
    if (inList)
        return inList;
    // The held copy is only a fallback. A different slug means it is left from another selection,
    // and one with a collection id is not used either; both cases give std::nullopt.
    if (held && held->slug == selectedSlug && !held->collectionId)
        return held;
    return std::nullopt;
}

// For an external conversation the key is the client list's and companyId is ignored; otherwise
// the key is the chat list of that company.
ConversationListKey invitationListKeyFor(const QString &companyId, const Conversation &conversation)
{
    if (conversation.isExternalEnabled)
        return ConversationListKey{QString(), ConversationListType::Client};
    return ConversationListKey{companyId, ConversationListType::Chat};
}

// Both steps are needed: the palette supplies the colour and the auto-fill flag makes Qt paint it.
// Calling it again just replaces the colour.
void homeFill(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

QWidget *homeRule(QWidget *parent, Qt::Orientation orientation)
{
    auto *rule = new QWidget(parent);
    rule->setObjectName(u"homeRule"_s);
    // The home is built before the account's theme arrives: a rule coloured
    // once stayed a light line in a dark window.
    themeController().bind(rule, [rule, orientation](const AppTheme &t) {
        // Only the thickness is fixed; the length is left to the layout.
        if (orientation == Qt::Vertical)
            rule->setFixedWidth(conversationsMetrics(t).rule);
        else
            rule->setFixedHeight(conversationsMetrics(t).rule);
        homeFill(rule, t.dividerColor);
    });
    return rule;
}

void homeErrorToast(const QString &text)
{
    AppToast::Options options;
    options.isError = true;
    AppToast::show(text, options);
}

void homeSuccessToast(const QString &text)
{
    AppToast::Options options;
    options.isSuccess = true;
    AppToast::show(text, options);
}

// 99 stays "99" and 100 becomes "99+". Zero and negative numbers are printed as they are, so
// callers that want no text for them, such as pillText and badgeText, test first.
QString homeCountText(qint64 count)
{
    return count > 99 ? u"99+"_s : QString::number(count);
}

// Hands out the dialog as a callable, so its users depend on the provider and not on the
// coroutine, which is private to this namespace block.
const Provider<DismissEditDialog> dismissEditDialogProvider{
    [](Ref &) { return DismissEditDialog(&homeKitDismissEditDialog); },
    {.name = "dismissEditDialogProvider"}};

// The default opens nothing and moves nothing: it ignores the widget and the position and only
// logs the conversation's id.
const Provider<MoveToCollectionPopover> moveToCollectionPopoverProvider{
    [](Ref &) {
        return MoveToCollectionPopover([](QWidget *, Conversation conversation, QPoint) {
            devLog(lcChatHome(), u"ChatHome",
                   u"move to collection not available yet for "_s + conversation.id);
        });
    },
    {.name = "moveToCollectionPopoverProvider"}};

// Watches the session, so the id is worked out again when the session changes; without a user it
// is std::nullopt.
const Provider<std::optional<QString>> chatHomeUserIdProvider{
    [](Ref &ref) {
        const SessionState &session = ref.watch(sessionProvider);
        return session.user ? std::optional<QString>(session.user->id) : std::nullopt;
    },
    {.name = "chatHomeUserIdProvider"}};

// Neutral defaults, each one callable. Opening notifications does nothing, and the tour functions
// return the very widget they were given, so a page can wrap its controls without checking whether
// a tour exists.
const Provider<ChatHomeShell> chatHomeShellProvider{
    [](Ref &) {
        ChatHomeShell shell;
        shell.openNotifications = [] {};
        shell.tourHost = [](QString, QWidget *child) { return child; };
        shell.tourStep = [](QWidget *control, QString, QString, const AppLocalizations &) {
            return control;
        };
        return shell;
    },
    {.name = "chatHomeShellProvider"}};

} // namespace tavrin
