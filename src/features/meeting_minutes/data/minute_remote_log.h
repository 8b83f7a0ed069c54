#pragma once

#include "core/types/result.h"

#include <QString>

namespace tavrin {

/// A developer log line of a minute data source named `logName`: ids,
/// statuses and sizes only, never a record or a body.
void minuteRemoteLog(const QString &logName, const QString &line);

/// Logs `operation`'s transport failure (its own log text) and gives the
/// failure the user reads: the handler's text, the cause kept.
[[nodiscard]] Failure minuteTransportFailure(const QString &logName, const QString &operation,
                                             const Failure &failure);

} // namespace tavrin
