#pragma once

#include "core/state/future_provider.h"

#include <QString>

#include <variant>

namespace tavrin {

/// The collection router of a user id: collection changes, conversations
/// moved in and out, and the answers to the two collection checks, applied
/// through collectionSocketTargetProvider and the conversation-list signals.
extern const FutureProvider<std::monostate>::family<QString> collectionSocketProvider;

} // namespace tavrin
