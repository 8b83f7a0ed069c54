#pragma once

#include "core/socket/routing/conversation_list_key.h"
#include "features/chat/domain/chat_repositories.h"
#include "features/chat/domain/conversation.h"
#include "features/settings/domain/setting_choices.h"

#include <QList>
#include <QString>

#include <optional>

// What tells the chat, client and report lists apart, and the orders they keep.

namespace tavrin {

/// "none" for the chat and client lists, "feed" for the report list.
[[nodiscard]] QString conversationListAiAction(ConversationListType type);
/// The external flag a list's requests send: the client list only.
[[nodiscard]] bool conversationListIsExternal(ConversationListType type);
/// The request scope of a list of this company.
[[nodiscard]] ConversationRepository::ListScope
conversationListScope(const ConversationListKey &key, bool externalOnly = false);

/// Whether a list of `type` holds the conversation: never one in a collection
/// or archived; feeds only in the report list; other conversations in the chat
/// or client list by their external flag.
[[nodiscard]] bool conversationListAccepts(ConversationListType type,
                                           const Conversation &conversation);

/// The time a row sorts by: its latest message's creation, else its creation.
[[nodiscard]] Instant conversationDisplayTime(const Conversation &conversation);

/// The rows as the chat home shows them. Pending invitations count no unread
/// messages; in the report list the rows where the user holds a chat role
/// come first, each group in the strategy's order.
[[nodiscard]] QList<ConversationModel>
orderConversationsForDisplay(QList<ConversationModel> rows, ConversationSortStrategy strategy,
                             ConversationListType type);

/// Storage order: newest `updatedAt` first (stable on equal times).
void sortConversationsByUpdatedDesc(QList<ConversationModel> &rows);
/// Where a row of `updatedAt` goes in rows kept newest first: ahead of the
/// first row that is not later, so a new row leads its equals.
[[nodiscard]] qsizetype sortedInsertIndexDesc(const QList<ConversationModel> &rows,
                                              Instant updatedAt);

/// What a conversation allows; confidential conversations withdraw all four.
struct ConversationPermissionPolicy {
    bool allowsCopy = true;
    bool allowsForward = true;
    bool allowsScreenCapture = true;
    bool allowsDownload = true;

    [[nodiscard]] static ConversationPermissionPolicy ordinary() { return {}; }
    [[nodiscard]] static ConversationPermissionPolicy confidential()
    {
        return {false, false, false, false};
    }
    bool operator==(const ConversationPermissionPolicy &) const = default;
};

} // namespace tavrin
