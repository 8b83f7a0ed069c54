#pragma once

#include "fake_service/error_report_routes.h"
#include "fake_service/fake_answer.h"
#include "fake_service/fake_gate.h"
#include "fake_service/fake_http_server.h"
#include "fake_service/fake_pusher_server.h"
#include "fake_service/fake_request.h"
#include "fake_service/fake_stream.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tavrin::test {

struct FakeServiceOptions {
    QString appKey = QStringLiteral("test-app-key");
    QString appSecret = QStringLiteral("test-app-secret");
    QString apiKey = QStringLiteral("test-api-key");
    QString encryptKey = QStringLiteral("test-encrypt-key0123456789abcdef"); ///< 32 characters
    QString apiBasePath = QStringLiteral("/api"); ///< the REST base under the web origin
    quint16 httpPort = 0;                         ///< 0: a free port
    quint16 webSocketPort = 0;
    quint16 contentPort = 0;
};

/// A user the service knows, with the bearer token that signs them in.
struct FakeUser {
    QString id;
    QString token;
    QJsonObject info; ///< "user_info" of presence channels ({"id", "name"} when empty)
};

/// The stand-in for the hosted service: the REST host (routes under the API
/// base path), the real-time server and a second host for content and uploads
/// that checks no headers. Built-in routes: GET <base>/health-check (any
/// request, no headers needed) and POST <base>/broadcast/auth (bearer token;
/// JSON or form body with socket_id and channel_name). Everything listens on
/// 127.0.0.1. UI thread only.
class FakeService final : public QObject {
    Q_OBJECT
public:
    explicit FakeService(FakeServiceOptions options = {}, QObject *parent = nullptr);
    ~FakeService() override;

    /// Starts the three listeners; false when one of them cannot listen.
    [[nodiscard]] bool start();
    /// The whole service goes down, as a restarting host does: the three
    /// listeners refuse connections and every open one (kept-alive HTTP
    /// connections, sockets) is cut. The ports stay reserved for resume().
    void stop();
    /// Back on the same ports, with the same routes and state.
    [[nodiscard]] bool resume();

    FakeHttpServer &api() { return m_api; }
    FakeHttpServer &content() { return m_content; }
    FakePusherServer &pusher() { return m_pusher; }
    const FakeServiceOptions &options() const { return m_options; }

    /// "http://127.0.0.1:<port>" of the REST host.
    QUrl webOrigin() const;
    /// webOrigin() + the API base path: the program's DEFAULT_URL.
    QUrl baseUrl() const;
    QUrl webSocketUrl() const;
    QUrl contentUrl() const;
    /// The eight configuration keys pointing at this service. The error-report
    /// keys are empty unless asked for; then they name installErrorReportEndpoint's endpoint.
    enum class ErrorReportKeys : quint8 { Empty, Endpoint };
    QHash<QString, QString> envValues(ErrorReportKeys errorReport = ErrorReportKeys::Empty) const;
    /// The error-report endpoint on the content host (made once; see ErrorReportEndpoint).
    ErrorReportEndpoint &installErrorReportEndpoint();
    /// The same as ".env" text, one KEY=value a line.
    QByteArray envFileText() const;

    /// Path under the API base: apiPath("/message/send") == "/api/message/send".
    QString apiPath(const QString &path) const;
    /// Routes and scripts on the REST host, the pattern taken under the API base.
    void route(QByteArray method, const QString &pattern, FakeHandler handler,
               FakeAuth auth = FakeAuth::Bearer);
    void script(QByteArray method, const QString &pattern, FakeAnswer answer, int times = 1);
    QList<FakeRequest> requests(QByteArrayView method, const QString &pattern) const;
    std::optional<FakeRequest> lastRequest(QByteArrayView method, const QString &pattern) const;

    void addUser(FakeUser user);
    std::optional<FakeUser> userForToken(const QString &token) const;
    std::optional<FakeUser> user(const QString &id) const;

    /// Who may join a private or presence channel. The default lets a user into
    /// "private-App.Models.User.<own id>" and into every other private or
    /// presence channel, and nobody into another user's private user channel.
    void setChannelAccess(std::function<bool(const FakeUser &user, const QString &channel)> access);

    /// Makes a one-time code for a recipient (what the service would have sent)
    /// and emits oneTimeCodeIssued; the sign-in routes use it.
    QString issueOneTimeCode(const QString &recipient);
    std::optional<QString> lastOneTimeCode(const QString &recipient) const;

    /// Routes under "/_control/" on the REST host that drive the controls over
    /// HTTP (for the dev service and peers in other languages); no credentials.
    /// POST drop-sockets, refuse-sockets {"refuse": bool}, restart-sockets,
    /// answer-pings {"answer": bool}, trigger {"channel","event","data"};
    /// GET state.
    void installControlRoutes();

signals:
    void oneTimeCodeIssued(const QString &recipient, const QString &code);
    /// start() succeeded: the hosts' addresses are known (for seeds that name them).
    void started();

private:
    FakeAnswer authorizeChannel(const FakeRequest &request);

    FakeServiceOptions m_options;
    FakeHttpServer m_api;
    FakeHttpServer m_content;
    FakePusherServer m_pusher;
    QHash<QString, FakeUser> m_usersById;
    std::function<bool(const FakeUser &, const QString &)> m_channelAccess;
    QHash<QString, QString> m_oneTimeCodes;
    ErrorReportEndpoint *m_errorEndpoint = nullptr;
};

} // namespace tavrin::test
