#pragma once

#include "core/state/future_provider.h"
#include "core/state/provider.h"
#include "features/ai_settings/domain/ai_avatar.h"
#include "features/ai_settings/domain/behaviours/bot_behavior_records.h"

#include <QList>

#include <functional>

#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

/// The persona answer, fetched when first watched; a failure is logged and
/// reads as no persona, never as an error. Invalidated after a persona save,
/// a change of the AI usage policy and a behaviour quota notice.
extern const FutureProvider<std::optional<BotBehaviorResponse>> botBehaviorResponseProvider;
/// The persona of the current answer; none while it loads or when absent.
extern const Provider<std::optional<BotBehavior>> botBehaviorProvider;
/// The choosable persona options; a failure gives no categories.
extern const FutureProvider<BotBehaviorOptionsResponse> botBehaviorOptionsProvider;
/// The predefined avatars; a failure is an error the picker shows as no avatars.
extern const FutureProvider<QList<AiAvatar>> aiAvatarsProvider;

/// Opens the persona's sheet over the window of the given widget; set by
/// the composition (nothing without it).
extern const Provider<std::function<void(QWidget *)>> openBotBehaviorSelectorProvider;

} // namespace tavrin
