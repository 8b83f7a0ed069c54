/*
 * Calls the service's memory and announcement routes and turns the JSON answers into typed
 * results. Each request coroutine sends its call, awaits the answer and passes it to a shared
 * reader: exactAnswer for pages, sync and check, memoryAnswer for a single memory; delete, pending
 * and seen handle theirs in place. Failures go through two logging helpers, one for requests that
 * failed and one for answers that can't be used. readPage and readSync are static and take the
 * time as a parameter, so they work on a JSON body alone.
 */
#include "features/memories/data/core_memory_remote_datasource.h"

#include "core/constants/api_constants.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/failure_log.h"
#include "core/sync/delta_cursor.h"
#include "core/time/clock.h"
#include "features/memories/data/logging.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kRemoteLogName = u"CoreMemoryRemoteDataSource"_s;

// Only the operation and the failure's own log text: never a record or a body.
Failure transportFailure(const QString &operation, const Failure &failure)
{
    devLog(lcCoreMemoryData(), kRemoteLogName,
           operation + u" failed: "_s + failureLogText(failure));
    // The message is the handler's, but the original exception stays attached so callers can still
    // tell what went wrong.
    return Failure{ExceptionHandler::handleException(failure), failure.exception};
}

// For an answer that arrived but can't be used: there is no exception to carry, so `text` is both
// the log line and the failure's message.
Failure answerFailure(const QString &operation, const QString &text)
{
    devLog(lcCoreMemoryData(), kRemoteLogName, operation + u" failed: "_s + text);
    return Failure{text};
}

// Shared by the list and sync requests, so the same arguments give both the same filter. An empty
// status list or a missing type adds no parameter; with neither, the query is empty.
QueryParams statusQuery(const QStringList &statuses, const std::optional<CoreMemoryType> &type)
{
    QueryParams query;
    if (!statuses.isEmpty())
        query.append({u"status[]"_s, statuses});
    if (type)
        query.append({u"type"_s, coreMemoryTypeWire(*type)});
    return query;
}

/// The single-memory rule: any 2xx with an object (its "data" when that is
/// one) that reads as a memory.
Result<CoreMemoryModel> memoryAnswer(const QString &verb, const Result<HttpResponse> &answer,
                                     Instant now)
{
    // `verb` shapes both the log name and the message: "create" logs as "createCoreMemory" and
    // fails with "Failed to create core memory: unexpected response".
    const QString operation = verb + u"CoreMemory"_s;
    if (const Failure *failure = answer.failure())
        return transportFailure(operation, *failure);
    // The status code isn't looked at here, so a 201 passes, where exactAnswer would refuse it.
    const QJsonValue &body = answer.data()->data;
    if (!body.isObject())
        return answerFailure(operation,
                             u"Failed to "_s + verb + u" core memory: unexpected response"_s);
    std::optional<CoreMemoryModel> model = CoreMemoryModel::fromJson(body.toObject(), now);
    if (!model)
        return answerFailure(operation,
                             u"Failed to "_s + verb + u" core memory: unexpected response"_s);
    return Result<CoreMemoryModel>::success(std::move(*model));
}

bool isExactly200(const Result<HttpResponse> &answer)
{
    return answer.data() && answer.data()->statusCode == 200;
}

/// A read that accepts exactly 200 and a body `read` understands; any other
/// answer fails with `text` (the transport's own failure when it failed).
template <class T, class Read>
Result<T> exactAnswer(const QString &operation, const QString &text,
                      const Result<HttpResponse> &answer, Read read)
{
    // The transport's failure must be handled first: the lines below dereference `answer.data()`.
    if (const Failure *failure = answer.failure())
        return transportFailure(operation, *failure);
    if (!isExactly200(answer))
        return answerFailure(operation, text);
    // A failure from `read` only says that the body was unreadable. Its content is dropped in
    // favour of `text`, which is why the readers can return a bare `Failure{}`.
    Result<T> out = read(answer.data()->data);
    if (out.isFailure())
        return answerFailure(operation, text);
    return out;
}

} // namespace

// The clock is held by reference and must outlive this object, including requests still in flight,
// which read it once their answer is in.
CoreMemoryRemoteDataSource::CoreMemoryRemoteDataSource(BaseAPIService &service, Clock &clock)
    : BaseAPIRepo(service)
    , m_clock(clock)
{
}

