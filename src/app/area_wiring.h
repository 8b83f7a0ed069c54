#pragma once

#include <memory>

namespace tavrin {

class AreaRegistry;

/// Every area's rows, added once per process by the areas' own wiring.
[[nodiscard]] std::shared_ptr<const AreaRegistry> buildAreaRegistry();

} // namespace tavrin
