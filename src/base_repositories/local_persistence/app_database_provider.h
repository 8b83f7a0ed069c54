#pragma once

#include "base_repositories/local_persistence/app_database.h"
#include "core/state/provider.h"

namespace tavrin {

/// The process-wide database, the same object in every session container;
/// disposing a container does not close it. Tests override it with their own.
inline const Provider<AppDatabase *> appDatabaseProvider{[](Ref &) { return &appDatabase(); }};

} // namespace tavrin
