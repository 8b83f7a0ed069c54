#pragma once

#include "core/state/provider.h"

#include <QString>

#include <functional>

namespace tavrin {

/// Sends the typing whisper of a conversation (`typing` false is the stop);
/// never fails in the caller's eyes.
using ComposerTypingSender = std::function<void(bool typing, QString slug)>;

/// Over the session's conversation repository and signed-in user.
extern const Provider<ComposerTypingSender> composerTypingSenderProvider;

} // namespace tavrin
