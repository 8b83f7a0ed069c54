#pragma once

#include <QString>

namespace tavrin {

/// The program's version ("0.0.56"), the project's one version: sent as
/// X-VERSION, compared by the update check and named by the error reports.
[[nodiscard]] QString appVersion();

} // namespace tavrin