Result<CoreMemoryPage>
CoreMemoryRemoteDataSource::readPage(const QJsonValue &body, int page, int pageSize,
                                     const std::optional<QString> &fallbackType, Instant now)
{
    if (!body.isObject() || !body.toObject().value(u"data"_s).isArray())
        return Failure{};
    const QJsonArray rows = body.toObject().value(u"data"_s).toArray();
    CoreMemoryPage out;
    for (const QJsonValue &row : rows) {
        // A row that isn't an object is skipped, while an object that doesn't read as a memory
        // fails the whole page below.
        if (!row.isObject())
            continue;
        QJsonObject object = row.toObject();
        // The fallback only fills a type that is missing or null; a type sent by the service wins.
        // It goes into this loop's copy of the row, before fromJson reads it.
        const QJsonValue type = object.value(u"type"_s);
        if (fallbackType && (type.isUndefined() || type.isNull()))
            object.insert(u"type"_s, *fallbackType);
        std::optional<CoreMemoryModel> model = CoreMemoryModel::fromJson(object, now);
        if (!model)
            return Failure{};
        out.memories.push_back(std::move(*model));
    }
    // The count passed on is that of the raw rows, skipped ones included: for three rows of which
    // one is null, `memories` holds two but the count is 3.
    out.meta = PageMeta::from(body, pageSize, page, qint64(rows.size()));
    return Result<CoreMemoryPage>::success(std::move(out));
}

Result<CoreMemorySyncResult> CoreMemoryRemoteDataSource::readSync(const QJsonValue &body,
                                                                  Instant now)
{
    if (!body.isObject())
        return Failure{};
    const QJsonValue inner = body.toObject().value(u"data"_s);
    // Accepts the page bare or wrapped. In {"data": {"data": [...], "reset": false}} the inner
    // object is the page; in {"data": [...]} the inner value is an array, so the body itself is.
    const QJsonObject page = inner.isObject() ? inner.toObject() : body.toObject();
    CoreMemorySyncResult out;
    const QJsonValue reset = page.value(u"reset"_s);
    // Only a JSON true counts as a reset; a 1 or the text "true" leaves it false.
    out.reset = reset.isBool() && reset.toBool();
    const QJsonValue rows = page.value(u"data"_s);
    if (!rows.isArray()) {
        // A reset needs no rows; any other page without its list is unreadable.
        if (out.reset && (rows.isUndefined() || rows.isNull()))
            return Result<CoreMemorySyncResult>::success(std::move(out));
        return Failure{};
    }
    std::optional<Instant> newest;
    for (const QJsonValue &row : rows.toArray()) {
        if (!row.isObject())
            continue;
        const QJsonObject object = row.toObject();
        const QJsonValue updated = object.value(u"updated_at"_s);
        const QJsonValue deleted = object.value(u"is_deleted"_s);
        // A wrongly typed field fails the whole sync. Let through, an `is_deleted` of 1 would
        // become false in `toBool(false)` below, and a deleted memory would be taken for a live
        // one.
        if ((!updated.isUndefined() && !updated.isNull() && !updated.isString()) ||
            (!deleted.isUndefined() && !deleted.isNull() && !deleted.isBool()))
            return Failure{};
        // Runs before the deletion branch, so deleted rows move the cursor too. Times are compared
        // as instants, but the row's own text is kept: for rows at 10:00, 12:00 and 11:00 UTC,
        // `updatedAt` ends as the 12:00 row's string. A text that doesn't parse leaves the cursor
        // alone, and its row is still read.
        if (updated.isString()) {
            const std::optional<Instant> time = DeltaCursor::parseTime(updated.toString());
            if (time && (!newest || *time > *newest)) {
                newest = time;
                out.updatedAt = updated.toString();
            }
        }
        // A deleted row needs nothing but its id, so it never reaches fromJson, which could reject
        // it and fail the sync. A numeric id becomes text, 42 giving "42"; a row without a usable
        // id is dropped.
        if (deleted.toBool(false)) {
            const QJsonValue id = object.value(u"id"_s);
            const QString text = id.isString()   ? id.toString()
                                 : id.isDouble() ? QString::number(id.toInteger())
                                                 : QString();
            if (!text.isEmpty())
                out.deletedIds.append(text);
            continue;
        }
        std::optional<CoreMemoryModel> model = CoreMemoryModel::fromJson(object, now);
        if (!model)
            return Failure{};
        out.memories.push_back(std::move(*model));
    }
    return Result<CoreMemorySyncResult>::success(std::move(out));
}

