#pragma once

#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/chat_screen_state.h"
#include "features/chat/domain/message_markdown_export_notifier.h"
#include "features/chat/presentation/message_notifier.h"

#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

class ProviderContainer;

/// One room per conversation slug, kept for the session: leaving a room trims
/// it, and opening it again paints from memory before refreshing.
extern const NotifierProvider<MessageNotifier>::family<QString> messageListProvider;

/// The signed-in user as the rooms see them (none before sign-in).
extern const Provider<RoomViewer> roomViewerProvider;

/// Each increase: the open room rebuilds itself after the cache was cleared.
inline const StateProvider<quint64> cacheClearedSignalProvider{
    [](Ref &) { return quint64(0); }, {.name = "cacheClearedSignalProvider"}};

/// Every reconnection of the session's socket refreshes the open room.
extern const Provider<std::shared_ptr<void>> messageReconnectResyncProvider;

// What the chat screens share about the open conversation.
// activeConversationProvider, selectedChatProvider and editingMessageProvider
// live in features/chat/domain/chat_screen_state.h.

/// A message to scroll to once its conversation's page shows.
struct ChatScrollTarget {
    QString messageId;
    QString slug;

    bool operator==(const ChatScrollTarget &) const = default;
};
inline const StateProvider<std::optional<ChatScrollTarget>> pendingChatScrollTargetProvider{
    [](Ref &) { return std::optional<ChatScrollTarget>(); },
    {.name = "pendingChatScrollTargetProvider"}};
/// The message the composer of a conversation replies to.
inline const StateProvider<std::optional<ChatMessage>>::family<QString> replyToMessageProvider{
    [](Ref &, const QString &) { return std::optional<ChatMessage>(); },
    {.autoDispose = true, .name = "replyToMessageProvider"}};

/// Stores the slug when it differs.
void setActiveConversation(ProviderContainer &container, const QString &slug);
/// Clears only when `slug` is the one open: a page that closes after a newer
/// page opened leaves the newer one in place.
void clearActiveConversationIf(ProviderContainer &container, const QString &slug);

/// The room of activeConversationProvider held open: its channel subscribed,
/// the refresh and cache-cleared signals applied; trimmed and released when
/// another conversation (or none) becomes active. The composition reads it
/// once per session.
class OpenRoom;
extern const Provider<std::shared_ptr<OpenRoom>> openRoomProvider;

/// Exports a report message of the conversation as a Markdown file: the
/// message as the open room holds it, its full text fetched when it was cut
/// short, written into the downloads folder's "Files".
extern const NotifierProvider<MessageMarkdownExportNotifier>::family<QString>
    messageMarkdownExportProvider;

} // namespace tavrin
