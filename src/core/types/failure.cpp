/*
 * Anchors the cause types' destructors and builds failures that isCancelled() recognises by their
 * cause's type.
 */
#include "core/types/failure.h"

namespace tavrin {

FailureCause::~FailureCause() = default;

CancelledCause::~CancelledCause() = default;

Failure Failure::cancelled(QString message)
{
    return Failure{std::move(message), std::make_shared<const CancelledCause>()};
}

} // namespace tavrin
