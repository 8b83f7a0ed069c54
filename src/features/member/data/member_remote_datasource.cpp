/*
 * Fetches company members, their summary and chat roles, and sends invitations and member updates.
 * Calls follow one pattern: build the request, await it, turn a failure into a logged Failure with
 * the handler's message, check the status, then parse. postInvite() and postMemberWrite() hold
 * that pattern for the writes, and parseCompanyMemberBatch() is shared by the paged list and the
 * full roster. What an unexpected status means differs by call: the member lists, the summary and
 * the invite check fall back to an empty success, while chat roles and writes fail.
 */
#include "features/member/data/member_remote_datasource.h"

#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/failure_log.h"
#include "core/network/retry_policy.h"
#include "core/types/api_envelope.h"
#include "features/member/data/logging.h"

#include <QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kMemberRemoteLogName = u"MemberRemoteDatasource"_s;

// Expects text that has already been through the handler, as unreadableMemberRows() provides.
Failure memberReadFailure(const QString &message)
{
    Failure failure{message};
    devLog(lcMemberRemote(), kMemberRemoteLogName,
           u"Error fetching company members: "_s + failureLogText(failure));
    return failure;
}

// Logs the original failure but returns the handler's message, keeping the exception so callers
// can still inspect the cause.
Failure handledMemberFailure(const Failure &failure)
{
    const QString message = ExceptionHandler::handleException(failure);
    devLog(lcMemberRemote(), kMemberRemoteLogName,
           u"Error fetching company members: "_s + failureLogText(failure));
    return Failure{message, failure.exception};
}

// A malformed row gets the handler's generic text, as a malformed answer does.
Failure unreadableMemberRows()
{
    return memberReadFailure(ExceptionHandler::handleException(Failure{}));
}

// Page and page size are sent on each request; a filter that is unset or empty is left out, so
// clearing the search box does not send an empty search. A query for page 2 with a search of "an"
// and nothing else gives page=2, the page size and search=an.
QueryParams companyMemberParams(const CompanyMemberQuery &query)
{
    QueryParams params{{u"page"_s, query.page},
                       {u"per_page"_s, MemberRemoteDatasource::kMemberPageSize}};
    if (query.search && !query.search->isEmpty())
        params.append({u"search"_s, *query.search});
    if (query.role && !query.role->isEmpty())
        params.append({u"role_id"_s, *query.role});
    if (!query.status.isEmpty())
        params.append({u"status"_s, query.status});
    if (query.exceptConversationSlugs && !query.exceptConversationSlugs->isEmpty())
        params.append({u"except_conversation_slugs"_s, *query.exceptConversationSlugs});
    return params;
}

// Works like handledMemberFailure(), with the log prefix chosen by the caller.
Failure loggedMemberFailure(const QString &prefix, const Failure &failure)
{
    const QString message = ExceptionHandler::handleException(failure);
    devLog(lcMemberRemote(), kMemberRemoteLogName, prefix + failureLogText(failure));
    return Failure{message, failure.exception};
}

// Applies to writes only; the reads and checkInvite() accept just 200.
bool memberWriteAccepted(const HttpResponse &response)
{
    return response.statusCode == 200 || response.statusCode == 201;
}

} // namespace

// Skips rows that are not objects but gives up on the whole batch when an object cannot be read.
// [A, 7, B] gives two members, and nothing at all if B is refused. No rows gives an empty list,
// which is not the same as nullopt. The rows come by value so that a worker thread can own them.
std::optional<QList<CompanyMember>> parseCompanyMemberBatch(QJsonArray rows)
{
    QList<CompanyMember> members;
    members.reserve(rows.size());
    for (const QJsonValue &row : rows) {
        if (!row.isObject())
            continue;
        std::optional<CompanyMember> member = CompanyMember::fromJson(row.toObject());
        if (!member)
            return std::nullopt;
        members.append(std::move(*member));
    }
    return members;
}

// Among the methods here only updateMemberProfile() uses the clock and the random source, for its
// retries.
MemberRemoteDatasource::MemberRemoteDatasource(BaseAPIService &service, Clock &clock,
                                               RandomSource &random)
    : BaseAPIRepo(service)
    , m_clock(clock)
    , m_random(random)
{
}