// The arguments are taken by value because the coroutine uses `page` again after it resumes; a
// reference to a caller's temporary could dangle by then.
QCoro::Task<Result<CoreMemoryPage>>
CoreMemoryRemoteDataSource::getCoreMemories(int page, QStringList statuses,
                                            std::optional<CoreMemoryType> type)
{
    QueryParams query = statusQuery(statuses, type);
    query.append({u"page"_s, page});
    query.append({u"per_page"_s, CoreMemoryRepository::kPageSize});
    auto request = get(ApiConstants::kCoreCompanyMemories, std::move(query));
    const Result<HttpResponse> answer = co_await std::move(request);
    // Read after the wait, so the rows are dated by when the answer came, and one value serves the
    // whole page.
    const Instant now = m_clock.now();
    Result<CoreMemoryPage> read = exactAnswer<CoreMemoryPage>(
        u"getCoreMemories"_s, kCoreMemoriesFetchFailed.toString(), answer,
        [&](const QJsonValue &body) {
            return readPage(body, page, CoreMemoryRepository::kPageSize, std::nullopt, now);
        });
    // The log line dereferences `read.data()`, so a failure has to leave before it.
    if (read.isFailure())
        co_return read;
    devLog(lcCoreMemoryData(), kRemoteLogName,
           u"core memories count=%1 page=%2/%3 total=%4"_s.arg(read.data()->memories.size())
               .arg(read.data()->meta.currentPage)
               .arg(read.data()->meta.lastPage)
               .arg(read.data()->meta.total));
    co_return read;
}

QCoro::Task<Result<CoreMemoryPage>>
CoreMemoryRemoteDataSource::getAnnouncements(std::optional<int> page, std::optional<int> perPage,
                                             std::optional<QString> status)
{
    QueryParams query;
    if (status)
        query.append({u"status"_s, *status});
    if (page)
        query.append({u"page"_s, *page});
    // The size is settled once, so the `per_page` sent and the size given to readPage agree. A
    // missing page isn't sent at all, but the answer is then read as page 1.
    const int size = perPage.value_or(CoreMemoryRepository::kPageSize);
    query.append({u"per_page"_s, size});
    auto request = get(ApiConstants::kAnnouncements, std::move(query));
    const Result<HttpResponse> answer = co_await std::move(request);
    const Instant now = m_clock.now();
    co_return exactAnswer<CoreMemoryPage>(u"getAnnouncements"_s, u"Failed to fetch announcements"_s,
                                          answer, [&](const QJsonValue &body) {
                                              // Rows without a type are read as announcements; the
                                              // memory list passes no fallback, so there such rows
                                              // reach fromJson unchanged.
                                              return readPage(body, page.value_or(1), size,
                                                              u"announcement"_s, now);
                                          });
}

QCoro::Task<Result<CoreMemorySyncResult>>
CoreMemoryRemoteDataSource::syncCoreMemories(QString since, QStringList statuses,
                                             std::optional<CoreMemoryType> type)
{
    // `since` goes out exactly as given, without being parsed or reformatted, unlike the instant
    // in checkCoreMemories.
    QueryParams query{{u"since"_s, since}};
    query.append(statusQuery(statuses, type));
    auto request = get(ApiConstants::kCoreCompanyMemoriesSync, std::move(query));
    const Result<HttpResponse> answer = co_await std::move(request);
    const Instant now = m_clock.now();
    Result<CoreMemorySyncResult> read = exactAnswer<CoreMemorySyncResult>(
        u"syncCoreMemories"_s, u"Failed to sync core memories"_s, answer,
        [now](const QJsonValue &body) { return readSync(body, now); });
    if (read.isFailure())
        co_return read;
    devLog(lcCoreMemoryData(), kRemoteLogName,
           u"sync changed=%1 deleted=%2 reset=%3"_s.arg(read.data()->memories.size())
               .arg(read.data()->deletedIds.size())
               .arg(read.data()->reset));
    co_return read;
}

QCoro::Task<Result<SocketCheckResult>>
CoreMemoryRemoteDataSource::checkCoreMemories(std::optional<Instant> since)
{
    QueryParams query;
    // Without a known time the parameter is left out, not sent empty.
    if (since)
        query.append({u"since"_s, DeltaCursor::formatUtc(*since)});
    auto request = get(ApiConstants::kCoreCompanyMemoriesCheck, std::move(query));
    const Result<HttpResponse> answer = co_await std::move(request);
    co_return exactAnswer<SocketCheckResult>(
        u"checkCoreMemories"_s, u"Failed to check core memories"_s, answer,
        [](const QJsonValue &body) -> Result<SocketCheckResult> {
            // A body that isn't an object and an object that doesn't read as a check result end in
            // the same failure.
            std::optional<SocketCheckResult> read =
                body.isObject() ? readSocketCheckResult(body.toObject()) : std::nullopt;
            if (!read)
                return Failure{};
            return Result<SocketCheckResult>::success(*read);
        });
}

QCoro::Task<Result<CoreMemoryModel>>
CoreMemoryRemoteDataSource::createCoreMemory(CreateCoreMemoryRequest request)
{
    auto call = postJsonText(ApiConstants::kCoreCompanyMemories, request.toJsonText());
    const Result<HttpResponse> answer = co_await std::move(call);
    co_return memoryAnswer(u"create"_s, answer, m_clock.now());
}

