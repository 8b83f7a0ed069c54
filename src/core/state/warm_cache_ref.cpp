#include "core/state/warm_cache_ref.h"

#include "core/state/keep_alive_link.h"
#include "core/state/ref.h"
#include "core/time/clock.h"
#include "core/time/timer_handle.h"

#include <memory>

namespace tavrin {

namespace {

struct WarmHold {
    KeepAliveLink link;
    TimerHandle timer;
};

} // namespace

void WarmCacheRef::keepAliveFor(Ref &ref, std::chrono::milliseconds duration)
{
    if (!ref.isAlive())
        return;
    auto hold = std::make_shared<WarmHold>();
    hold->link = ref.keepAlive();
    hold->timer = ref.clock().startTimer(duration, [weak = std::weak_ptr<WarmHold>(hold)] {
        if (const auto held = weak.lock())
            held->link.close();
    });
    // Owned by the build: disposing it first cancels the timer with the hold.
    ref.onDispose([hold] { hold->timer.cancel(); });
}

} // namespace tavrin
