#pragma once

#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/mentionable_user.h"

#include <QHash>
#include <QList>
#include <QString>

// The member directory of a conversation (user id → name and picture, from its
// cached mention candidates) and the hydration that fills the names and
// pictures of senders, readers, mentioned users and reactors from it. Pure.

namespace tavrin {

using MemberDirectory = QHash<QString, MemberIdentity>;

/// One entry per candidate; a later duplicate id replaces an earlier one.
[[nodiscard]] MemberDirectory buildMemberDirectory(const QList<MentionableUserModel> &candidates);

/// The full id of a member the body names shortened ("1a2b3c..."): the one
/// directory key starting with the id without its trailing dots; the id as
/// given when none or several match, or when it is already a key.
[[nodiscard]] QString fullMemberId(const MemberDirectory &directory, const QString &id);

/// The message with its sender's picture (when it has none), readers,
/// mentions, reactors and quoted message filled from the directory. The
/// directory's name wins when it has one, else the message's own copy, else
/// an empty name; every other field stays.
[[nodiscard]] ChatMessage hydrateWithDirectory(const MemberDirectory &directory,
                                               ChatMessage message);

} // namespace tavrin
