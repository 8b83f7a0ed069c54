#pragma once

#include <chrono>

namespace tavrin {

class Ref;

/// Keeps an auto-dispose provider warm for a while without listeners.
struct WarmCacheRef final {
    static constexpr std::chrono::milliseconds kDefaultKeepAlive{30000};

    /// Holds the provider of `ref` alive for `duration` from now, on the
    /// container's clock; after that it is disposed as usual (at once if
    /// nobody listens by then). Each call adds its own hold. The timer is
    /// cancelled when the provider is disposed earlier.
    static void keepAliveFor(Ref &ref, std::chrono::milliseconds duration = kDefaultKeepAlive);
};

} // namespace tavrin
