#include "error_reporter/http/http_service.h"

#include "core/time/clock.h"
#include "error_reporter/database/report_database.h"
#include "error_reporter/http/http_redaction.h"
#include "error_reporter/logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// One batch: the values of one direction in header order, seq from 0.
VoidResult insertHttpHeaders(SqlConnection &db, const QString &callId, const QString &direction,
                             const HttpHeaderList &headers, qint64 now)
{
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
    const std::optional<HttpBody> body = HttpRedaction::storedBody(*raw);
    if (!body)
        return Success{std::monostate{}};
    auto row = db.execute(u"INSERT OR REPLACE INTO http_bodies (call_id, direction, content_type, "
                          "encoding, truncated, bytes, created_at) VALUES (?, ?, ?, ?, ?, ?, ?);"_s,
                          {sqlValue(callId), sqlValue(direction), sqlValue(body->contentType),
                           sqlValue(encodingName(body->encoding)), sqlValue(body->truncated),
                           sqlBlob(body->bytes), sqlValue(now)});
    if (const Failure *f = row.failure())
        return *f;
    return Success{std::monostate{}};
}

VoidResult insertHttpDirection(SqlConnection &db, const QString &callId, const QString &direction,
                               const std::optional<HttpPayload> &payload,
                               const QStringList &redacted, qint64 now)
{
    if (!payload)
        return Success{std::monostate{}};
    const HttpHeaderList headers = HttpRedaction::redactHeaders(
        HttpCallPayloads::normaliseHeaders(payload->rawHeaders), redacted);
    if (VoidResult written = insertHttpHeaders(db, callId, direction, headers, now);
        written.isFailure())
        return written;
    return insertHttpBody(db, callId, direction, payload->body, now);
}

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

HttpServiceImpl::HttpServiceImpl(std::shared_ptr<ReportDatabase> database, const Clock &clock,
                                 QStringList redactedRequestHeaders,
                                 QStringList redactedResponseHeaders)
    : m_database(std::move(database))
    , m_clock(clock)
    , m_requestHeaders(std::move(redactedRequestHeaders))
    , m_responseHeaders(std::move(redactedResponseHeaders))
{
}

namespace {

VoidResult writeCallStart(SqlConnection &db, const HttpCall &call, const QStringList &redacted,
                          qint64 now)
{
    const QString query = call.url.query(QUrl::FullyEncoded);
    const std::optional<HttpPayload> &request = call.request;
    auto row = db.execute(
        u"INSERT INTO http_calls (call_id, client, method, scheme, host, port, path, query, "
        "secure, sent_at, request_content_type, request_size, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"_s,
        {sqlValue(call.id), sqlValue(call.client), sqlValue(call.method),
         sqlValue(call.url.scheme()), sqlValue(call.url.host()), sqlValue(httpStatedPort(call.url)),
         sqlValue(call.url.path(QUrl::FullyEncoded)),
         query.isEmpty() ? SqlValue{} : SqlValue(query), sqlValue(call.secure),
         sqlValue(call.sentAt.millis()), request ? sqlValue(request->contentType) : SqlValue{},
         sqlValue(request ? request->size : qint64(0)), sqlValue(now)});
    if (const Failure *f = row.failure())
        return *f;
    return insertHttpDirection(db, call.id, u"request"_s, request, redacted, now);
}

// A 4xx or 5xx arrives as a fault carrying the answer: what the service said
// is kept with the failure, as for a finished call.
VoidResult writeCallEnd(SqlConnection &db, const HttpCall &call, bool failed,
                        const QStringList &redacted, qint64 now)
{
    const std::optional<HttpPayload> &response = call.response;
    // A finished call without a status stores 0; a failure without an answer none.
    const std::optional<qint64> status = call.statusCode ? std::optional<qint64>(*call.statusCode)
                                         : failed        ? std::nullopt
                                                         : std::optional<qint64>(0);
    auto row = db.execute(
        u"UPDATE http_calls SET received_at = ?, duration_ms = ?, error_message = ?, "
        "error_stack = ?, status_code = ?, response_content_type = ?, response_size = ?, "
        "loading = 0 WHERE call_id = ?;"_s,
        {call.receivedAt ? sqlValue(call.receivedAt->millis()) : SqlValue{},
         sqlValue(call.durationMs),
         failed && call.error ? sqlValue(call.error->reason) : SqlValue{},
         failed && call.error ? sqlValue(call.error->stackTrace) : SqlValue{}, sqlValue(status),
         response ? sqlValue(response->contentType) : SqlValue{},
         response ? sqlValue(response->size)
         : failed ? SqlValue{}
                  : sqlValue(qint64(0)),
         sqlValue(call.id)});
    if (const Failure *f = row.failure())
        return *f;
    // No start row (pruned meanwhile, or never written): nothing to attach to.
    if (*row.data() == 0)
        return Success{std::monostate{}};
    return insertHttpDirection(db, call.id, u"response"_s, response, redacted, now);
}

} // namespace

