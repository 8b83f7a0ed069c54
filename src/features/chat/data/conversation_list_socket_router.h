#pragma once

#include "core/state/future_provider.h"
#include "core/time/instant.h"

#include <QString>

#include <optional>
#include <variant>

namespace tavrin {

/// The chat-list router of a user id: conversation changes, bans, buzzes and
/// the answers to the five chat checks on the user's private channel, turned
/// into calls on conversationListSocketTargetProvider and records in the
/// providers of chat_list_signals.h.
extern const FutureProvider<std::monostate>::family<QString> conversationListSocketProvider;

/// Whether a change of the open conversation should refresh its messages:
/// not when its confirmed room already delivered the newest message; at
/// most once a minute while the room is confirmed, every 3 s while not.
[[nodiscard]] bool shouldBumpOpenChatRefresh(bool roomConfirmed, std::optional<Instant> lastRefresh,
                                             bool alreadyDelivered, Instant now);

} // namespace tavrin
