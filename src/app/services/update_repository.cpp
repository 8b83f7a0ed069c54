/*
 * Fetches the update manifest with one GET and turns the answer into an optional response or a
 * failure whose text starts with "Version check failed". An empty manifest URL is a success
 * without a value, which callers can tell from a failed fetch. One cancel source, fired by a
 * timer, bounds the exchange. Once close() has dropped the client, a new fetch fails before
 * anything is sent.
 */
#include "app/services/update_repository.h"

#include "core/async/cancel_token.h"
#include "core/network/http_fault.h"
#include "core/time/clock.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The fault stays the cause, so the log line can name its kind and status.
Failure statusFailure(int status, const QUrl &url,
                      std::shared_ptr<const FailureCause> cause = nullptr)
{
    // The query is cut because this text ends up in log lines. The status is filled in first: a
    // number cannot bring in a new place marker, while a URL may contain percent escapes.
    return Failure{
        u"Version check failed: HTTP %1 %2"_s.arg(status).arg(url.toString(QUrl::RemoveQuery)),
        std::move(cause)};
}

} // namespace

UpdateConfig UpdateConfig::forBase(const QString &base)
{
    if (base.trimmed().isEmpty())
        return {};
    QString trimmed = base.trimmed();
    // Strips every trailing slash so that exactly one separates base and file name:
    // "host/updates//" becomes "host/updates" before the "/" is added.
    while (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    return UpdateConfig{QUrl(trimmed + u"/"_s + kApplicationId + u".window.json"_s)};
}

UpdateRepository::UpdateRepository(UpdateConfig config, QNetworkAccessManager &network,
                                   Clock &clock)
    : m_config(std::move(config))
    , m_clock(clock)
    , m_client(std::make_unique<HttpClient>(
          HttpClientOptions{QUrl(),
                            kExchangeLimit,
                            kExchangeLimit,
                            {{QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}}},
          network, clock))
{
}

UpdateRepository::~UpdateRepository() = default;

void UpdateRepository::close()
{
    // fetchLatest() tests this pointer, so a null client is what marks the repository as closed.
    m_client.reset();
}

QCoro::Task<Result<std::optional<UpdateResponse>>> UpdateRepository::fetchLatest()
{
    // Tested before the client, so a repository without a source reports no manifest even after
    // close().
    if (m_config.manifestUrl.isEmpty())
        co_return Result<std::optional<UpdateResponse>>::success(std::nullopt);
    if (!m_client)
        co_return Failure{u"Version check failed: the client is closed"_s};
    // The code after the wait reads this copy and other locals, not the members.
    const QUrl url = m_config.manifestUrl;
    auto request = std::make_shared<HttpRequest>();
    request->method = "GET";
    // The client was built with an empty base URL, so the path carries the complete address.
    request->path = url.toString();
    request->responseType = ResponseType::Bytes;
    // The whole exchange has one deadline, however the time is spent.
    CancelSource deadline;
    request->cancel = deadline.token();
    // The callback refers to `deadline`, so the handle is declared after it and is destroyed
    // first.
    const TimerHandle limit =
        m_clock.startTimer(kExchangeLimit, [&deadline] { deadline.cancel(); });
    auto sending = m_client->send(request);
    const Result<HttpResponse> answer = co_await std::move(sending);
    const HttpResponse *response = answer.data();
    if (!response) {
        // Tested before the fault is looked at, because a cancelled request also arrives here
        // without a response and would otherwise be reported as a plain fault. The "15 s" in the
        // text repeats kExchangeLimit and has to change with it.
        if (deadline.isCancelled())
            co_return Failure{u"Version check failed: no answer within 15 s from "_s +
                              url.toString(QUrl::RemoveQuery)};
        // A fault that carries a status gets the same wording as the status test below, with the
        // fault kept as cause. Other failures pass through unchanged.
        const HttpFault *fault = answer.failure()->as<HttpFault>();
        if (const std::optional<int> status = fault ? fault->statusCode() : std::nullopt)
            co_return statusFailure(*status, url, answer.failure()->exception);
        co_return *answer.failure();
    }
    // Other success codes are refused too: a 204, for example, has no manifest to read.
    if (response->statusCode != 200)
        co_return statusFailure(response->statusCode, url);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(response->rawBody, &error);
    // An empty body is a parse error, and a top-level array parses but is refused here.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        co_return Failure{u"Version check failed: the manifest is not a JSON object"_s};
    std::optional<UpdateResponse> manifest = UpdateResponse::fromJson(document.object());
    if (!manifest)
        co_return Failure{u"Version check failed: a manifest member has the wrong type"_s};
    co_return Result<std::optional<UpdateResponse>>::success(std::move(manifest));
}

} // namespace tavrin
