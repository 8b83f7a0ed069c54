#pragma once

#include "core/async/cancel_token.h"
#include "core/network/http_interceptor.h"
#include "core/network/http_request.h"
#include "core/network/http_response.h"
#include "core/time/clock.h"
#include "core/types/result.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QNetworkAccessManager;
QT_END_NAMESPACE

namespace tavrin {

struct HttpClientOptions {
    QUrl baseUrl;
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds receiveTimeout{20'000};
    QList<QPair<QByteArray, QByteArray>> defaultHeaders{
        {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")},
        {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    /// Off: a 3xx answer is handed back as it is (a bad-response fault) and no
    /// redirect is followed, so the request's headers reach no other address.
    bool followRedirects = true;
    /// The most bytes of an answer held whole in memory, checked while it
    /// arrives: a larger answer fails at once (an Unknown fault with a Format
    /// error) without the rest being read. JSON answers and every error body
    /// take the first; whole bodies (ResponseType::Bytes) the second, the
    /// largest file the service takes. Streams and files are not held.
    qint64 maxJsonAnswerBytes = 8 * 1024 * 1024;
    qint64 maxBytesAnswerBytes = 200 * 1024 * 1024;
};

/// An HTTP client over QNetworkAccessManager with an interceptor chain. The
/// connect time-out runs until the request has been sent (connection and TLS
/// handshake included); the receive time-out is the longest silence allowed
/// while the answer arrives. Both run on the injected clock. A status outside
/// 200-299 is a bad-response fault carrying the response. Closing or
/// destroying the client ends every wait of its chain (transfers, retry
/// back-offs, the streams it handed out): each call in flight resumes from
/// within close() or the destructor with a cancelled fault. UI thread.
class HttpClient final {
public:
    /// `network` and `clock` must outlive the client, and the client its requests.
    HttpClient(HttpClientOptions options, QNetworkAccessManager &network, Clock &clock);
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    void addInterceptor(std::shared_ptr<HttpInterceptor> interceptor);

    /// Sends the request through the whole chain. A failure's cause is the
    /// HttpFault (Failure::as<HttpFault>()); its message is the fault's message.
    [[nodiscard]] QCoro::Task<Result<HttpResponse>> send(HttpRequestPtr request);

    /// A relative path appended to the base URL, or a full URL unchanged.
    /// Percent-encoded octets in the path are kept as they are.
    [[nodiscard]] QUrl resolve(const QString &path) const;

    [[nodiscard]] const HttpClientOptions &options() const { return m_options; }
    [[nodiscard]] Clock &clock() const { return m_clock; }

    /// Ends every call in flight as cancelled and refuses every later one: a
    /// closed client sends nothing again, whoever still holds it.
    void close();
    [[nodiscard]] bool isClosed() const { return m_closing.isCancelled(); }

    /// Cancelled when the client is closed or destroyed. A step of the chain
    /// that waits ends its wait on it and touches the client no more.
    [[nodiscard]] CancelToken closing() const { return m_closing.token(); }

private:
    [[nodiscard]] QCoro::Task<Result<HttpResponse>> transmit(HttpRequestPtr request);
    [[nodiscard]] static Result<HttpResponse> faultResult(HttpFault fault);
    [[nodiscard]] static Result<HttpResponse> closedResult(HttpRequestPtr request);

    HttpClientOptions m_options;
    QNetworkAccessManager &m_network;
    Clock &m_clock;
    QByteArray m_basePath;
    std::vector<std::shared_ptr<HttpInterceptor>> m_interceptors;
    CancelSource m_closing;
};

} // namespace tavrin
