/*
 * Keeps one process-wide clock pointer for the kit; while it is null, each lookup falls back to
 * the system clock.
 */
#include "shared/overlay/kit_clock.h"

#include "core/time/clock.h"

namespace tavrin {

namespace {

Clock *&installedKitClock()
{
    static Clock *clock = nullptr;
    return clock;
}

} // namespace

Clock &kitClock()
{
    Clock *c = installedKitClock();
    return c ? *c : systemClock();
}

void setKitClock(Clock *clock)
{
    installedKitClock() = clock;
}

} // namespace tavrin
