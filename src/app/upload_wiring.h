#pragma once

#include "core/config/app_config.h"
#include "core/state/override.h"

#include <vector>

namespace tavrin {

/// The upload server's client and repository on the configuration's
/// addresses, the system's file choosers, and the picture uploads they make
/// possible: the company logo source and the settings' company header card.
[[nodiscard]] std::vector<Override> uploadOverrides(const AppConfig &config);

} // namespace tavrin
