#pragma once

#include <chrono>

// The build defines TAVRIN_TEST_ADDRESS_SANITIZED for test code it compiles
// without the checks while the program's code has them (tavrin_test_code);
// otherwise GCC names an address-sanitized unit with a macro, Clang with a
// feature test.
#if !defined(TAVRIN_TEST_ADDRESS_SANITIZED)
#if defined(__SANITIZE_ADDRESS__)
#define TAVRIN_TEST_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRIN_TEST_ADDRESS_SANITIZED 1
#endif
#endif
#endif

namespace tavrin::test {

/// The guard of a wait that names none. A passing test returns as soon as its
/// condition holds, so only a hung one waits this long; on a machine loaded
/// several times over, a loopback round trip and the repaint after it take
/// seconds, and a shorter guard failed tests that were merely slow.
inline constexpr std::chrono::milliseconds kDefaultHangGuard{20'000};

/// The hang guard to use in this build: the sanitizer builds run several times
/// slower than the others, and a guard is there to end a test that hangs,
/// never to time one (figures belong in bench/).
[[nodiscard]] constexpr std::chrono::milliseconds hangGuard(std::chrono::milliseconds guard)
{
#if defined(TAVRIN_TEST_ADDRESS_SANITIZED)
    return guard * 4;
#else
    return guard;
#endif
}

} // namespace tavrin::test
