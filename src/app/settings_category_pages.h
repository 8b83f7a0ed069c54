#pragma once

#include "core/state/override.h"

namespace tavrin {

/// The company settings categories whose areas exist: "role_permission" (the
/// company's roles, for holders of "view_roles"), "member_list" (the
/// company's people) and "chatting_policy". The
/// hub shows its "coming soon" panel for every other category.
[[nodiscard]] Override settingsCategoryPagesOverride();

} // namespace tavrin
