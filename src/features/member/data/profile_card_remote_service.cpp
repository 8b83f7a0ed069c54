/*
 * Fetches one user's profile card as seen from a conversation and turns the answer into a
 * ProfileCard or a Failure. The answer passes three gates in turn: the request itself, a 200
 * status with an object under "data", and the parsing of that object. Whichever gate fails, the
 * failure goes through one helper that handles and logs it before it is returned.
 */
#include "features/member/data/profile_card_remote_service.h"

#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/failure_log.h"
#include "features/member/data/logging.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Returns the failure it was given, not the handler's text, so the caller must put the message to
// show into it beforehand.
Failure profileCardFailure(const Failure &failure)
{
    // Handled for its side effects (a 401 ends the session); the text stays out of the log.
    (void)ExceptionHandler::handleException(failure);
    devLog(lcMemberRemote(), u"ProfileCard"_s,
           u"Error fetching profile card: "_s + failureLogText(failure));
    return failure;
}

} // namespace

QCoro::Task<Result<ProfileCard>> ProfileCardRemoteService::fetchUserCard(QString conversationSlug,
                                                                         QString userId)
{
    auto request =
        get(ApiConstants::userCard(userId), QueryParams{{u"conversation"_s, conversationSlug}});
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return profileCardFailure(
            Failure{ExceptionHandler::handleException(*failure), failure->exception});
    const HttpResponse &response = *answer.data();
    // A body that is no object and a missing "data" both end up as a value that is not an object,
    // so the single check below covers them.
    const QJsonValue data =
        response.data.isObject() ? response.data.toObject().value(u"data"_s) : QJsonValue();
    // Another success status, such as 204, counts as an empty card too.
    if (response.statusCode != 200 || !data.isObject())
        co_return profileCardFailure(Failure{u"Empty profile card response for "_s + userId});
    std::optional<ProfileCard> card = ProfileCard::fromJson(data.toObject());
    if (!card)
        co_return profileCardFailure(Failure{ExceptionHandler::handleException(Failure{})});
    co_return Result<ProfileCard>::success(std::move(*card));
}

} // namespace tavrin