// Returns one page. Another status than 200 yields an empty page as a success, while an unreadable
// row yields a Failure.
QCoro::Task<Result<CompanyMemberListResponse>>
MemberRemoteDatasource::fetchCompanyMembers(CompanyMemberQuery query)
{
    auto request = get(ApiConstants::kCompanyMemberList, companyMemberParams(query),
                       GetOptions{.receiveTimeout = std::nullopt, .listWithBrackets = true});
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return handledMemberFailure(*failure);
    const HttpResponse &response = *answer.data();
    if (response.statusCode != 200)
        co_return Result<CompanyMemberListResponse>::success(CompanyMemberListResponse::empty());
    // Kept after parsing because its size is needed for the page data below.
    const QJsonArray rows = ApiEnvelope::rows(response.data);
    // A page holds at most 30 members: read in place.
    std::optional<QList<CompanyMember>> members = parseCompanyMemberBatch(rows);
    if (!members)
        co_return unreadableMemberRows();
    // Counts the rows received, not the members parsed: with 30 rows of which one was skipped, the
    // list has 29 entries but 30 is passed here, so paging follows what the service sent.
    const PageMeta meta =
        PageMeta::from(response.data, kMemberPageSize, query.page, rows.size(), true);
    co_return Result<CompanyMemberListResponse>::success(
        CompanyMemberListResponse{std::move(*members), meta});
}

// Reads the full roster from the select route without paging; an empty status asks for no filter.
QCoro::Task<Result<CompanyMemberListResponse>>
MemberRemoteDatasource::fetchCompanySelectMembers(QString status)
{
    QueryParams params;
    if (!status.isEmpty())
        params.append({u"status"_s, status});
    auto request = get(ApiConstants::kCompanyMemberListSelect, params);
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return handledMemberFailure(*failure);
    const HttpResponse &response = *answer.data();
    if (response.statusCode != 200)
        co_return Result<CompanyMemberListResponse>::success(CompanyMemberListResponse::empty());
    QJsonArray rows = ApiEnvelope::rows(response.data);
    QList<CompanyMember> members;
    // An empty roster skips the trip to the worker thread. Otherwise the rows are moved into the
    // worker and must not be used afterwards.
    if (!rows.isEmpty()) {
        // The whole roster in one batch, off the UI thread.
        auto parsing = QtConcurrent::run(&parseCompanyMemberBatch, std::move(rows));
        // Suspends instead of blocking while the worker parses.
        std::optional<QList<CompanyMember>> parsed = co_await std::move(parsing);
        if (!parsed)
            co_return unreadableMemberRows();
        members = std::move(*parsed);
    }
    // Taken before the list is moved into the response; in the braces below the move comes first,
    // so calling size() there would read a moved-from list.
    const qint64 count = members.size();
    // Describes the roster as a single complete page: 45 members give {1, 1, 45, 45, false}.
    co_return Result<CompanyMemberListResponse>::success(
        CompanyMemberListResponse{std::move(members), PageMeta{1, 1, count, count, false}});
}

// A wrong status or an answer without an object gives a default summary as a success; only an
// object that fromJson() refuses becomes a Failure.
QCoro::Task<Result<MemberSummary>> MemberRemoteDatasource::fetchMemberSummary()
{
    auto request = get(ApiConstants::kCompanyMemberSummary);
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return loggedMemberFailure(u"Error fetching member summary: "_s, *failure);
    const HttpResponse &response = *answer.data();
    const std::optional<QJsonObject> payload = ApiEnvelope::object(response.data);
    if (response.statusCode != 200 || !payload)
        co_return Result<MemberSummary>::success(MemberSummary{});
    std::optional<MemberSummary> summary = MemberSummary::fromJson(*payload);
    if (!summary)
        co_return loggedMemberFailure(u"Error fetching member summary: "_s, Failure{});
    co_return Result<MemberSummary>::success(*summary);
}

// Stricter on status than the other reads: anything but 200 is a Failure with a fixed text, not an
// empty list.
QCoro::Task<Result<QList<ChatRole>>> MemberRemoteDatasource::fetchChatRoles()
{
    auto request = get(ApiConstants::kChatRolesList);
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return loggedMemberFailure(u"Error fetching chat roles: "_s, *failure);
    const HttpResponse &response = *answer.data();
    if (response.statusCode != 200)
        co_return Failure{u"Failed to fetch chat roles"_s};
    QList<ChatRole> roles;
    // The rows sit under "roles" here, not "data". A missing key or a non-array leaves the list
    // empty.
    const QJsonValue rows =
        response.data.isObject() ? response.data.toObject().value(u"roles"_s) : QJsonValue();
    for (const QJsonValue &row : rows.toArray()) {
        if (!row.isObject())
            continue;
        std::optional<ChatRole> role = ChatRole::fromJson(row.toObject());
        // One unreadable role drops those already collected.
        if (!role)
            co_return loggedMemberFailure(u"Error fetching chat roles: "_s, Failure{});
        roles.append(std::move(*role));
    }
    co_return Result<QList<ChatRole>>::success(std::move(roles));
}

// Shared by both kinds of invitation. The fallback is the message for a refused status; the
// service's own message is not consulted, unlike in postMemberWrite().
QCoro::Task<Result<InviteResponse>>
MemberRemoteDatasource::postInvite(QString path, QJsonObject body, QString fallback)
{
    auto request = post(path, QJsonValue(body));
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return loggedMemberFailure(u"Error inviting members: "_s, *failure);
    const HttpResponse &response = *answer.data();
    if (!memberWriteAccepted(response))
        co_return Failure{fallback};
    // toObject() gives an empty object when the body is something else, so fromJson() decides
    // whether that is acceptable.
    std::optional<InviteResponse> read = InviteResponse::fromJson(response.data.toObject());
    if (!read)
        co_return loggedMemberFailure(u"Error inviting members: "_s, Failure{});
    co_return Result<InviteResponse>::success(*read);
}

