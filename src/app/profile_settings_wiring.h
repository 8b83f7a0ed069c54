#pragma once

#include "core/state/override.h"

#include <QString>

#include <vector>

namespace tavrin {

class AreaRegistry;

/// The profile and settings areas' rows: the Profile tab's page, the
/// Settings tab's hub and the profile router.
void addProfileSettingsRows(AreaRegistry &rows);

/// The session container's overrides of the profile and account-settings
/// areas: their repositories on `baseUrl` (DEFAULT_URL), the application
/// language they save into, and the real-time target that refreshes the
/// profile on the service's profile event.
[[nodiscard]] std::vector<Override> profileSettingsOverrides(QString baseUrl);

} // namespace tavrin
