#pragma once

#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/conversation.h"

#include <QString>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

// What the chat screens share across features: the open and selected
// conversation, the edit in progress, the home's navigation signals and the
// builder of the conversation page. Plain values, so the conversation lists'
// home and the chat page read the same slots without linking each other.

namespace tavrin {

class ProviderContainer;

/// The slug of the confidential conversation open in the chat view, or none.
inline const StateProvider<std::optional<QString>> openConfidentialConversationSlugProvider{
    [](Ref &) { return std::optional<QString>(); }};
/// The conversation open on screen; set with setActiveConversation and
/// cleared with clearActiveConversationIf.
inline const StateProvider<std::optional<QString>> activeConversationProvider{
    [](Ref &) { return std::optional<QString>(); }, {.name = "activeConversationProvider"}};
/// The conversation selected in the desktop list.
inline const StateProvider<std::optional<QString>> selectedChatProvider{
    [](Ref &) { return std::optional<QString>(); }, {.name = "selectedChatProvider"}};
inline const StateProvider<std::optional<ChatMessage>> editingMessageProvider{
    [](Ref &) { return std::optional<ChatMessage>(); }, {.name = "editingMessageProvider"}};
/// The composer's save of the edit in progress, so the page can save on leaving.
inline const StateProvider<std::optional<std::function<void()>>> messageEditSaveProvider{
    [](Ref &) { return std::optional<std::function<void()>>(); },
    {.name = "messageEditSaveProvider"}};
inline const StateProvider<bool> editDirtyProvider{[](Ref &) { return false; },
                                                   {.name = "editDirtyProvider"}};

/// The chat home shows the company memories as its selection.
/// The slug of the report selected on the report tab, or none.
inline const StateProvider<std::optional<QString>> chatReportSelectedReportProvider{
    [](Ref &) { return std::optional<QString>(); }, {.name = "chatReportSelectedReportProvider"}};
inline const StateProvider<bool> chatReportCoreMemorySelectedProvider{
    [](Ref &) { return false; }, {.name = "chatReportCoreMemorySelectedProvider"}};
/// A request for the chat home to switch to an inner tab (0 Chat ... 3 Collection).
inline const StateProvider<std::optional<int>> chatReportJumpToTabProvider{
    [](Ref &) { return std::optional<int>(); }, {.name = "chatReportJumpToTabProvider"}};
/// A request for the chat home to open the editor of a new company memory.
inline const StateProvider<bool> chatReportTriggerCreateMemoryProvider{
    [](Ref &) { return false; }, {.name = "chatReportTriggerCreateMemoryProvider"}};
/// Opens a new memory's editor over the window of the given widget; set by
/// the memories area (nothing without it).
inline const Provider<std::function<void(QWidget *)>> chatReportOpenMemoryEditorProvider{
    [](Ref &) { return std::function<void(QWidget *)>(); },
    {.name = "chatReportOpenMemoryEditorProvider"}};

/// Whether a conversation's row rings: the room's buzz state, set by the
/// composition (a session without it rings nothing).
inline const Provider<bool>::family<QString> conversationRowBuzzingProvider{
    [](Ref &, const QString &) { return false; }, {.name = "conversationRowBuzzingProvider"}};

/// What the home asks a conversation page for.
struct ChatDetailRequest {
    enum class Kind : quint8 { Chat, Report, CoreMemory };
    Kind kind = Kind::Chat;
    QString slug;
    bool isExternal = false;
    bool isChatRoleParticipant = false;
    std::optional<Conversation> conversation;
    std::optional<QString> collectionId;
    /// Archived conversations: the messages are read, never written.
    bool readOnly = false;
};

/// Builds the page of a conversation (parented to `parent`), or nullptr when
/// this session has none of that kind: the home then shows its empty detail.
using ChatDetailPageBuilder =
    std::function<QWidget *(ProviderContainer &, ChatDetailRequest, QWidget *parent)>;
inline const Provider<ChatDetailPageBuilder> chatDetailPageBuilderProvider{
    [](Ref &) {
        return ChatDetailPageBuilder(
            [](ProviderContainer &, ChatDetailRequest, QWidget *) -> QWidget * { return nullptr; });
    },
    {.name = "chatDetailPageBuilderProvider"}};

} // namespace tavrin
