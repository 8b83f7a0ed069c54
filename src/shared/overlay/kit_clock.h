#pragma once

namespace tavrin {

class Clock;

/// The clock the kit's timers run on (toast lifetimes, debounces, hover
/// delays, cursor blinks): the system clock unless a test installs another.
[[nodiscard]] Clock &kitClock();
/// Installs `clock` (nullptr restores the system clock). The clock must
/// outlive every kit timer started on it.
void setKitClock(Clock *clock);

} // namespace tavrin
