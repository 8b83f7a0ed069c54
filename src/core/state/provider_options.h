#pragma once

namespace tavrin {

/// How the container keeps a provider's value.
struct ProviderOptions {
    /// Dispose the value once nothing listens to or watches it and no keep-alive
    /// link is open; the next read builds it afresh.
    bool autoDispose = false;
    /// A name for log lines and fatal messages (a static string), or null.
    const char *name = nullptr;
};

/// The options of a provider that disposes itself when unused.
inline constexpr ProviderOptions kAutoDispose{.autoDispose = true};

} // namespace tavrin
