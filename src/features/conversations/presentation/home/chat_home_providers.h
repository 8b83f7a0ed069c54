#pragma once

#include "core/socket/routing/conversation_list_key.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "features/chat/domain/chat_screen_state.h"
#include "features/chat/domain/conversation.h"

#include <QPoint>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QColor;
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class AppLocalizations;
class ProviderContainer;

enum class HomeTab : quint8 { Chat = 0, Client = 1, Report = 2, Collection = 3 };

// The home's selection. One item is selected at a time; the chat slot is the
// room's selectedChatProvider, shared with the collection tab.
inline const StateProvider<std::optional<QString>> selectedClientProvider{
    [](Ref &) { return std::optional<QString>(); }, {.name = "selectedClientProvider"}};
/// The conversation handed over with the last selection.
inline const StateProvider<std::optional<Conversation>> selectedConversationProvider{
    [](Ref &) { return std::optional<Conversation>(); }, {.name = "selectedConversationProvider"}};
/// The report auto-selection ran for this company.
inline const StateProvider<bool> chatReportAutoSelectDoneProvider{
    [](Ref &) { return false; }, {.name = "chatReportAutoSelectDoneProvider"}};

// The page's own values: a new page starts on Chat with a closed, empty search.
inline const StateProvider<int> chatReportTabIndexProvider{[](Ref &) { return 0; },
                                                           {.name = "chatReportTabIndexProvider"}};
inline const StateProvider<bool> chatReportSearchVisibleProvider{
    [](Ref &) { return false; }, {.name = "chatReportSearchVisibleProvider"}};
inline const StateProvider<QString> chatReportSearchQueryProvider{
    [](Ref &) { return QString(); }, {.name = "chatReportSearchQueryProvider"}};

void selectChatConversation(ProviderContainer &container, const QString &slug,
                            std::optional<Conversation> conversation = std::nullopt);
void selectClientConversation(ProviderContainer &container, const QString &slug,
                              std::optional<Conversation> conversation = std::nullopt);
void selectReportConversation(ProviderContainer &container, const QString &slug,
                              std::optional<Conversation> conversation = std::nullopt);
void selectCoreMemory(ProviderContainer &container);
/// Clears every slot that holds `slug`; the others stay.
void clearSelectionForSlug(ProviderContainer &container, const QString &slug);
/// Clears every slot (a change of company).
void clearHomeSelection(ProviderContainer &container);

/// The list's conversation, else the held one when it has the selected slug
/// and belongs to no collection, else none.
[[nodiscard]] std::optional<Conversation>
resolveSelectedConversation(const std::optional<Conversation> &held,
                            const std::optional<Conversation> &inList, const QString &selectedSlug);

/// The list an invitation is answered through: conversations open to outside
/// members are in the client list (company ""), others in the company's chats.
[[nodiscard]] ConversationListKey invitationListKeyFor(const QString &companyId,
                                                       const Conversation &conversation);

/// Fills `widget` with `color` (the theme's colour for it), so the views
/// show the theme's ground whatever the window's palette.
void homeFill(QWidget *widget, const QColor &color);

/// A rule of the theme's divider colour under a header (horizontal) or
/// between columns (vertical), one divider thick; it follows a theme that
/// changes while it is shown.
[[nodiscard]] QWidget *homeRule(QWidget *parent, Qt::Orientation orientation);

/// The error and success toasts of the home.
void homeErrorToast(const QString &text);
void homeSuccessToast(const QString &text);

/// How the count pills and badges write a count: "99+" from 100 on.
[[nodiscard]] QString homeCountText(qint64 count);

/// What the dismiss-edit dialog answered.
enum class DismissEditChoice : quint8 { Save, Dismiss, Close };
/// Asks whether to leave an unsaved edit, over `context`. The composer's area
/// may bring its own dialog; the default is the kit's confirmation.
using DismissEditDialog = std::function<QCoro::Task<DismissEditChoice>(QWidget *context)>;
extern const Provider<DismissEditDialog> dismissEditDialogProvider;

/// The collections area's popover; until it exists the action only logs.
using MoveToCollectionPopover =
    std::function<void(QWidget *context, Conversation conversation, QPoint globalPos)>;
extern const Provider<MoveToCollectionPopover> moveToCollectionPopoverProvider;

/// The signed-in user's id as the rows read it ("You"), none before sign-in.
extern const Provider<std::optional<QString>> chatHomeUserIdProvider;

/// The unread notification count of the bell; 0 until notifications exist.
inline const Provider<qint64> homeNotificationUnreadCountProvider{
    [](Ref &) { return qint64(0); }, {.name = "homeNotificationUnreadCountProvider"}};

/// What the home needs of the shell: the notifications tab, the guided tour.
struct ChatHomeShell {
    std::function<void()> openNotifications;
    /// Hosts `child` as the home of a tour scope.
    std::function<QWidget *(QString scope, QWidget *child)> tourHost;
    /// `control` as a tour step of `scope`, or `control` itself.
    std::function<QWidget *(QWidget *control, QString scope, QString stepId,
                            const AppLocalizations &l10n)>
        tourStep;
};
/// Unset: no tab switch, no tour (controls shown as they are).
extern const Provider<ChatHomeShell> chatHomeShellProvider;

} // namespace tavrin
