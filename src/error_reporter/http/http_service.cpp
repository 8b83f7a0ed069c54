/*
 * Saves batches of recorded HTTP calls, reports the outcome of each one, and prunes old calls.
 * persistCalls hands the batch to the database, where prepareHttpWrite builds and redacts each
 * call; writeCallRow then inserts it, or writeCallEnd completes a row inserted earlier. Both store
 * headers and bodies through insertHttpDirection. One transaction spans the batch and an inner one
 * spans each call, so that a failed write is reported for its own call. The database jobs work on
 * copies and shared constants instead of the service object. HttpRepository forwards to the
 * service and sets how many calls are kept.
 */
#include "error_reporter/http/http_service.h"

#include "core/time/clock.h"
#include "error_reporter/database/report_database.h"
#include "error_reporter/http/http_redaction.h"
#include "error_reporter/logging.h"
#include "error_reporter/model/report_json.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// One batch: the values of one direction in header order, seq from 0.
VoidResult insertHttpHeaders(SqlConnection &db, const QString &callId, const QString &direction,
                             const HttpHeaderList &headers, qint64 now)
{
    // Counts across the whole direction and does not restart for each header: two Set-Cookie
    // values followed by one Date value get 0, 1 and 2.
    qint64 seq = 0;
    for (const HttpHeaderEntry &header : headers) {
        for (const QString &value : header.values) {
            auto row = db.execute(u"INSERT INTO http_headers (call_id, direction, name, value, "
                                  "seq, created_at) VALUES (?, ?, ?, ?, ?, ?);"_s,
                                  {sqlValue(callId), sqlValue(direction), sqlValue(header.name),
                                   sqlValue(value), sqlValue(seq++), sqlValue(now)});
            if (const Failure *f = row.failure())
                return *f;
        }
    }
    return Success{std::monostate{}};
}

VoidResult insertHttpBody(SqlConnection &db, const QString &callId, const QString &direction,
                          const std::optional<HttpBody> &raw, qint64 now)
{
    if (!raw)
        return Success{std::monostate{}};
    // No result means the body may not be kept. That counts as success, so the call and its
    // headers are stored without a body row.
    const std::optional<HttpBody> body = HttpRedaction::storedBody(*raw);
    if (!body)
        return Success{std::monostate{}};
    // OR REPLACE lets a body that conflicts with a stored one on a unique key take its place
    // instead of failing the call.
    auto row = db.execute(u"INSERT OR REPLACE INTO http_bodies (call_id, direction, content_type, "
                          "encoding, truncated, bytes, created_at) VALUES (?, ?, ?, ?, ?, ?, ?);"_s,
                          {sqlValue(callId), sqlValue(direction), sqlValue(body->contentType),
                           sqlValue(encodingName(body->encoding)), sqlValue(body->truncated),
                           sqlBlob(body->bytes), sqlValue(now)});
    if (const Failure *f = row.failure())
        return *f;
    return Success{std::monostate{}};
}

// A missing payload is a success with nothing written. Headers go first, and a failure there skips
// the body; the caller returns it, which makes the transaction around this call fail.
VoidResult insertHttpDirection(SqlConnection &db, const QString &callId, const QString &direction,
                               const std::optional<HttpPayload> &payload,
                               const QStringList &redacted, qint64 now)
{
    if (!payload)
        return Success{std::monostate{}};
    // The payload still holds the raw header values up to this point, because redactCall leaves
    // them alone. They have to pass through here before an insert.
    const HttpHeaderList headers = HttpRedaction::redactHeaders(
        HttpCallPayloads::normaliseHeaders(payload->rawHeaders), redacted);
    if (VoidResult written = insertHttpHeaders(db, callId, direction, headers, now);
        written.isFailure())
        return written;
    return insertHttpBody(db, callId, direction, payload->body, now);
}

// QUrl gives -1 when the URL names no port. The default port of a scheme is treated the same way,
// so both spellings of an address are stored alike: http with 80 gives none, http with 8080 gives
// 8080, and http with 443 gives 443.
std::optional<qint64> httpStatedPort(const QUrl &url)
{
    const int port = url.port();
    if (port < 0)
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if ((scheme == u"http" && port == 80) || (scheme == u"https" && port == 443))
        return std::nullopt;
    return port;
}

} // namespace

HttpService::~HttpService() = default;

// The rules become a shared constant so that a database job can hold them without copying the
// patterns and without depending on the lifetime of the service.
HttpServiceImpl::HttpServiceImpl(std::shared_ptr<ReportDatabase> database, const Clock &clock,
                                 QStringList redactedRequestHeaders,
                                 QStringList redactedResponseHeaders, HttpRecordRules rules)
    : m_database(std::move(database))
    , m_clock(clock)
    , m_requestHeaders(std::move(redactedRequestHeaders))
    , m_responseHeaders(std::move(redactedResponseHeaders))
    , m_rules(std::make_shared<const HttpRecordRules>(std::move(rules)))
{
}

