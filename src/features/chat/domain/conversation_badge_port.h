#pragma once

#include "core/state/provider.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// How an open conversation page reaches the unread badge of its row in the
// conversation lists, which belong to another feature: the page states the
// row it means, the composition answers with the list that holds it.

namespace tavrin {

/// The row an open conversation page drives.
struct ConversationBadgeTarget {
    QString slug;
    /// A client (external) conversation: its row is on the client list.
    bool isExternal = false;
    /// The collection the conversation was opened through, when any.
    std::optional<QString> collectionId;
    /// A report conversation: its row is on the report list.
    bool isReport = false;

    bool operator==(const ConversationBadgeTarget &) const = default;
};

/// Whatever holds the row whose badge the page drives.
class ConversationBadgeOwner {
public:
    virtual ~ConversationBadgeOwner() = default;
    /// Ignores an empty slug, a row it does not hold and an unchanged count.
    virtual void setConversationUnreadBySlug(const QString &slug, qint64 count) = 0;
    /// Clears a positive count and records the read on the device, row or not.
    virtual void markConversationReadBySlug(const QString &slug) = 0;
};

/// Set by the composition. Both answer none while no list holds the row's
/// kind (a chat without a current company); a session without conversation
/// lists keeps the default, which drives no badge at all.
struct ConversationBadgePort {
    /// The row's count as its list holds it (0 for an unanswered invitation);
    /// none without a list or without the row.
    std::function<std::optional<int>(const ConversationBadgeTarget &)> listBadge;
    std::function<std::shared_ptr<ConversationBadgeOwner>(const ConversationBadgeTarget &)> owner;
    /// Starts the first load of the list that holds the row unless it has
    /// loaded or is loading; does not wait for it.
    std::function<void(const ConversationBadgeTarget &)> ensureListLoaded;
};

inline const Provider<ConversationBadgePort> conversationBadgePortProvider{
    [](Ref &) {
        return ConversationBadgePort{
            [](const ConversationBadgeTarget &) { return std::optional<int>(); },
            [](const ConversationBadgeTarget &) {
                return std::shared_ptr<ConversationBadgeOwner>();
            },
            [](const ConversationBadgeTarget &) {}};
    },
    {.name = "conversationBadgePortProvider"}};

} // namespace tavrin