// The flag picks only the route; body and error text are the same for company and conversation.
QCoro::Task<Result<InviteResponse>> MemberRemoteDatasource::inviteMembers(InviteRequest request,
                                                                          bool useCompanyEndpoint)
{
    auto sent = postInvite(useCompanyEndpoint ? ApiConstants::kCompanyInvite
                                              : ApiConstants::kConversationInvite,
                           request.toJson(), u"Failed to invite members"_s);
    co_return co_await std::move(sent);
}

QCoro::Task<Result<InviteResponse>>
MemberRemoteDatasource::inviteExternalMembers(QStringList emails, QString slug)
{
    // The slug goes into the path, and the body is a plain list such as {"emails": ["a", "b"]}.
    auto sent = postInvite(ApiConstants::externalInviteMember(slug),
                           QJsonObject{{u"emails"_s, QJsonArray::fromStringList(emails)}},
                           u"Failed to invite external members"_s);
    co_return co_await std::move(sent);
}

QCoro::Task<Result<CheckInviteResponse>> MemberRemoteDatasource::checkInvite(QString email,
                                                                             QString slug)
{
    auto request = post(ApiConstants::kCompanyCheckInvite,
                        QJsonValue(QJsonObject{{u"email"_s, email}, {u"slug"_s, slug}}));
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return loggedMemberFailure(u"Error checking invite: "_s, *failure);
    const HttpResponse &response = *answer.data();
    // An unexpected status yields a default CheckInviteResponse as a success, so a caller cannot
    // tell it from an answer with those same values.
    if (response.statusCode != 200)
        co_return Result<CheckInviteResponse>::success(CheckInviteResponse{});
    std::optional<CheckInviteResponse> read =
        CheckInviteResponse::fromJson(response.data.toObject());
    if (!read)
        co_return loggedMemberFailure(u"Error checking invite: "_s, Failure{});
    co_return Result<CheckInviteResponse>::success(*read);
}

// On success returns the service's message, which may be absent. On a refused status that message
// becomes the error if it has text, otherwise the fallback does: a 422 with "Name taken" fails
// with "Name taken", a 422 with an empty message fails with the fallback.
QCoro::Task<Result<std::optional<QString>>>
MemberRemoteDatasource::postMemberWrite(QString path, QJsonObject body, QString fallback,
                                        QString errorLog)
{
    auto request = post(path, QJsonValue(body));
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return loggedMemberFailure(errorLog, *failure);
    const HttpResponse &response = *answer.data();
    // Read before the status check because both outcomes use it.
    const std::optional<QString> message = ApiEnvelope::message(response.data);
    if (!memberWriteAccepted(response))
        co_return Failure{message && !message->isEmpty() ? *message : fallback};
    co_return Result<std::optional<QString>>::success(message);
}

// Takes the role id first and the user id second; both are strings, so the compiler will not
// notice a swap.
QCoro::Task<Result<std::optional<QString>>> MemberRemoteDatasource::updateMemberRole(QString roleId,
                                                                                     QString userId)
{
    auto sent = postMemberWrite(ApiConstants::kCompanyUpdateMemberRole,
                                QJsonObject{{u"user_id"_s, userId}, {u"role_id"_s, roleId}},
                                u"failed_to_update_role_please_try_again"_s,
                                u"Error updating member role: "_s);
    co_return co_await std::move(sent);
}

QCoro::Task<Result<std::optional<QString>>>
MemberRemoteDatasource::updateMemberProfile(QString name, std::optional<QString> uploadId,
                                            QString memberId)
{
    QJsonObject body{{u"name"_s, name}};
    // Without a new upload the key is left out altogether rather than sent empty.
    if (uploadId && !uploadId->isEmpty())
        body.insert(u"upload_id"_s, *uploadId);
    const QString path = ApiConstants::updateCompanyMemberProfile(memberId);
    // A retry must post afresh, so the helper gets a function that starts a new request instead of
    // one task. Path and body are captured by copy, which gives repeated attempts the same
    // content. The lambda also holds this, so the datasource has to outlive the task.
    auto attempts = retryWhileUploadSettling<std::optional<QString>>(
        [this, path, body] {
            return postMemberWrite(path, body, u"failed_to_update_profile_please_try_again"_s,
                                   u"Error updating member profile: "_s);
        },
        path, m_clock, m_random);
    // Awaiting here, rather than returning the task, keeps this frame and its locals alive until
    // the attempts are over.
    co_return co_await std::move(attempts);
}

} // namespace tavrin
