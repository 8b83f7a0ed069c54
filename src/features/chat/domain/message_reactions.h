#pragma once

#include "features/chat/domain/chat_message.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

/// What a bubble draws of a message's reactions for one viewer.
struct MessageReactionGroups {
    /// Members per reaction type, types in the order they first occur.
    QList<QPair<QString, int>> countsByType;
    /// The type of the viewer's own reaction (at most one).
    QStringList ownTypes;
    /// The viewer the grouping was made for.
    QString userId;

    bool operator==(const MessageReactionGroups &) const = default;
};

/// One line of the reactors view.
struct MessageReactor {
    QString name;
    QString type;
    bool isCurrentUser = false;
    std::optional<QString> profile;

    bool operator==(const MessageReactor &) const = default;
};

/// One reaction per member, each at the place the member first occurs: an
/// unconfirmed reaction (no id yet) is the member's newest; between two
/// confirmed ones the greater id wins, digit-only ids compared by number.
[[nodiscard]] QList<MessageReaction> winningReactions(const QList<MessageReaction> &reactions);

/// The winning reaction of one member, if any.
[[nodiscard]] std::optional<MessageReaction>
winningReactionOf(const QList<MessageReaction> &reactions, const QString &userId);

/// Counts per type and the viewer's own type. Remembered per reaction list
/// (by identity, not content), so rebuilding an unchanged list costs one lookup;
/// a change of a message makes a new list, so a remembered grouping is never
/// stale. UI thread.
[[nodiscard]] MessageReactionGroups reactionGroupsFor(const QString &viewerId,
                                                      const ChatMessage &message);

/// The reactors, the viewer first, the others by name in lower case.
[[nodiscard]] QList<MessageReactor> reactorsFor(const QString &viewerId,
                                                const ChatMessage &message);

} // namespace tavrin
