#pragma once

#include "core/state/override.h"

namespace tavrin {

/// Makes openGraphFetcherProvider answer the safe page reader: the public
/// internet only, resolved by the system, on the session's clock.
[[nodiscard]] Override openGraphFetcherImplOverride();

/// Makes chatAudioGatewayProvider answer the libmpv player (audio only).
[[nodiscard]] Override chatAudioGatewayImplOverride();

} // namespace tavrin
