/*
 * Turns the notification routes into typed results for the domain. A call awaits its HTTP answer
 * and then passes three gates: a transport failure goes through callFailure, a wrong status or
 * unreadable body through answerFailure, and what is left is read into entities or a count. The
 * static readers work on the JSON body alone and need no request. The repository class at the end
 * owns the data source and forwards to it, so the rules on status and shape live in the data
 * source.
 */
#include "features/notification/data/notification_remote_datasource.h"

#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/failure_log.h"
#include "features/notification/data/logging.h"
#include "features/notification/domain/notification_model.h"

#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kRemoteLogName = u"NotificationRemoteDataSource"_s;

void log(const QString &text)
{
    devLog(lcNotificationData(), kRemoteLogName, text);
}

// The transport's or the service's failure, as the user reads it.
Failure callFailure(const QString &operation, const Failure &failure)
{
    log(operation + u" error: "_s + failureLogText(failure));
    // Replaces the message with the handler's text but keeps the original exception, so callers
    // can still tell what kind of failure it was.
    return Failure{ExceptionHandler::handleException(failure), failure.exception};
}

// An answer that came but cannot be used: the fixed text, never an empty list.
Failure answerFailure(const QString &operation, const QString &text, int status)
{
    // The status is logged because the returned text is fixed: a 200 here means that the body was
    // at fault, not the request.
    log(u"%1: unusable answer (status=%2)"_s.arg(operation).arg(status));
    return Failure{text};
}

// Reads accept 200 alone, since they need a body. The two marking calls pass noContentToo, because
// a 204 is a full success when nothing has to be read.
bool accepted(const HttpResponse &response, bool noContentToo)
{
    return response.statusCode == 200 || (noContentToo && response.statusCode == 204);
}

// Keeps three cases apart: a missing or null field gives an empty text, a text gives itself, and
// another JSON type gives none. getAvailableEvents skips or keeps a row on the first and rejects
// the answer on the last.
std::optional<QString> eventText(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return QString();
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

} // namespace

// Tries the shapes from the outside in, and the first array found wins. With both a "data" array
// and a "notifications" array, "data" is taken. An empty array still counts as a list; none means
// that no known shape matched.
std::optional<QJsonArray> NotificationRemoteDataSource::extractList(const QJsonValue &body)
{
    if (body.isArray())
        return body.toArray();
    if (!body.isObject())
        return std::nullopt;
    const QJsonObject object = body.toObject();
    const QJsonValue data = object.value(u"data"_s);
    if (data.isArray())
        return data.toArray();
    // The nested form of a paginated answer, such as {"data": {"data": [...], ...}}.
    if (data.isObject() && data.toObject().value(u"data"_s).isArray())
        return data.toObject().value(u"data"_s).toArray();
    if (object.value(u"notifications"_s).isArray())
        return object.value(u"notifications"_s).toArray();
    return std::nullopt;
}

// Builds the page without judging the body: one with no list gives an empty page. getNotifications
// therefore calls extractList first, to turn that case into a failure.
PaginatedNotifications NotificationRemoteDataSource::readPage(const QJsonValue &body, int page)
{
    PaginatedNotifications result;
    const QJsonArray rows = extractList(body).value_or(QJsonArray());
    // Taken once, so that all rows of a page are read against the same instant.
    const QDateTime readAt = QDateTime::currentDateTime();
    for (const QJsonValue &row : rows) {
        if (row.isObject())
            result.items.append(NotificationModel::fromJson(row.toObject(), readAt).toEntity());
    }
    // Counts what the service sent, not what could be read: for three entries of which one is a
    // plain number, items holds two and rowCount is 3. The paging data below is worked out from
    // the same raw count.
    result.rowCount = rows.size();
    result.meta = PageMeta::from(body, NotificationRepository::kPageSize, page, rows.size());
    return result;
}

// Gives a count from 0 to the largest int, or none; a negative or unreadable value never becomes
// 0, so the caller can report a failure instead of clearing the badge.
std::optional<int> NotificationRemoteDataSource::readUnreadCount(const QJsonValue &body)
{
    const QJsonValue data = body.isObject() ? body.toObject().value(u"data"_s) : QJsonValue();
    if (!data.isObject())
        return std::nullopt;
    const QJsonValue count = data.toObject().value(u"unread_count"_s);
    if (count.isDouble()) {
        // Drops the fraction before the range check: 3.9 reads as 3. The check has to come before
        // the cast, because converting a double that does not fit an int is undefined.
        const double number = std::trunc(count.toDouble());
        if (number >= 0 && number <= 2147483647.0)
            return int(number);
        return std::nullopt;
    }
    if (count.isString()) {
        bool ok = false;
        // Blanks around the number are allowed, so " 7 " gives 7, but "7.5" and "" fail the
        // conversion and fall through to none.
        const int parsed = count.toString().trimmed().toInt(&ok, 10);
        if (ok && parsed >= 0)
            return parsed;
    }
    return std::nullopt;
}

// Fetches one page, filtered by event codes. The status and the shape are both checked before
// readPage, which would otherwise show an unusable body as an empty list.
QCoro::Task<Result<PaginatedNotifications>>
NotificationRemoteDataSource::getNotifications(QStringList events, int page)
{
    QueryParams query{{u"page"_s, page}, {u"per_page"_s, NotificationRepository::kPageSize}};
    // An empty selection means every event, so the parameter is left out rather than sent empty.
    if (!events.isEmpty())
        query.append({u"event[]"_s, events});
    auto request = get(ApiConstants::kNotificationList, query);
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return callFailure(u"getNotifications"_s, *failure);
    const HttpResponse &response = *answer.data();
    if (!accepted(response, false) || !extractList(response.data))
        co_return answerFailure(u"getNotifications"_s, u"Failed to fetch notifications"_s,
                                response.statusCode);
    PaginatedNotifications read = readPage(response.data, page);
    log(u"Fetched %1 notifications (page %2/%3, total %4)"_s.arg(read.items.size())
            .arg(read.meta.currentPage)
            .arg(read.meta.lastPage)
            .arg(read.meta.total));
    co_return Result<PaginatedNotifications>::success(std::move(read));
}

