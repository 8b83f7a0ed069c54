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

/// Whether `a` stands above `b` in the chat home's list of `type`: in the
/// report list the rows where the user holds a chat role first; then, by the
/// strategy, the newest first (lastInFirstOut) or the most unread first and
/// then the newest (unreadThenRecency; pending invitations count no unread
/// messages); on equal keys the greater identifier first. A strict order over
/// distinct identifiers, so that a row placed alone lands where a sort of the
/// whole list puts it.
[[nodiscard]] bool conversationDisplaysBefore(const Conversation &a, const Conversation &b,
                                              ConversationSortStrategy strategy,
                                              ConversationListType type);

/// The rows as the chat home shows them, by conversationDisplaysBefore.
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