// An update is also a POST, to the memory's detail route, with the same kind of body as a create.
// Only the route and the verb set create, update and send apart.
QCoro::Task<Result<CoreMemoryModel>>
CoreMemoryRemoteDataSource::updateCoreMemory(QString id, CreateCoreMemoryRequest request)
{
    auto call = postJsonText(ApiConstants::coreMemoryDetail(id), request.toJsonText());
    const Result<HttpResponse> answer = co_await std::move(call);
    co_return memoryAnswer(u"update"_s, answer, m_clock.now());
}

QCoro::Task<Result<CoreMemoryModel>>
CoreMemoryRemoteDataSource::sendCoreMemory(QString id, CreateCoreMemoryRequest request)
{
    auto call = postJsonText(ApiConstants::coreMemorySend(id), request.toJsonText());
    const Result<HttpResponse> answer = co_await std::move(call);
    co_return memoryAnswer(u"send"_s, answer, m_clock.now());
}

// Failures here are logged as "fetchCoreMemory", from the verb, not under this method's name.
QCoro::Task<Result<CoreMemoryModel>> CoreMemoryRemoteDataSource::getCoreMemoryById(QString id)
{
    auto call = get(ApiConstants::coreMemoryDetail(id));
    const Result<HttpResponse> answer = co_await std::move(call);
    co_return memoryAnswer(u"fetch"_s, answer, m_clock.now());
}

// Success depends on the request alone: whatever the body holds, an answer that didn't fail counts
// as deleted. The body only supplies the message, and a missing, empty or non-text one is replaced
// by the fixed string.
QCoro::Task<Result<QString>> CoreMemoryRemoteDataSource::deleteCoreMemory(QString id)
{
    auto call = deleteResource(ApiConstants::coreMemoryDetail(id));
    const Result<HttpResponse> answer = co_await std::move(call);
    if (const Failure *failure = answer.failure())
        co_return transportFailure(u"deleteCoreMemory"_s, *failure);
    const QJsonValue &body = answer.data()->data;
    const QJsonValue message = body.isObject() ? body.toObject().value(u"message"_s) : QJsonValue();
    if (message.isString() && !message.toString().isEmpty())
        co_return Result<QString>::success(message.toString());
    co_return Result<QString>::success(u"memory_deleted_successfully"_s);
}

QCoro::Task<Result<std::vector<CoreMemoryModel>>>
CoreMemoryRemoteDataSource::getPendingForcedMemories()
{
    auto call = get(ApiConstants::kMyCompanyMemoriesPendingForced);
    const Result<HttpResponse> answer = co_await std::move(call);
    const QString text = u"Failed to fetch pending forced memories"_s;
    if (const Failure *failure = answer.failure())
        co_return transportFailure(u"getPendingForcedMemories"_s, *failure);
    if (!isExactly200(answer))
        co_return answerFailure(u"getPendingForcedMemories"_s, text);
    const QJsonValue &body = answer.data()->data;
    // A default QJsonValue is null, not undefined, so a body that isn't an object also gives a
    // null `data`. The `isObject` test below keeps that from passing as an empty queue; an object
    // without the key gives undefined and fails the array test.
    const QJsonValue data = body.isObject() ? body.toObject().value(u"data"_s) : QJsonValue();
    std::vector<CoreMemoryModel> out;
    // "data": null is the service's empty queue; any other shape is no queue
    // at all, and must not read as "nothing to acknowledge".
    if (body.isObject() && data.isNull())
        co_return Result<std::vector<CoreMemoryModel>>::success(std::move(out));
    if (!data.isArray())
        co_return answerFailure(u"getPendingForcedMemories"_s, text);
    for (const QJsonValue &row : data.toArray()) {
        if (!row.isObject())
            continue;
        std::optional<CoreMemoryModel> model =
            CoreMemoryModel::fromJson(row.toObject(), m_clock.now());
        // One unreadable memory fails the whole queue, so the caller never gets a list that
        // silently lacks it.
        if (!model)
            co_return answerFailure(u"getPendingForcedMemories"_s, text);
        out.push_back(std::move(*model));
    }
    co_return Result<std::vector<CoreMemoryModel>>::success(std::move(out));
}

// Sends no body and ignores the one that comes back; the result only tells success from failure.
QCoro::Task<Result<std::monostate>> CoreMemoryRemoteDataSource::markCoreMemorySeen(QString id)
{
    auto call = post(ApiConstants::markCoreMemorySeen(id));
    const Result<HttpResponse> answer = co_await std::move(call);
    if (const Failure *failure = answer.failure())
        co_return transportFailure(u"markCoreMemorySeen"_s, *failure);
    co_return Result<std::monostate>::success();
}

} // namespace tavrin
