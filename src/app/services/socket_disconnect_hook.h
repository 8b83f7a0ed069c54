#pragma once

#include "core/types/result.h"

#include <QCoroTask>

#include <functional>

namespace tavrin {

class ReverbService;

/// The sign-out's socket step over the session's real-time client: closes the
/// connection without reconnecting. `current` gives the client of the session
/// being torn down, or nullptr when it was never made (nothing to close).
[[nodiscard]] std::function<QCoro::Task<VoidResult>()>
socketDisconnectHook(std::function<ReverbService *()> current);

} // namespace tavrin
