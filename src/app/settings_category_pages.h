#pragma once

#include "core/state/override.h"

namespace tavrin {

/// The company settings categories whose areas exist: "role_permission" (the
/// company's roles, for holders of "view_roles"), "member_list" (the
/// company's people), "chatting_policy" and "organization_chart" (the
/// departments, for holders of "view_department"). The hub shows its "coming
/// soon" panel for every other category.
[[nodiscard]] Override settingsCategoryPagesOverride();

} // namespace tavrin