namespace {

// The columns of a call's end: a finished call without a status stores 0, a
// failure without an answer none.
struct HttpCallEndColumns {
    // Shared by the insert and the update, so that a call ends up with the same end columns
    // whether it was written in one step or in two.
    SqlValue receivedAt;
    SqlValue durationMs;
    SqlValue errorMessage;
    SqlValue errorStack;
    SqlValue statusCode;
    SqlValue responseContentType;
    SqlValue responseSize;

    // The error texts need both the failed flag and an error, so a finished call stores none. The
    // response size follows the rule of the status: without a response, a finished call stores 0
    // and a failed one stores no value.
    HttpCallEndColumns(const HttpCall &call, bool failed)
        : receivedAt(call.receivedAt ? sqlValue(call.receivedAt->millis()) : SqlValue{})
        , durationMs(sqlValue(call.durationMs))
        , errorMessage(failed && call.error ? sqlValue(call.error->reason) : SqlValue{})
        , errorStack(failed && call.error ? sqlValue(call.error->stackTrace) : SqlValue{})
        , statusCode(sqlValue(call.statusCode ? std::optional<qint64>(*call.statusCode)
                              : failed        ? std::nullopt
                                              : std::optional<qint64>(0)))
        , responseContentType(call.response ? sqlValue(call.response->contentType) : SqlValue{})
        , responseSize(call.response ? sqlValue(call.response->size)
                       : failed      ? SqlValue{}
                                     : sqlValue(qint64(0)))
    {
    }
};

// The call's row, with its end when it already ended: one write for a call
// that ended within the recorder's batch window.
VoidResult writeCallRow(SqlConnection &db, const HttpCall &call, bool failed,
                        const QStringList &requestRedacted, const QStringList &responseRedacted,
                        qint64 now)
{
    const QString query = call.url.query(QUrl::FullyEncoded);
    const std::optional<HttpPayload> &request = call.request;
    const bool ended = !call.loading;
    // Stays empty for a call still running. Its seven end columns then get no value and loading is
    // set, until writeCallEnd fills them in.
    const std::optional<HttpCallEndColumns> end =
        ended ? std::optional<HttpCallEndColumns>(std::in_place, call, failed) : std::nullopt;
    // Values are bound by position, so the list has to keep the order of the 21 columns. A new
    // column needs its name, a question mark and a value at the same place.
    auto row = db.execute(
        u"INSERT INTO http_calls (call_id, client, method, scheme, host, port, path, query, "
        "secure, sent_at, request_content_type, request_size, received_at, duration_ms, "
        "error_message, error_stack, status_code, response_content_type, response_size, "
        "loading, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"_s,
        {sqlValue(call.id),
         sqlValue(call.client),
         sqlValue(call.method),
         sqlValue(call.url.scheme()),
         sqlValue(call.url.host()),
         sqlValue(httpStatedPort(call.url)),
         sqlValue(call.url.path(QUrl::FullyEncoded)),
         query.isEmpty() ? SqlValue{} : SqlValue(query),
         sqlValue(call.secure),
         sqlValue(call.sentAt.millis()),
         request ? sqlValue(request->contentType) : SqlValue{},
         sqlValue(request ? request->size : qint64(0)),
         end ? end->receivedAt : SqlValue{},
         end ? end->durationMs : SqlValue{},
         end ? end->errorMessage : SqlValue{},
         end ? end->errorStack : SqlValue{},
         end ? end->statusCode : SqlValue{},
         end ? end->responseContentType : SqlValue{},
         end ? end->responseSize : SqlValue{},
         sqlValue(!ended),
         sqlValue(now)});
    if (const Failure *f = row.failure())
        return *f;
    // Returns here on failure, and also for a call still running, which has no response to store
    // yet.
    if (VoidResult written =
            insertHttpDirection(db, call.id, u"request"_s, request, requestRedacted, now);
        written.isFailure() || !ended)
        return written;
    return insertHttpDirection(db, call.id, u"response"_s, call.response, responseRedacted, now);
}

// The end of a call whose start was written before. A 4xx or 5xx arrives as a
// fault carrying the answer: what the service said is kept with the failure,
// as for a finished call.
VoidResult writeCallEnd(SqlConnection &db, const HttpCall &call, bool failed,
                        const QStringList &redacted, qint64 now)
{
    // Only the end columns and the response are written; the request was stored together with the
    // start. Request data that changed in between is not picked up here.
    const HttpCallEndColumns end(call, failed);
    auto row = db.execute(
        u"UPDATE http_calls SET received_at = ?, duration_ms = ?, error_message = ?, "
        "error_stack = ?, status_code = ?, response_content_type = ?, response_size = ?, "
        "loading = 0 WHERE call_id = ?;"_s,
        {end.receivedAt, end.durationMs, end.errorMessage, end.errorStack, end.statusCode,
         end.responseContentType, end.responseSize, sqlValue(call.id)});
    if (const Failure *f = row.failure())
        return *f;
    // No start row (pruned meanwhile, or never written): nothing to attach to.
    if (*row.data() == 0)
        return Success{std::monostate{}};
    return insertHttpDirection(db, call.id, u"response"_s, call.response, redacted, now);
}

ReportValue httpOptNumber(const std::optional<qint64> &value)
{
    return value ? ReportValue(*value) : ReportValue(nullptr);
}

// The "http" breadcrumb of a redacted call; its time is set where it is added.
ReportBreadcrumb httpBreadcrumbOf(const HttpCall &call, bool failure)
{
    const QString url = call.url.toString(QUrl::FullyEncoded);
    ReportMap data = ReportMap::object();
    data["url"] = utf8(url);
    data["method"] = utf8(call.method);
    // Missing values are written as null rather than left out, so the breadcrumb has the same keys
    // for each call.
    data["status_code"] = call.statusCode ? ReportValue(*call.statusCode) : ReportValue(nullptr);
    data["reason"] =
        failure && call.error ? ReportValue(utf8(call.error->reason)) : ReportValue(nullptr);
    data["duration_ms"] = httpOptNumber(call.durationMs);
    data["request_body_size"] =
        call.request ? ReportValue(call.request->size) : ReportValue(nullptr);
    data["response_body_size"] =
        call.response ? ReportValue(call.response->size) : ReportValue(nullptr);
    ReportBreadcrumb crumb;
    crumb.type = u"http"_s;
    crumb.category = u"http"_s;
    // Follows the stage and not the status: a finished call with status 404 is still Info, and a
    // Failure stage gives Error.
    crumb.level = failure ? ReportLevel::Error : ReportLevel::Info;
    crumb.message = call.method + u' ' + url;
    crumb.data = std::move(data);
    return crumb;
}

// Builds and redacts a call as the write, its breadcrumb and its error event
// take it. Pure: runs on the worker.
HttpCallWritten prepareHttpWrite(const HttpCallWrite &write, const HttpRecordRules &rules)
{
    HttpCallWritten out;
    out.stage = write.stage;
    // Redacted before anything is derived from it, so that the breadcrumb and the returned call
    // show only the redacted URL and reason.
    out.call = HttpRedaction::redactCall(HttpCallPayloads::build(write.call));
    // Judging the redacted URL gives the same answer, since redaction leaves host and port as they
    // are. An ignored call gets no row and no breadcrumb, but it is still returned, because the
    // recorder's after-end hook runs for it too.
    out.ignored = rules.isIgnored(out.call.url);
    if (write.stage != HttpCallStage::Start && rules.breadcrumbs && !out.ignored)
        out.breadcrumb = httpBreadcrumbOf(out.call, write.stage == HttpCallStage::Failure);
    return out;
}

// What goes back to the UI thread needs neither headers nor bodies.
void dropHttpPayloads(HttpCall &call)
{
    // May run only after the row and the breadcrumb are done, as both read the sizes from these
    // payloads.
    call.request.reset();
    call.response.reset();
}

} // namespace

