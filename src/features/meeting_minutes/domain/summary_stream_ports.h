#pragma once

#include "core/state/ref.h"
#include "features/meeting_minutes/domain/summary_stream_controller.h"

#include <QString>

#include <memory>

namespace tavrin {

/// A summary stream over the session's socket: it waits for the session's
/// connection attempt and subscribes through the session's real-time client.
[[nodiscard]] std::unique_ptr<SummaryStreamController>
makeSessionSummaryStream(Ref ref, QString minuteId, SummaryStreamController::Callbacks callbacks);

} // namespace tavrin
