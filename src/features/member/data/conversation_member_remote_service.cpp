/*
 * Sends member actions and reads member and invitation lists over HTTP. The actions all run
 * through act(), which posts, logs and turns the answer into a MemberActionAnswer, while the two
 * fetches issue their own GET and parse the rows under "data". A failed request comes back as a
 * Failure with the handler's message and the original exception. An answer with an unexpected
 * status is still a successful Result, holding either an answer marked as not done or an empty
 * list, so a caller has to look inside the Result as well.
 */
#include "features/member/data/conversation_member_remote_service.h"

#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/failure_log.h"
#include "features/member/data/logging.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kMemberServiceLogName = u"ConversationMemberService"_s;

// Gives the log the size only, so the body's content is not written there.
QString memberBodySize(const HttpResponse &response)
{
    return QString::number(response.rawBody.size()) + u" bytes"_s;
}

QJsonValue memberEmailBody(const QString &email)
{
    return QJsonObject{{u"email"_s, email}};
}

} // namespace

// A missing key yields an undefined value, which fails the string test like a number would. So
// {"message": "Done"} gives "Done", {"message": 5} and {} give nothing, and an empty text is
// returned as an empty text.
std::optional<QString> extractMemberApiMessage(const QJsonValue &body)
{
    if (!body.isObject())
        return std::nullopt;
    const QJsonValue message = body.toObject().value(u"message"_s);
    if (!message.isString())
        return std::nullopt;
    return message.toString();
}

// The public actions are plain functions that hand back this task without awaiting it, so their
// own arguments are gone before the request finishes. Taking the parameters by value puts them in
// the coroutine's frame, where they last across the co_await; references would dangle.
QCoro::Task<Result<MemberActionAnswer>>
ConversationMemberRemoteService::act(QString path, std::optional<QJsonValue> body,
                                     QString answerLog, QString errorLog)
{
    auto request = post(path, std::move(body));
    const Result<HttpResponse> answer = co_await std::move(request);
    // data() is dereferenced only after this check has ruled out a failure.
    if (const Failure *failure = answer.failure()) {
        const QString message = ExceptionHandler::handleException(*failure);
        // The log gets the original failure, while the caller gets the handler's message.
        devLog(lcMemberRemote(), kMemberServiceLogName, errorLog + failureLogText(*failure));
        co_return Failure{message, failure->exception};
    }
    const HttpResponse &response = *answer.data();
    devLog(lcMemberRemote(), kMemberServiceLogName, answerLog + memberBodySize(response));
    // The message is read whatever the status, so a refusal can still carry the service's own
    // words. Status 201 gives done = true; 204 or 422 gives false, yet neither becomes a Failure.
    co_return Result<MemberActionAnswer>::success(
        MemberActionAnswer{extractMemberApiMessage(response.data),
                           response.statusCode == 200 || response.statusCode == 201});
}

QCoro::Task<Result<MemberActionAnswer>>
ConversationMemberRemoteService::cancelInvitation(QString email)
{
    // Company invitations are identified by the email in the body alone; the conversation variants
    // below also put the slug in the path.
    return act(ApiConstants::kCompanyCancelInvitation, memberEmailBody(email),
               u"Cancel invitation response: "_s, u"Error cancelling invitation: "_s);
}

QCoro::Task<Result<MemberActionAnswer>>
ConversationMemberRemoteService::resendInvitation(QString email)
{
    return act(ApiConstants::kCompanyResendInvitation, memberEmailBody(email),
               u"Resend invitation response: "_s, u"Error resending invitation: "_s);
}

QCoro::Task<Result<MemberActionAnswer>>
ConversationMemberRemoteService::blockCompanyMember(QString memberId)
{
    // The member is named in the path, so there is no body to send.
    return act(ApiConstants::blockCompanyMember(memberId), std::nullopt,
               u"Block company member response: "_s, u"Error blocking company member: "_s);
}