QCoro::Task<std::vector<VoidResult>>
HttpServiceImpl::persistCalls(std::vector<HttpCallWrite> writes)
{
    const std::shared_ptr<ReportDatabase> database = m_database;
    const qint64 now = m_clock.now().millis();
    const std::size_t count = writes.size();
    auto writing = database->run<std::vector<VoidResult>>(
        [writes = std::move(writes), now, request = m_requestHeaders,
         response = m_responseHeaders](SqlConnection &db) -> Result<std::vector<VoidResult>> {
            std::vector<VoidResult> results;
            results.reserve(writes.size());
            auto all = db.transaction<std::monostate>([&]() -> VoidResult {
                for (const HttpCallWrite &write : writes) {
                    results.push_back(db.transaction<std::monostate>([&]() -> VoidResult {
                        switch (write.stage) {
                        case HttpCallStage::Start:
                            return writeCallStart(db, write.call, request, now);
                        case HttpCallStage::Finish:
                            return writeCallEnd(db, write.call, false, response, now);
                        case HttpCallStage::Failure:
                            return writeCallEnd(db, write.call, true, response, now);
                        }
                        return Success{std::monostate{}};
                    }));
                }
                return Success{std::monostate{}};
            });
            if (const Failure *f = all.failure())
                return *f;
            return Success{std::move(results)};
        });
    Result<std::vector<VoidResult>> written = co_await std::move(writing);
    if (std::vector<VoidResult> *results = written.data())
        co_return std::move(*results);
    // The batch as a whole failed (the database cannot be opened): every stage did.
    co_return std::vector<VoidResult>(count, VoidResult(*written.failure()));
}

QCoro::Task<VoidResult> HttpServiceImpl::pruneByCountAndAge(std::chrono::milliseconds maxAge,
                                                            int maxCount)
{
    const std::shared_ptr<ReportDatabase> database = m_database;
    const qint64 cutoff = m_clock.now().millis() - maxAge.count();
    auto pruning = database->run<std::monostate>([cutoff, maxCount](SqlConnection &db) {
        return db.transaction<std::monostate>([&]() -> VoidResult {
            auto old =
                db.execute(u"DELETE FROM http_calls WHERE sent_at < ?;"_s, {sqlValue(cutoff)});
            if (const Failure *f = old.failure())
                return *f;
            auto beyond = db.execute(u"DELETE FROM http_calls WHERE call_id NOT IN (SELECT call_id "
                                     "FROM http_calls ORDER BY sent_at DESC LIMIT ?);"_s,
                                     {sqlValue(qint64(maxCount))});
            if (const Failure *f = beyond.failure())
                return *f;
            return Success{std::monostate{}};
        });
    });
    VoidResult pruned = co_await std::move(pruning);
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

QCoro::Task<std::vector<VoidResult>> HttpRepository::save(std::vector<HttpCallWrite> writes)
{
    return m_service->persistCalls(std::move(writes));
}

QCoro::Task<VoidResult> HttpRepository::pruneByCountAndAge(std::chrono::milliseconds maxAge)
{
    return m_service->pruneByCountAndAge(maxAge, kMaxCalls);
}

} // namespace tavrin