// The answer's body is not read: the status alone decides, and success carries no value.
QCoro::Task<Result<std::monostate>> NotificationRemoteDataSource::markAsRead(QString id)
{
    auto request = post(ApiConstants::notificationRead(id));
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return callFailure(u"markAsRead id="_s + id, *failure);
    if (!accepted(*answer.data(), true))
        co_return answerFailure(u"markAsRead"_s, u"Failed to mark notification as read"_s,
                                answer.data()->statusCode);
    co_return Result<std::monostate>::success();
}

// Follows the same rules as markAsRead, for all notifications in one request.
QCoro::Task<Result<std::monostate>> NotificationRemoteDataSource::markAllAsRead()
{
    auto request = post(ApiConstants::kNotificationReadAll);
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return callFailure(u"markAllAsRead"_s, *failure);
    if (!accepted(*answer.data(), true))
        co_return answerFailure(u"markAllAsRead"_s, u"Failed to mark all notifications as read"_s,
                                answer.data()->statusCode);
    co_return Result<std::monostate>::success();
}

// Reads the code and title pairs that the filter offers, in the service's order. One row with a
// wrongly typed field fails the whole answer, while rows that are not objects or have no code are
// skipped.
QCoro::Task<Result<QList<NotificationEvent>>> NotificationRemoteDataSource::getAvailableEvents()
{
    auto request = get(ApiConstants::kNotificationAvailableEvents);
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return callFailure(u"getAvailableEvents"_s, *failure);
    const HttpResponse &response = *answer.data();
    const std::optional<QJsonArray> rows = extractList(response.data);
    const QString failed = u"Failed to fetch available notification events"_s;
    if (!accepted(response, false) || !rows)
        co_return answerFailure(u"getAvailableEvents"_s, failed, response.statusCode);
    QList<NotificationEvent> events;
    for (const QJsonValue &row : *rows) {
        if (!row.isObject())
            continue;
        const std::optional<QString> event = eventText(row.toObject().value(u"event"_s));
        const std::optional<QString> title = eventText(row.toObject().value(u"title"_s));
        // A number or object in either field means that the format is not the expected one, so no
        // partial list is returned.
        if (!event || !title)
            co_return answerFailure(u"getAvailableEvents"_s, failed, response.statusCode);
        // A row without a code could not be filtered by and is dropped. A missing title is kept as
        // an empty text, for which fallbackNotificationFilterLabel makes a label from the code.
        if (!event->isEmpty())
            events.append({*event, *title});
    }
    log(u"Fetched %1 available notification event(s)"_s.arg(events.size()));
    co_return Result<QList<NotificationEvent>>::success(std::move(events));
}

// A wrong status and an unreadable count end in the same failure, since both leave count empty.
QCoro::Task<Result<int>> NotificationRemoteDataSource::getUnreadCount()
{
    auto request = get(ApiConstants::kNotificationUnreadCount);
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return callFailure(u"getUnreadCount"_s, *failure);
    // The body is looked at only after the status was accepted, so an error body that happens to
    // hold a count is not used.
    const std::optional<int> count =
        accepted(*answer.data(), false) ? readUnreadCount(answer.data()->data) : std::nullopt;
    if (!count)
        co_return answerFailure(u"getUnreadCount"_s, u"Failed to fetch unread count"_s,
                                answer.data()->statusCode);
    log(u"Fetched unread_count=%1"_s.arg(*count));
    co_return Result<int>::success(*count);
}

// Takes sole ownership of the data source. It must not be null, since the methods use it
// unchecked.
NotificationRepositoryImpl::NotificationRepositoryImpl(
    std::unique_ptr<NotificationRemoteDataSource> remote)
    : m_remote(std::move(remote))
{
}

NotificationRepositoryImpl::~NotificationRepositoryImpl() = default;

// Hands the filter over by move. The data source belongs to this object, so the caller has to keep
// the repository alive until the task ends, as NotificationListNotifier does with a local
// shared_ptr.
QCoro::Task<Result<PaginatedNotifications>>
NotificationRepositoryImpl::getNotifications(QStringList events, int page)
{
    auto fetch = m_remote->getNotifications(std::move(events), page);
    co_return co_await std::move(fetch);
}

QCoro::Task<Result<std::monostate>> NotificationRepositoryImpl::markAsRead(QString id)
{
    auto request = m_remote->markAsRead(std::move(id));
    co_return co_await std::move(request);
}

QCoro::Task<Result<std::monostate>> NotificationRepositoryImpl::markAllAsRead()
{
    auto request = m_remote->markAllAsRead();
    co_return co_await std::move(request);
}

QCoro::Task<Result<QList<NotificationEvent>>> NotificationRepositoryImpl::getAvailableEvents()
{
    auto fetch = m_remote->getAvailableEvents();
    co_return co_await std::move(fetch);
}

QCoro::Task<Result<int>> NotificationRepositoryImpl::getUnreadCount()
{
    auto fetch = m_remote->getUnreadCount();
    co_return co_await std::move(fetch);
}

} // namespace tavrin
