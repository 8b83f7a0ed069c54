#pragma once

#include "core/state/override.h"

#include <QString>

#include <vector>

namespace tavrin {

class AreaRegistry;

/// The departments area's rows: the "organization_chart" settings category
/// (for holders of "view_department").
void addOrganizationChartRows(AreaRegistry &rows);
/// Its session overrides: the department requests on `baseUrl` (DEFAULT_URL).
[[nodiscard]] std::vector<Override> organizationChartOverrides(QString baseUrl);

} // namespace tavrin
