/*
 * Asks the server to sign one channel for one socket and turns its JSON answer into a ChannelAuth.
 * The request goes out under the token of m_requests, so destroying the service cancels it. A
 * failed request and a malformed answer both end in an empty ChannelAuth, with a warning in the
 * log.
 */
#include "base_repositories/reverb_auth/reverb_auth_service.h"

#include "base_repositories/reverb_auth/logging.h"

#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/failure_log.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kAuthComponent = u"ReverbAuthService";

} // namespace

ReverbAuthService::ReverbAuthService(BaseAPIService &service)
    : BaseAPIRepo(service)
{
}

ReverbAuthService::~ReverbAuthService() = default;

QCoro::Task<ChannelAuth> ReverbAuthService::authorize(QString channel, QString socketId)
{
    devLog(lcReverbAuth(), kAuthComponent,
           u"Authorizing channel: "_s + channel + u", socketId: "_s + socketId);
    const QJsonObject body{{u"socket_id"_s, socketId}, {u"channel_name"_s, channel}};
    // No member is used past this await: the service may be gone by the time the coroutine
    // resumes.
    Result<HttpResponse> reply = co_await post(ApiConstants::kBroadcastAuth, QJsonValue(body),
                                               m_requests.token(), kAuthReceiveTimeout);
    if (const Failure *failure = reply.failure()) {
        // Handled for its side effects (a 401 ends the session); the text stays out of the log.
        (void)ExceptionHandler::handleException(*failure);
        devWarn(lcReverbAuth(), kAuthComponent, u"Auth failed: "_s + failureLogText(*failure));
        co_return ChannelAuth();
    }
    const QJsonValue answer = reply.data()->data;
    const QJsonValue auth = answer.toObject().value(u"auth"_s);
    const QJsonValue channelData = answer.toObject().value(u"channel_data"_s);
    // Presence is kept apart from type: an answer without channel_data is accepted, while one that
    // carries it as null or as an object is rejected whole.
    const bool hasChannelData = answer.toObject().contains(u"channel_data"_s);
    if (!answer.isObject() || !auth.isString() || auth.toString().isEmpty() ||
        (hasChannelData && !channelData.isString())) {
        devWarn(lcReverbAuth(), kAuthComponent, u"Auth failed: unexpected answer"_s);
        co_return ChannelAuth();
    }
    ChannelAuth result{{u"auth"_s, auth.toString()}};
    if (hasChannelData)
        result.insert(u"channel_data"_s, channelData.toString());
    co_return result;
}

} // namespace tavrin
