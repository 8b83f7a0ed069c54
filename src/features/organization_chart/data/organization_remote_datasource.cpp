/*
 * Sends the department requests and turns their answers into domain entities or failures. Each
 * data source method awaits its request and passes the answer to a helper chosen by its shape: a
 * list, one department, or no content. The helpers log failures under the operation's name and
 * turn an unreadable record into a failure, so DepartmentJsonError does not leave them. The
 * repository owns the data source and passes its results on unchanged.
 */
#include "features/organization_chart/data/organization_remote_datasource.h"

#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/failure_log.h"
#include "features/organization_chart/data/logging.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kOrganizationRemoteLogName = u"OrganizationRemoteDatasource"_s;

// The failure text only: never the record or the form that was sent.
Failure organizationFailure(const QString &operation, const Failure &failure)
{
    devLog(lcOrganizationRemote(), kOrganizationRemoteLogName,
           operation + u" failed: "_s + failureLogText(failure));
    // The caller gets the handler's message, with the original exception kept beside it; the log
    // line above is made from the original failure.
    return Failure{ExceptionHandler::handleException(failure), failure.exception};
}

Failure organizationUnreadable(const QString &operation)
{
    devLog(lcOrganizationRemote(), kOrganizationRemoteLogName,
           operation + u" failed: unreadable department record"_s);
    // The request itself succeeded, so there is no failure to pass on and the handler is given an
    // empty one.
    return Failure{ExceptionHandler::handleException(Failure{})};
}

// Gives either a complete reading or a failure: a missing list or one unreadable record fails the
// whole call. Rows that are not objects are skipped.
Result<QList<Department>> departmentListAnswer(const QString &operation,
                                               const Result<HttpResponse> &answer)
{
    if (const Failure *failure = answer.failure())
        return organizationFailure(operation, *failure);
    const QJsonValue &body = answer.data()->data;
    QList<Department> departments;
    // Without its list the answer is no organisation: read as empty it would
    // offer to create the first department of one that has many.
    if (!body.isObject() || !body.toObject().value(u"data"_s).isArray())
        return organizationUnreadable(operation);
    const QJsonArray rows = body.toObject().value(u"data"_s).toArray();
    try {
        qint64 position = 0;
        for (const QJsonValue &row : rows) {
            if (row.isObject())
                departments.append(DepartmentModel::fromJson(row.toObject()).toEntity(position));
            // Skipped rows count too, so a position is the row's place in the answer: for a
            // record, a null and a record the positions are 0 and 2.
            ++position;
        }
    } catch (const DepartmentJsonError &) {
        // Departments already read are dropped, so the caller does not mistake a partial list for
        // the whole.
        return organizationUnreadable(operation);
    }
    return Result<QList<Department>>::success(std::move(departments));
}

Result<Department> departmentAnswer(const QString &operation, const Result<HttpResponse> &answer)
{
    if (const Failure *failure = answer.failure())
        return organizationFailure(operation, *failure);
    const QJsonValue &body = answer.data()->data;
    // A body that is no object gives a null value, so the check below covers it together with a
    // missing or wrongly typed "data".
    const QJsonValue data = body.isObject() ? body.toObject().value(u"data"_s) : QJsonValue();
    if (!data.isObject())
        return organizationUnreadable(operation);
    try {
        // A single record has no place in a list, so its position is 0.
        return Result<Department>::success(DepartmentModel::fromJson(data.toObject()).toEntity(0));
    } catch (const DepartmentJsonError &) {
        return organizationUnreadable(operation);
    }
}

} // namespace

QList<MultipartField>
OrganizationRemoteDatasource::writeFields(const DepartmentWrite &write,
                                          const std::optional<QString> &parentId)
{
    // These four fields are sent with each write. A missing colour goes out as an empty text, not
    // as an absent field.
    QList<MultipartField> fields{
        MultipartField::text("name", write.name.toUtf8()), MultipartField::text("status", "active"),
        MultipartField::text("members_share_reports", write.membersShareReports ? "1" : "0"),
        MultipartField::text("color", write.colorCode.value_or(QString()).toUtf8())};
    // Without members no "user_ids[]" field is sent at all. Two members and a parent make seven
    // fields in total.
    for (const QString &id : write.memberIds)
        fields.append(MultipartField::text("user_ids[]", id.toUtf8()));
    if (parentId)
        fields.append(MultipartField::text("parent_ids[]", parentId->toUtf8()));
    return fields;
}

