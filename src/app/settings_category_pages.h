#pragma once

#include "core/state/override.h"

namespace tavrin {

/// The settings hub's category pages, from the areas' rows: a category no
/// area registered shows the hub's "coming soon" panel.
[[nodiscard]] Override settingsCategoryPagesOverride();

} // namespace tavrin
