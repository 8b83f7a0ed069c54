#pragma once

#include "core/state/override.h"

#include <QString>

namespace tavrin {

/// Makes googleCalendarRepositoryProvider answer the service's link requests
/// on `baseUrl` (DEFAULT_URL).
[[nodiscard]] Override googleCalendarRepositoryImplOverride(QString baseUrl);
/// Makes externalBrowserProvider open addresses with the desktop's browser.
[[nodiscard]] Override desktopBrowserOverride();

} // namespace tavrin