bool HttpRecordRules::isIgnored(const QUrl &url) const
{
    if (ignoredHosts.empty())
        return false;
    const QString host = url.host();
    // Built only when the URL states a port. With port 8080 the patterns are tried against the
    // host and against host:8080; an https URL without a port is tried by its host alone, and 443
    // is not filled in.
    const QString hostAndPort =
        url.port() >= 0 ? host + u':' + QString::number(url.port()) : QString();
    for (const ReportPattern &pattern : ignoredHosts) {
        if (pattern.matches(host) || (!hostAndPort.isEmpty() && pattern.matches(hostAndPort)))
            return true;
    }
    return false;
}

QCoro::Task<std::vector<HttpCallWritten>>
HttpServiceImpl::persistCalls(std::vector<HttpCallWrite> writes)
{
    // Copies for the coroutine frame: after the await only these locals are used, so the service
    // itself does not have to outlive the write.
    const std::shared_ptr<ReportDatabase> database = m_database;
    const std::shared_ptr<const HttpRecordRules> rules = m_rules;
    // Read once, so the rows of one batch share the same created_at.
    const qint64 now = m_clock.now().millis();
    // Shared because the batch is read twice: by the database job, and again after the await if
    // that job fails as a whole. Being const, it can be handed across without a copy.
    auto shared = std::make_shared<const std::vector<HttpCallWrite>>(std::move(writes));
    auto writing = database->run<std::vector<HttpCallWritten>>(
        [shared, rules, now, request = m_requestHeaders,
         response = m_responseHeaders](SqlConnection &db) -> Result<std::vector<HttpCallWritten>> {
            std::vector<HttpCallWritten> out;
            out.reserve(shared->size());
            // The outer body returns success even when single calls fail: their failures stay in
            // written.result, so one bad call does not stop the loop or discard the others.
            auto all = db.transaction<std::monostate>([&]() -> VoidResult {
                for (const HttpCallWrite &write : *shared) {
                    HttpCallWritten written = prepareHttpWrite(write, *rules);
                    if (!written.ignored) {
                        const bool failed = write.stage == HttpCallStage::Failure;
                        written.result = db.transaction<std::monostate>([&]() -> VoidResult {
                            // True for a start, and for an end that was merged into its waiting
                            // start. A call that began and failed within one window is thus
                            // inserted complete, with stage Failure.
                            if (write.withStart)
                                return writeCallRow(db, written.call, failed, request, response,
                                                    now);
                            return writeCallEnd(db, written.call, failed, response, now);
                        });
                    }
                    dropHttpPayloads(written.call);
                    out.push_back(std::move(written));
                }
                return Success{std::monostate{}};
            });
            // When the batch transaction itself fails, the results collected so far no longer
            // describe what is stored. They are dropped and the fallback below reports the failure
            // for the calls.
            if (const Failure *f = all.failure())
                return *f;
            return Success{std::move(out)};
        });
    Result<std::vector<HttpCallWritten>> written = co_await std::move(writing);
    if (std::vector<HttpCallWritten> *calls = written.data())
        co_return std::move(*calls);
    // The database could not take the batch at all (it cannot be opened):
    // every write failed, and the calls still go to breadcrumbs and events.
    std::vector<HttpCallWritten> failed;
    // The calls are prepared a second time because the results of the job are gone. Each one
    // carries the failure of the batch, and the recorder logs it per call.
    failed.reserve(shared->size());
    for (const HttpCallWrite &write : *shared) {
        HttpCallWritten one = prepareHttpWrite(write, *rules);
        one.result = VoidResult(*written.failure());
        dropHttpPayloads(one.call);
        failed.push_back(std::move(one));
    }
    co_return failed;
}

