#pragma once

#include "core/state/provider.h"

#include <QSet>
#include <QString>

namespace tavrin {

/// The permission slugs the current role holds. Empty until the roles module
/// overrides it with the fetched role (or the role stored with the current
/// company).
inline const Provider<QSet<QString>> currentPermissionsProvider{
    [](Ref &) { return QSet<QString>{}; }, ProviderOptions{.name = "currentPermissionsProvider"}};

} // namespace tavrin
