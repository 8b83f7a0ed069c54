#pragma once

#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/presentation/message_notifier.h"

#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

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
inline const StateProvider<std::optional<QString>> activeConversationProvider{
    [](Ref &) { return std::optional<QString>(); }, {.name = "activeConversationProvider"}};
inline const StateProvider<std::optional<QString>> selectedChatProvider{
    [](Ref &) { return std::optional<QString>(); }, {.name = "selectedChatProvider"}};
/// A message the list is to scroll to once it is loaded.
inline const StateProvider<std::optional<QString>> pendingChatScrollTargetProvider{
    [](Ref &) { return std::optional<QString>(); }, {.name = "pendingChatScrollTargetProvider"}};
inline const StateProvider<std::optional<ChatMessage>> editingMessageProvider{
    [](Ref &) { return std::optional<ChatMessage>(); }, {.name = "editingMessageProvider"}};
inline const StateProvider<std::optional<ChatMessage>> replyToMessageProvider{
    [](Ref &) { return std::optional<ChatMessage>(); }, {.name = "replyToMessageProvider"}};

/// The room of activeConversationProvider held open: its channel subscribed,
/// the refresh and cache-cleared signals applied; trimmed and released when
/// another conversation (or none) becomes active. The composition reads it
/// once per session.
class OpenRoom;
extern const Provider<std::shared_ptr<OpenRoom>> openRoomProvider;

} // namespace tavrin