QCoro::Task<VoidResult> HttpServiceImpl::pruneByCountAndAge(std::chrono::milliseconds maxAge,
                                                            int maxCount)
{
    const std::shared_ptr<ReportDatabase> database = m_database;
    // Rows sent before this moment go and a row sent exactly at it stays. With a maxAge of one day
    // the cutoff lies 86400000 ms before now.
    const qint64 cutoff = m_clock.now().millis() - maxAge.count();
    auto pruning = database->run<std::monostate>([cutoff, maxCount](SqlConnection &db) {
        // Both deletes share one transaction, so a failure of the second one also takes back the
        // first.
        return db.transaction<std::monostate>([&]() -> VoidResult {
            auto old =
                db.execute(u"DELETE FROM http_calls WHERE sent_at < ?;"_s, {sqlValue(cutoff)});
            if (const Failure *f = old.failure())
                return *f;
            // Keeps the newest maxCount rows by sending time: of 12 rows left after the first
            // delete, a limit of 10 removes the two oldest.
            auto beyond = db.execute(u"DELETE FROM http_calls WHERE call_id NOT IN (SELECT call_id "
                                     "FROM http_calls ORDER BY sent_at DESC LIMIT ?);"_s,
                                     {sqlValue(qint64(maxCount))});
            if (const Failure *f = beyond.failure())
                return *f;
            return Success{std::monostate{}};
        });
    });
    VoidResult pruned = co_await std::move(pruning);
    // Only success is logged here; a failure is returned for the caller to log. The days in the
    // message are whole ones, so a maxAge of 36 hours shows as 1.
    if (pruned.isSuccess())
        reportLog(lcReportHttpService(), ReportLogLevel::Fine,
                  u"http.prune.ok max_calls=%1 max_age_days=%2"_s.arg(maxCount).arg(
                      maxAge.count() / (24 * 3600 * 1000)));
    co_return pruned;
}

HttpRepository::HttpRepository(std::shared_ptr<HttpService> service)
    : m_service(std::move(service))
{
}

QCoro::Task<std::vector<HttpCallWritten>> HttpRepository::save(std::vector<HttpCallWrite> writes)
{
    return m_service->persistCalls(std::move(writes));
}

QCoro::Task<VoidResult> HttpRepository::pruneByCountAndAge(std::chrono::milliseconds maxAge)
{
    // The count limit is fixed here, so callers choose only the age.
    return m_service->pruneByCountAndAge(maxAge, kMaxCalls);
}

} // namespace tavrin