QCoro::Task<Result<QList<Department>>> OrganizationRemoteDatasource::getDepartments()
{
    auto request = get(ApiConstants::kDepartmentsTree);
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return departmentListAnswer(u"getDepartments"_s, answer);
}

// The selection is left to the service through the query; the rows that come back are not checked
// for their status.
QCoro::Task<Result<QList<Department>>> OrganizationRemoteDatasource::getActiveDepartments()
{
    auto request = get(ApiConstants::kDepartments, QueryParams{{u"status"_s, u"active"_s}});
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return departmentListAnswer(u"getActiveDepartments"_s, answer);
}

QCoro::Task<Result<Department>> OrganizationRemoteDatasource::getDepartmentDetail(QString id)
{
    auto request = get(ApiConstants::department(id));
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return departmentAnswer(u"getDepartmentDetail"_s, answer);
}

// Success needs a readable department in the answer. If the service accepts the write but answers
// without one, the caller still gets a failure.
QCoro::Task<Result<Department>>
OrganizationRemoteDatasource::createDepartment(DepartmentWrite write,
                                               std::optional<QString> parentId)
{
    auto request = postMultipart(ApiConstants::kDepartments, writeFields(write, parentId));
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return departmentAnswer(u"createDepartment"_s, answer);
}

QCoro::Task<Result<Department>>
OrganizationRemoteDatasource::updateDepartment(QString id, DepartmentWrite write)
{
    // An update is a POST to the same route that getDepartmentDetail() reads. It passes no parent,
    // so the form says nothing about where the department belongs.
    auto request = postMultipart(ApiConstants::department(id), writeFields(write, std::nullopt));
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return departmentAnswer(u"updateDepartment"_s, answer);
}

QCoro::Task<Result<std::monostate>> OrganizationRemoteDatasource::deleteDepartment(QString id)
{
    auto request = deleteResource(ApiConstants::department(id));
    const Result<HttpResponse> answer = co_await std::move(request);
    // Only the failure is examined; the body of a successful answer is ignored.
    if (const Failure *failure = answer.failure())
        co_return organizationFailure(u"deleteDepartment"_s, *failure);
    co_return Result<std::monostate>::success();
}

// Takes sole ownership. The pointer must not be null, as the methods below use it unchecked.
OrganizationRepositoryImpl::OrganizationRepositoryImpl(
    std::unique_ptr<OrganizationRemoteDatasource> remote)
    : m_remote(std::move(remote))
{
}

OrganizationRepositoryImpl::~OrganizationRepositoryImpl() = default;

// Failures arrive already logged and worded by the data source, so nothing is added here.
QCoro::Task<Result<QList<Department>>> OrganizationRepositoryImpl::getDepartments()
{
    auto call = m_remote->getDepartments();
    co_return co_await std::move(call);
}

QCoro::Task<Result<QList<Department>>> OrganizationRepositoryImpl::getActiveDepartments()
{
    auto call = m_remote->getActiveDepartments();
    co_return co_await std::move(call);
}

QCoro::Task<Result<Department>> OrganizationRepositoryImpl::getDepartmentDetail(QString id)
{
    auto call = m_remote->getDepartmentDetail(std::move(id));
    co_return co_await std::move(call);
}

QCoro::Task<Result<Department>>
OrganizationRepositoryImpl::createDepartment(DepartmentWrite write, std::optional<QString> parentId)
{
    // The arguments were taken by value and belong to this coroutine's frame, so they can be moved
    // on.
    auto call = m_remote->createDepartment(std::move(write), std::move(parentId));
    co_return co_await std::move(call);
}

QCoro::Task<Result<Department>> OrganizationRepositoryImpl::updateDepartment(QString id,
                                                                             DepartmentWrite write)
{
    auto call = m_remote->updateDepartment(std::move(id), std::move(write));
    co_return co_await std::move(call);
}

// Forwards the empty success or the failure as it is; the repository keeps no list that would need
// updating.
QCoro::Task<Result<std::monostate>> OrganizationRepositoryImpl::deleteDepartment(QString id)
{
    auto call = m_remote->deleteDepartment(std::move(id));
    co_return co_await std::move(call);
}

} // namespace tavrin
