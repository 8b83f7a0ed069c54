/*
 * Gives the minute data sources one log category and one way to turn a transport failure into the
 * failure shown to the user.
 */
#include "features/meeting_minutes/data/minute_remote_log.h"

#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/failure_log.h"
#include "features/meeting_minutes/data/logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

void minuteRemoteLog(const QString &logName, const QString &line)
{
    devLog(lcMeetingMinuteData(), logName, line);
}

Failure minuteTransportFailure(const QString &logName, const QString &operation,
                               const Failure &failure)
{
    // Logged first, because only the exception of the original failure is carried into the
    // returned one.
    minuteRemoteLog(logName, operation + u": error — "_s + failureLogText(failure));
    return Failure{ExceptionHandler::handleException(failure), failure.exception};
}

} // namespace tavrin
