#pragma once

#include "core/state/override.h"

#include <QString>

namespace tavrin {

/// Makes companyRepositoryProvider answer the service-backed repository for
/// the service at `baseUrl` (DEFAULT_URL of the configuration).
[[nodiscard]] Override companyRepositoryImplOverride(QString baseUrl);
/// The same for companySettingRepositoryProvider.
[[nodiscard]] Override companySettingRepositoryImplOverride(QString baseUrl);

} // namespace tavrin
