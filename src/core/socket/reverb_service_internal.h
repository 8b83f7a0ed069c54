#pragma once

#include "core/async/wake_once.h"
#include "core/types/result.h"

#include <optional>

namespace tavrin::socket_detail {

// A one-shot outcome one coroutine waits for (the socket opening, the
// handshake); whichever of success, error, close or time-out comes first wins.
struct Completion {
    std::optional<VoidResult> result;
    WakeOnce once;

    [[nodiscard]] bool isPending() const { return !result.has_value(); }
    void complete(VoidResult outcome)
    {
        if (result)
            return;
        result.emplace(std::move(outcome));
        once.wake();
    }
};

inline constexpr QStringView kReverbComponent = u"ReverbService";

} // namespace tavrin::socket_detail
