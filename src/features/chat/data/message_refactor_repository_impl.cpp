/*
 * Sends two small chat requests: a draft to be rewritten over HTTP, and a question about a peer's
 * presence over the socket. The rewrite passes through transport, status and body checks in turn,
 * and each failure returns at once with its own message. The socket question has no reply to await
 * here, so its result tells only whether the event was sent.
 */
#include "features/chat/data/message_refactor_repository_impl.h"

#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/socket/reverb_service.h"
#include "features/chat/data/chat_remote_support.h"
#include "features/chat/data/logging.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

MessageRefactorRepositoryImpl::MessageRefactorRepositoryImpl(BaseAPIService &service)
    : BaseAPIRepo(service)
{
}

QCoro::Task<Result<QString>> MessageRefactorRepositoryImpl::refactor(QString text)
{
    constexpr QStringView component = u"MessageRefactorRemoteDataSource";
    // Only the length is logged, here and for the answer, which keeps the draft's text out of the
    // log.
    devLog(lcChatRemote(), component, u"refactor started, %1 characters"_s.arg(text.size()));
    auto request = post(ApiConstants::kMessageRefactor, QJsonObject{{u"message"_s, text}}, {},
                        kRefactorReceiveTimeout);
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure()) {
        const Failure shown = chat_remote::transportFailure(*failure);
        devLog(lcChatRemote(), component, u"refactor failed: "_s + failureLogText(shown));
        co_return shown;
    }
    const int status = response.data()->statusCode;
    if (status != 200 && status != 201) {
        devLog(lcChatRemote(), component, u"refactor answered %1"_s.arg(status));
        co_return Failure{u"Refactor request failed (%1)"_s.arg(status)};
    }
    const std::optional<JsonTree> tree = chat_remote::parseBody(*response.data());
    // A body that is not JSON gives an empty node here, so the check below can handle it together
    // with a wrong shape.
    const JsonNode message = tree ? tree->root()["message"] : JsonNode{};
    // The root must be an object with a string under "message". An empty string passes and is
    // returned as a success with empty text.
    if (!tree || !tree->root().isObject() || !message.isString()) {
        devLog(lcChatRemote(), component, u"refactor answer without a text"_s);
        co_return Failure{u"Unexpected response from refactor endpoint"_s};
    }
    devLog(lcChatRemote(), component,
           u"refactor answer, %1 characters"_s.arg(message.text().size()));
    co_return Result<QString>::success(message.text());
}

ActiveNowRepositoryImpl::ActiveNowRepositoryImpl(std::shared_ptr<ReverbService> reverb)
    : m_reverb(std::move(reverb))
{
}

QCoro::Task<Result<bool>> ActiveNowRepositoryImpl::sendActiveNowCheck(QString peerUserId,
                                                                      std::optional<QString> userId)
{
    // Both ids are checked before the socket is touched: the viewer's id names the channel and the
    // peer's id is the payload.
    if (!userId || userId->isEmpty())
        co_return Failure{u"Active-now check not sent — no user id"_s};
    if (peerUserId.isEmpty())
        co_return Failure{u"Active-now check not sent — no peer id"_s};
    // The null test comes first, so a missing service ends in the same failure as an event that
    // could not be sent.
    const bool sent = m_reverb && m_reverb->sendClientEvent(u"private-App.Models.User."_s + *userId,
                                                            QJsonObject{{u"user_id"_s, peerUserId}},
                                                            u"client-active-now-check"_s);
    if (!sent)
        co_return Failure{u"Active-now check not sent — socket unavailable"_s};
    co_return Result<bool>::success(true);
}

} // namespace tavrin
