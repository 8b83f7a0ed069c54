#pragma once

#include "core/state/future_provider.h"

#include <QString>

#include <variant>

namespace tavrin {

/// The AI chat-history router of a user id: sessions made or deleted
/// elsewhere, quota changes and pushed questions and answers, applied through
/// llmChatHistorySocketTargetProvider. The histories check over HTTP: the
/// two check events are bound and ignored.
extern const FutureProvider<std::monostate>::family<QString> llmChatHistorySocketProvider;

} // namespace tavrin
