/*
 * Sends the role and permission requests and turns each answer into a Result. Every method builds
 * its request, awaits it and judges the answer in the same order: a failed call first, then the
 * status, then the body. The four list calls share roleRowsAnswer and the two writes share
 * roleWriteAnswer, while the current role and the role detail unwrap their bodies themselves. The
 * text of a failure depends on the stage: a failed call gets the handler's text for it, an
 * unexpected status gets the operation's own text, and an object that cannot be read gets the
 * handler's generic text.
 */
#include "features/roles/data/role_permission_remote_datasource.h"

#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/types/api_envelope.h"
#include "features/roles/data/logging.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kRolePermissionLogName = u"RolePermission"_s;

// A row that does not read fails the whole list, with the handler's
// generic text, as a malformed answer does.
struct RoleRowsUnreadable final : std::runtime_error {
    RoleRowsUnreadable()
        : std::runtime_error("unreadable role row")
    {
    }
};

// Replaces the failure's text with the handler's but carries the exception along, so callers can
// still inspect the cause.
Failure handledRoleFailure(const Failure &failure)
{
    return Failure{ExceptionHandler::handleException(failure), failure.exception};
}

// Passing an empty Failure to the handler is what selects its generic text; there is no exception
// to carry here.
Failure unreadableRoleAnswer()
{
    return Failure{ExceptionHandler::handleException(Failure{})};
}

// Reads every object row with `read`, which must answer an optional. Entries that are not objects
// are skipped, while an object that does not read throws. For example, rows of a good object, the
// number 5 and a good object give two entries, but a good object followed by an unreadable one
// gives no list at all.
template <class T, class Read>
QList<T> readRoleRows(const QJsonValue &body, Read read)
{
    QList<T> rows;
    for (const QJsonValue &row : ApiEnvelope::rows(body)) {
        if (!row.isObject())
            continue;
        std::optional<T> parsed = read(row.toObject());
        if (!parsed)
            throw RoleRowsUnreadable();
        rows.append(std::move(*parsed));
    }
    return rows;
}

// Judges the answer of a list call. Only status 200 is accepted; any other gives `notOk`.
// RoleRowsUnreadable is the one exception turned into a Failure here, so anything else that `read`
// throws goes on to the caller.
template <class T, class Read>
Result<QList<T>> roleRowsAnswer(const Result<HttpResponse> &answer, const QString &notOk, Read read)
{
    if (const Failure *failure = answer.failure())
        return handledRoleFailure(*failure);
    // Dereferencing data() relies on the failure check above having returned already.
    const HttpResponse &response = *answer.data();
    if (response.statusCode != 200)
        return Failure{notOk};
    try {
        return Result<QList<T>>::success(readRoleRows<T>(response.data, read));
    } catch (const RoleRowsUnreadable &) {
        return unreadableRoleAnswer();
    }
}

// Judges the answer of a create or update, where both 200 and 201 count as done.
Result<RolePermissionResponse> roleWriteAnswer(const Result<HttpResponse> &answer,
                                               const QString &fallback)
{
    if (const Failure *failure = answer.failure())
        return handledRoleFailure(*failure);
    const HttpResponse &response = *answer.data();
    if (response.statusCode != 200 && response.statusCode != 201)
        return Failure{fallback};
    // A body that is no object gives the operation's text, whereas an object with unreadable
    // content gives the generic text below.
    if (!response.data.isObject())
        return Failure{fallback};
    std::optional<RolePermissionResponse> read =
        RolePermissionResponse::fromJson(response.data.toObject());
    if (!read)
        return unreadableRoleAnswer();
    return Result<RolePermissionResponse>::success(std::move(*read));
}

// "company_id", then each filter that is given and not empty, in this order.
QueryParams roleListParams(const RoleListQuery &query)
{
    QueryParams params{{u"company_id"_s, query.companyId}};
    const std::pair<QString, std::optional<QString>> filters[] = {
        {u"name"_s, query.name},
        {u"system_type"_s, query.systemType},
        {u"start_date"_s, query.startDate},
        {u"end_date"_s, query.endDate}};
    // A filter that is absent and one that is empty are treated alike. With name "" and system
    // type "staff", the query holds company_id and system_type only.
    for (const auto &[key, value] : filters) {
        if (value && !value->isEmpty())
            params.append({key, *value});
    }
    return params;
}

// SystemRoleType reports a bad row by throwing, but readRoleRows expects an empty optional, so the
// exception is translated here. Without this it would pass the catch in roleRowsAnswer, which
// handles only RoleRowsUnreadable.
std::optional<SystemRoleType> readSystemRoleRow(const QJsonObject &row)
{
    try {
        return SystemRoleType::fromJson(row);
    } catch (const std::runtime_error &) {
        return std::nullopt;
    }
}

} // namespace

// Having no role is a valid outcome here: the call then succeeds with an empty optional, so
// callers must check both the Result and the optional inside it.
QCoro::Task<Result<std::optional<RoleDetail>>> RolePermissionRemoteDatasource::getCurrentRole()
{
    auto request = get(ApiConstants::kRoleCurrent);
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return handledRoleFailure(*failure);
    const HttpResponse &response = *answer.data();
    if (response.statusCode != 200)
        co_return Failure{u"Failed to fetch current role"_s};
    // A body that is not an object becomes a null value, and so takes the same path as a missing
    // "data".
    const QJsonValue data =
        response.data.isObject() ? response.data.toObject().value(u"data"_s) : QJsonValue();
    // Null, an array and an empty object all count as no role. This has to come before parsing,
    // which would otherwise decide what an empty object means.
    if (!data.isObject() || data.toObject().isEmpty()) {
        devLog(lcRoleRemote(), kRolePermissionLogName,
               u"[RolePermission] /role/current returned no company-scoped role → Success(null)"_s);
        co_return Result<std::optional<RoleDetail>>::success(std::nullopt);
    }
    std::optional<RoleDetail> role = RoleDetail::fromJson(data.toObject());
    if (!role)
        co_return unreadableRoleAnswer();
    co_return Result<std::optional<RoleDetail>>::success(std::move(role));
}

