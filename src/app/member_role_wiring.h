#pragma once

#include "core/config/app_config.h"
#include "core/state/override.h"

#include <vector>

namespace tavrin {

/// What the member screens borrow from the roles area: the position picker
/// and the role form opened from the invitation sheet.
[[nodiscard]] std::vector<Override> memberRoleWiringOverrides();
/// The member profile editor's photo port over the upload server (the
/// library picker and QxUploadProbe, "member_profile" for the member); with
/// no upload server in the configuration the editor offers no photo change.
[[nodiscard]] Override memberPhotoPortOverride(const AppConfig &config);

} // namespace tavrin