QCoro::Task<Result<MemberActionAnswer>>
ConversationMemberRemoteService::unblockCompanyMember(QString memberId)
{
    return act(ApiConstants::unblockCompanyMember(memberId), std::nullopt,
               u"Unblock company member response: "_s, u"Error unblocking company member: "_s);
}

// Reads the roster strictly. A missing or null "data" means no members, but a "data" of another
// type, a row that is not an object or a row fromJson() refuses fails the whole call. Without a
// status the filter is left out of the query; the word "null" goes to the log only.
QCoro::Task<Result<QList<ConversationMember>>>
ConversationMemberRemoteService::fetchMembers(QString slug, std::optional<MemberStatus> status)
{
    QueryParams query;
    if (status)
        query.append({u"status"_s, memberStatusWire(*status)});
    const QString statusText = status ? memberStatusWire(*status) : u"null"_s;
    auto request = get(ApiConstants::conversationMembers(slug), std::move(query));
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure()) {
        const QString message = ExceptionHandler::handleException(*failure);
        devLog(lcMemberRemote(), kMemberServiceLogName,
               u"Error fetching conversation members: "_s + failureLogText(*failure));
        co_return Failure{message, failure->exception};
    }
    const HttpResponse &response = *answer.data();
    QList<ConversationMember> members;
    if (response.statusCode != 200) {
        devLog(lcMemberRemote(), kMemberServiceLogName,
               u"Conversation members response (status="_s + statusText + u"): non-200 "_s +
                   QString::number(response.statusCode));
        // The caller sees the same result as for an empty conversation; only the log tells the two
        // apart.
        co_return Result<QList<ConversationMember>>::success(members);
    }
    // A body that is not an object becomes a null value here, and so passes the next check as an
    // empty roster.
    const QJsonValue rows =
        response.data.isObject() ? response.data.toObject().value(u"data"_s) : QJsonValue();
    // toArray() turns a non-array into an empty array without complaint, so {"data": {}} would
    // look like an empty roster if it were not caught here.
    if (!rows.isNull() && !rows.isUndefined() && !rows.isArray()) {
        devLog(lcMemberRemote(), kMemberServiceLogName,
               u"Error fetching conversation members: \"data\" is not a list"_s);
        // The request itself worked, so there is no exception to pass on; an empty Failure makes
        // the handler supply its text for an unspecified error.
        co_return Failure{ExceptionHandler::handleException(Failure{})};
    }
    for (const QJsonValue &row : rows.toArray()) {
        // A row that is not an object is treated like one that cannot be read, so both end in the
        // check below.
        std::optional<ConversationMember> member =
            row.isObject() ? ConversationMember::fromJson(row.toObject()) : std::nullopt;
        if (!member) {
            // One bad row fails the roster: a partial list would hide people.
            devLog(lcMemberRemote(), kMemberServiceLogName,
                   u"Error fetching conversation members: an unreadable row"_s);
            co_return Failure{ExceptionHandler::handleException(Failure{})};
        }
        members.append(std::move(*member));
    }
    devLog(lcMemberRemote(), kMemberServiceLogName,
           u"Conversation members response (status="_s + statusText + u"): "_s +
               QString::number(members.size()) + u" row(s)"_s);
    co_return Result<QList<ConversationMember>>::success(std::move(members));
}

QCoro::Task<Result<MemberActionAnswer>>
ConversationMemberRemoteService::banMember(QString slug, QString participantId)
{
    // Both ids are plain strings, so swapping slug and participant id would compile and address
    // the wrong route.
    return act(ApiConstants::banConversationMember(slug, participantId), std::nullopt,
               u"Ban member response: "_s, u"Error banning member: "_s);
}

QCoro::Task<Result<MemberActionAnswer>>
ConversationMemberRemoteService::unbanMember(QString slug, QString participantId)
{
    return act(ApiConstants::unbanConversationMember(slug, participantId), std::nullopt,
               u"Unban member response: "_s, u"Error unbanning member: "_s);
}

