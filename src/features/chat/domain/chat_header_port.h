#pragma once

#include "core/state/provider.h"
#include "core/time/instant.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

// What the conversation page's header reaches in other features: the
// presence checks of a direct chat's peer (the conversation lists' driver),
// the group information, the member invitation and the members sheet (the
// member feature).

namespace tavrin {

/// The conversation the group information sheet shows.
struct ChatGroupInfoRequest {
    QString slug;
    QString conversationId;
    QString name;
    std::optional<QString> photo;
    QString avatarLetter;
    bool isBaseConversation = false;
    bool isExternalEnabled = false;

    bool operator==(const ChatGroupInfoRequest &) const = default;
};

/// A member's presence as the service last told it.
struct ChatPeerPresence {
    bool available = false;
    std::optional<Instant> lastActiveAt;

    bool operator==(const ChatPeerPresence &) const = default;
};

/// Set by the composition; an unset member leaves its control out of the
/// header (and a peer's presence unknown, so no presence line).
struct ChatHeaderPort {
    /// Follows `memberId`'s presence while the handle lives: `onChange` hears
    /// the latest at once (none while unknown) and at every change, and the
    /// presence checks of that member run meanwhile.
    std::function<std::shared_ptr<void>(
        QString memberId, std::function<void(std::optional<ChatPeerPresence>)> onChange)>
        watchPresence;
    std::function<void(QWidget *context, ChatGroupInfoRequest request)> openGroupInfo;
    /// The invitation of the company's base conversation.
    std::function<void(QWidget *context, QString slug, bool isExternal)> inviteMembers;
    /// The people of any other conversation: its members, adding, removing
    /// and the pending invitations.
    std::function<void(QWidget *context, QString slug, bool isExternal)> openMembers;
};

inline const Provider<ChatHeaderPort> chatHeaderPortProvider{[](Ref &) { return ChatHeaderPort{}; },
                                                             {.name = "chatHeaderPortProvider"}};

} // namespace tavrin
