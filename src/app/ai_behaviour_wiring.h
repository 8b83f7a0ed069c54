#pragma once

#include "core/state/override.h"

#include <vector>

namespace tavrin {

class AreaRegistry;

/// The AI behaviours' rows: the hub's behaviour list.
void addAiBehaviourRows(AreaRegistry &rows);

/// The behaviour options of the kit's picker from the service, the member
/// list's "Add AI Behaviors" action opening the assignment sheet, and the AI
/// chat's persona sheet.
[[nodiscard]] std::vector<Override> aiBehaviourOverrides();

} // namespace tavrin
