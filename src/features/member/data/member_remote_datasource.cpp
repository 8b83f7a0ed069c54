#include "features/member/data/member_remote_datasource.h"

#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/types/api_envelope.h"
#include "features/member/data/logging.h"

#include <QtConcurrent>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kMemberRemoteLogName = u"MemberRemoteDatasource"_s;

Failure memberReadFailure(const QString &message)
{
    devLog(lcMemberRemote(), kMemberRemoteLogName, u"Error fetching company members: "_s + message);
    return Failure{message};
}

Failure handledMemberFailure(const Failure &failure)
{
    const QString message = ExceptionHandler::handleException(failure);
    devLog(lcMemberRemote(), kMemberRemoteLogName, u"Error fetching company members: "_s + message);
    return Failure{message, failure.exception};
}

// A malformed row gets the handler's generic text, as a malformed answer does.
Failure unreadableMemberRows()
{
    return memberReadFailure(ExceptionHandler::handleException(Failure{}));
}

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

} // namespace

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

MemberRemoteDatasource::MemberRemoteDatasource(BaseAPIService &service, Clock &clock,
                                               RandomSource &random)
    : BaseAPIRepo(service)
    , m_clock(clock)
    , m_random(random)
{
}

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
    const QJsonArray rows = ApiEnvelope::rows(response.data);
    // A page holds at most 30 members: read in place.
    std::optional<QList<CompanyMember>> members = parseCompanyMemberBatch(rows);
    if (!members)
        co_return unreadableMemberRows();
    const PageMeta meta =
        PageMeta::from(response.data, kMemberPageSize, query.page, rows.size(), true);
    co_return Result<CompanyMemberListResponse>::success(
        CompanyMemberListResponse{std::move(*members), meta});
}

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
    if (!rows.isEmpty()) {
        // The whole roster in one batch, off the UI thread.
        auto parsing = QtConcurrent::run(&parseCompanyMemberBatch, std::move(rows));
        std::optional<QList<CompanyMember>> parsed = co_await std::move(parsing);
        if (!parsed)
            co_return unreadableMemberRows();
        members = std::move(*parsed);
    }
    const qint64 count = members.size();
    co_return Result<CompanyMemberListResponse>::success(
        CompanyMemberListResponse{std::move(members), PageMeta{1, 1, count, count, false}});
}

} // namespace tavrin