QCoro::Task<Result<PermissionCatalogue>> RolePermissionRemoteDatasource::getPermissionGroups()
{
    auto request = get(ApiConstants::kPermissionList);
    const Result<HttpResponse> answer = co_await std::move(request);
    // The count is taken from the raw rows before they are parsed. It can exceed the size of the
    // returned list when entries are skipped, and it is logged even if a bad row then fails the
    // call.
    if (answer.isSuccess() && answer.data()->statusCode == 200)
        devLog(lcRoleRemote(), kRolePermissionLogName,
               u"Permission Groups Processed Data: "_s +
                   QString::number(ApiEnvelope::rows(answer.data()->data).size()) + u" items"_s);
    co_return roleRowsAnswer<PermissionGroup>(answer, u"Failed to fetch permission groups"_s,
                                              &PermissionGroup::fromJson);
}

// The query is taken by value so that the coroutine frame owns it, whatever happens to the
// caller's copy.
QCoro::Task<Result<QList<RoleListItem>>>
RolePermissionRemoteDatasource::getRoleList(RoleListQuery query)
{
    auto request = get(ApiConstants::kRoleList, roleListParams(query));
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return roleRowsAnswer<RoleListItem>(answer, u"Failed to fetch role list"_s,
                                           &RoleListItem::fromJson);
}

QCoro::Task<Result<QList<RoleOption>>> RolePermissionRemoteDatasource::getRoleOptions()
{
    auto request = get(ApiConstants::kRoleOptions);
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return roleRowsAnswer<RoleOption>(answer, u"Failed to fetch role options"_s,
                                         &RoleOption::fromJson);
}

// The body is built from the request before the first suspension.
QCoro::Task<Result<RolePermissionResponse>>
RolePermissionRemoteDatasource::storeRole(RoleStoreRequest request)
{
    auto send = post(ApiConstants::kRoleStore, QJsonValue(request.toJson()));
    const Result<HttpResponse> answer = co_await std::move(send);
    co_return roleWriteAnswer(answer, u"Failed to store role"_s);
}

QCoro::Task<Result<RolePermissionResponse>>
RolePermissionRemoteDatasource::updateRole(QString roleId, RoleUpdateRequest request)
{
    // Ids and sizes only: the body holds the role's name.
    devLog(lcRoleRemote(), kRolePermissionLogName,
           u"request: role "_s + roleId + u", "_s + QString::number(request.permissions.size()) +
               u" permissions"_s);
    // The role id goes into the route, and the body carries the rest of the request.
    auto send = post(ApiConstants::roleUpdate(roleId), QJsonValue(request.toJson()));
    const Result<HttpResponse> answer = co_await std::move(send);
    // The status is logged before it is judged, so one that roleWriteAnswer refuses still appears
    // in the log.
    if (answer.isSuccess())
        devLog(lcRoleRemote(), kRolePermissionLogName,
               u"response: status "_s + QString::number(answer.data()->statusCode));
    co_return roleWriteAnswer(answer, u"Failed to update role"_s);
}

QCoro::Task<Result<RoleDetail>>
RolePermissionRemoteDatasource::getRoleDetail(std::optional<QString> companyId, QString roleId)
{
    QueryParams params;
    // Only an absent company leaves the parameter out. An empty id is sent as it is, unlike the
    // empty filters of roleListParams.
    if (companyId)
        params.append({u"company_id"_s, *companyId});
    auto request = get(ApiConstants::roleDetail(roleId), std::move(params));
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return handledRoleFailure(*failure);
    const HttpResponse &response = *answer.data();
    if (response.statusCode != 200)
        co_return Failure{u"Failed to fetch role detail"_s};
    // A body without a payload object gives the operation's text; a payload that RoleDetail cannot
    // read gives the generic one.
    const std::optional<QJsonObject> payload = ApiEnvelope::object(response.data);
    if (!payload)
        co_return Failure{u"Failed to fetch role detail"_s};
    std::optional<RoleDetail> role = RoleDetail::fromJson(*payload);
    if (!role)
        co_return unreadableRoleAnswer();
    co_return Result<RoleDetail>::success(std::move(*role));
}

QCoro::Task<Result<QList<SystemRoleType>>> RolePermissionRemoteDatasource::getSystemRoleList()
{
    auto request = get(ApiConstants::kSystemRoleList);
    const Result<HttpResponse> answer = co_await std::move(request);
    // As with the permission groups, this counts raw rows, not parsed ones.
    if (answer.isSuccess() && answer.data()->statusCode == 200)
        devLog(lcRoleRemote(), kRolePermissionLogName,
               u"System Role List: "_s +
                   QString::number(ApiEnvelope::rows(answer.data()->data).size()) + u" items"_s);
    co_return roleRowsAnswer<SystemRoleType>(answer, u"Failed to fetch system role list"_s,
                                             &readSystemRoleRow);
}

} // namespace tavrin
