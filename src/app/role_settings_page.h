#pragma once

#include "app/root/tab_pages.h"
#include "core/state/override.h"

namespace tavrin {

/// The settings tab shows the company's roles to holders of "view_roles"
/// (every other tab keeps its placeholder). It stands in for the settings
/// hub, which will offer the same page as its "role_permission" category.
[[nodiscard]] Override roleSettingsTabOverride();

} // namespace tavrin
