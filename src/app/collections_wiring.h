#pragma once

#include "core/state/state_provider.h"

#include <QString>

#include <optional>

namespace tavrin {

class AreaRegistry;

/// The collection opened in the chat's collection view, or none.
inline const StateProvider<std::optional<QString>> selectedCollectionProvider{
    [](Ref &) { return std::optional<QString>(); }};

/// The collections area's rows: its check coordinator, its router on the
/// user's channel, its cached collections' cleaner, and going back out of an
/// open collection in the narrow form.
void addCollectionRows(AreaRegistry &rows);

} // namespace tavrin
