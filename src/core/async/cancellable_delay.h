#pragma once

#include "core/async/cancel_token.h"
#include "core/time/clock.h"

#include <QCoroTask>

#include <chrono>

namespace tavrin {

/// Waits `duration` on `clock`: true when the time passed, false as soon as
/// `cancel` fires (at once when it already has). The clock must outlive the wait.
[[nodiscard]] QCoro::Task<bool> cancellableDelay(Clock &clock, std::chrono::milliseconds duration,
                                                 CancelToken cancel);

} // namespace tavrin