QCoro::Task<Result<MemberActionAnswer>>
ConversationMemberRemoteService::changeRole(QString slug, QString participantId, QString roleKey)
{
    // The role key is sent as given; nothing here checks that it names a known role.
    return act(ApiConstants::changeConversationMemberRole(slug, participantId),
               QJsonValue(QJsonObject{{u"role"_s, roleKey}}), u"Change role response: "_s,
               u"Error changing member role: "_s);
}

QCoro::Task<Result<MemberActionAnswer>>
ConversationMemberRemoteService::cancelConversationInvitation(QString slug, QString email)
{
    return act(ApiConstants::cancelConversationInvitation(slug), memberEmailBody(email),
               u"Cancel conversation invitation response: "_s,
               u"Error cancelling conversation invitation: "_s);
}

QCoro::Task<Result<MemberActionAnswer>>
ConversationMemberRemoteService::resendConversationInvitation(QString slug, QString email)
{
    return act(ApiConstants::resendConversationInvitation(slug), memberEmailBody(email),
               u"Resend conversation invitation response: "_s,
               u"Error resending conversation invitation: "_s);
}

QCoro::Task<Result<MemberActionAnswer>>
ConversationMemberRemoteService::cancelExternalInvitation(QString slug, QString invitationId)
{
    // External invitations are addressed by their id in the path rather than by email, so the body
    // stays empty.
    return act(ApiConstants::cancelExternalInvitation(slug, invitationId), std::nullopt,
               u"Cancel external invitation response: "_s,
               u"Error cancelling external invitation: "_s);
}

QCoro::Task<Result<MemberActionAnswer>>
ConversationMemberRemoteService::resendExternalInvitation(QString slug, QString invitationId)
{
    return act(ApiConstants::resendExternalInvitation(slug, invitationId), std::nullopt,
               u"Resend external invitation response: "_s,
               u"Error resending external invitation: "_s);
}

// Asks for pending invitations only. It reads more loosely than fetchMembers(): a "data" that is
// not an array counts as empty and rows that are not objects are skipped, though an object that
// fromJson() refuses still fails the call.
QCoro::Task<Result<QList<ExternalInvitation>>>
ConversationMemberRemoteService::fetchExternalInvitations(QString slug)
{
    auto request = get(ApiConstants::conversationExternalInvitations(slug),
                       QueryParams{{u"status"_s, u"pending"_s}});
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure()) {
        const QString message = ExceptionHandler::handleException(*failure);
        devLog(lcMemberRemote(), kMemberServiceLogName,
               u"Error fetching external invitations: "_s + failureLogText(*failure));
        co_return Failure{message, failure->exception};
    }
    const HttpResponse &response = *answer.data();
    devLog(lcMemberRemote(), kMemberServiceLogName,
           u"External invitations response: "_s + memberBodySize(response));
    QList<ExternalInvitation> invitations;
    // Another status gives an empty list as a success, so callers cannot tell it from having no
    // pending invitations.
    if (response.statusCode != 200)
        co_return Result<QList<ExternalInvitation>>::success(invitations);
    const QJsonValue rows =
        response.data.isObject() ? response.data.toObject().value(u"data"_s) : QJsonValue();
    for (const QJsonValue &row : rows.toArray()) {
        if (!row.isObject())
            continue;
        std::optional<ExternalInvitation> invitation = ExternalInvitation::fromJson(row.toObject());
        // For the rows [A, 7, B] the 7 is passed over; if B cannot be read, A is dropped too and
        // the call fails.
        if (!invitation)
            co_return Failure{ExceptionHandler::handleException(Failure{})};
        invitations.append(std::move(*invitation));
    }
    co_return Result<QList<ExternalInvitation>>::success(std::move(invitations));
}

} // namespace tavrin
