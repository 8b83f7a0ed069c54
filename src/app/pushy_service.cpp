/*
 * Answers a request for a push token at once with none, and leaves the initialised flag false
 * after init.
 */
#include "app/pushy_service.h"

#include "app/logging.h"
#include "core/logging/dev_log.h"

using namespace Qt::StringLiterals;

namespace tavrin {

void PushyServiceImpl::init()
{
    devLog(lcAppPush(), u"PushyService", u"Skipping init on unsupported platform"_s);
}

QCoro::Task<std::optional<QString>> PushyServiceImpl::registerDevice()
{
    co_return std::nullopt;
}

} // namespace tavrin
