#pragma once

#include <chrono>

namespace tavrin::test {

/// The hang guard to use in this build: the sanitizer builds run several times
/// slower than the others, and a guard is there to end a test that hangs,
/// never to time one (figures belong in bench/).
[[nodiscard]] constexpr std::chrono::milliseconds hangGuard(std::chrono::milliseconds guard)
{
#if defined(__SANITIZE_ADDRESS__)
    return guard * 4;
#else
    return guard;
#endif
}

} // namespace tavrin::test
