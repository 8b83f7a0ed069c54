#pragma once

#include "core/socket/routing/conversation_list_key.h"
#include "core/types/result.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

namespace tavrin {

/// The frame lacks what the decision needs: every live list refetches silently.
struct RefetchAfterSlimFrame {
    bool operator==(const RefetchAfterSlimFrame &) const = default;
};
/// Nothing to do but log the reason.
struct SkipConversationFrame {
    QString reason;
    bool operator==(const SkipConversationFrame &) const = default;
};
/// The list of `key` inserts the conversation read from the frame.
struct InsertIntoList {
    ConversationListKey key;
    QJsonObject conversation;
    bool operator==(const InsertIntoList &) const = default;
};

using NewConversationRoute =
    std::variant<RefetchAfterSlimFrame, SkipConversationFrame, InsertIntoList>;

/// The list kind of a conversation: "feed" is a report, "none" a client
/// conversation when it is open to external members, else a chat; any other
/// action (or none) has no list. A failure when "ai_action" is not text or
/// "is_external_enabled" not a boolean.
[[nodiscard]] Result<std::optional<ConversationListType>>
resolveConversationListType(const QJsonObject &conversation);

/// Where a pushed new conversation goes, from the current company and the
/// frame (its "data" member already taken when that is an object). A failure
/// when a member read here has the wrong JSON type.
[[nodiscard]] Result<NewConversationRoute>
resolveNewConversationRoute(const std::optional<QString> &currentCompanyId,
                            const QJsonObject &payload);

} // namespace tavrin
