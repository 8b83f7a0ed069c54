/*
 * Guards a client event with two checks in order, the user id and then the service, and turns a
 * refusal by either into a failure text that starts with the feature's name.
 */
#include "core/socket/check_whisper.h"

#include "core/socket/reverb_service.h"
#include "core/socket/socket_channels.h"

using namespace Qt::StringLiterals;

namespace tavrin {

VoidResult sendCheckWhisper(ReverbService *service, const QString &userId, const QString &event,
                            const QJsonObject &data, const QString &feature)
{
    if (userId.isEmpty())
        return VoidResult::failure(Failure{feature + u" check not sent — no user id"_s});
    // The null test comes first, so the send is never tried without a service.
    if (service == nullptr ||
        !service->sendClientEvent(SocketChannels::privateUser(userId), data, event))
        return VoidResult::failure(Failure{feature + u" check not sent — socket unavailable"_s});
    return VoidResult::success();
}

} // namespace tavrin
