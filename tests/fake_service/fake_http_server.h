#pragma once

#include "fake_service/fake_answer.h"
#include "fake_service/fake_gate.h"
#include "fake_service/fake_request.h"
#include "fake_service/port_hold.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;

namespace tavrin::test {

class FakeHttpConnection;

using FakeHandler = std::function<FakeAnswer(const FakeRequest &request)>;

/// Which credentials a route demands before its handler runs.
enum class FakeAuth : quint8 {
    None,   ///< anything goes (health check, content host)
    ApiKey, ///< "X-API-KEY" must be the service's key, else 401
    Bearer, ///< the API key and an accepted bearer token, else 401
};

/// A small HTTP/1.1 server on its own socket, with byte-level control over
/// every answer. Route patterns are whole paths with {name} segments
/// ("/api/message/{id}/edit"); a later route with the same method and pattern
/// replaces the earlier one. Requests are answered one after another per
/// connection; connections are kept alive.
class FakeHttpServer final : public QObject {
    Q_OBJECT
public:
    static constexpr int kAlways = -1;

    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    /// Listens on 127.0.0.1; port 0 picks a free one, or after close() the port
    /// used before (a service that goes down and comes back).
    bool listen(quint16 port = 0);
    /// Stops accepting: new connections are refused; open ones stay.
    void close();
    bool isListening() const;
    quint16 port() const;
    /// "http://127.0.0.1:<port>"
    QUrl origin() const;

    void route(QByteArray method, QString pattern, FakeHandler handler,
               FakeAuth auth = FakeAuth::None);
    void removeRoute(const QByteArray &method, const QString &pattern);
    /// The next `times` matching requests get this answer instead of the route's
    /// (before any credential check); kAlways until clearScripts(). Scripts of one
    /// route are used in the order given. An unrouted path may be scripted too.
    void script(QByteArray method, QString pattern, FakeAnswer answer, int times = 1);
    void clearScripts();
    /// A host that stalls: every request from now on, whatever its path, is
    /// held before its status line at `gate` and then answered 503; none
    /// (nullptr), or a gate gone, answers as before.
    void stallEverything(FakeGate *gate) { m_stallEverything = gate; }

    /// Credentials used by FakeAuth routes.
    void setApiKey(QString key);
    QString apiKey() const { return m_apiKey; }
    /// Maps a bearer token to its user id; std::nullopt rejects the token.
    void setTokenResolver(std::function<std::optional<QString>(const QString &token)> resolver);

    /// Every request received, in arrival order (also those answered with faults or 401).
    QList<FakeRequest> requests() const { return m_requests; }
    /// The requests whose method and path match (pattern as for routes; empty method = any).
    QList<FakeRequest> requests(QByteArrayView method, const QString &pattern) const;
    std::optional<FakeRequest> lastRequest(QByteArrayView method, const QString &pattern) const;
    void clearRequests() { m_requests.clear(); }

    int openConnections() const;
    /// Resets every open connection (in-flight answers included).
    void dropConnections();

    /// Matches a path against a pattern, filling {name} values; used by the routes and by tests.
    static std::optional<QHash<QString, QString>> matchPattern(const QString &pattern,
                                                               const QString &path);

signals:
    /// A request has been read completely (before it is answered).
    void requestReceived(const tavrin::test::FakeRequest &request);

private:
    friend class FakeHttpConnection;
    struct Route;
    struct Script;

    FakeAnswer answerFor(FakeRequest &request);
    void record(const FakeRequest &request);

    QTcpServer *m_server;
    PortHold m_portHold;                             ///< the port, while the server is closed
    std::vector<FakeHttpConnection *> m_connections; ///< children of this server, until destroyed
    quint16 m_port = 0;
    std::vector<Route> m_routes;
    std::vector<Script> m_scripts;
    QList<FakeRequest> m_requests;
    QString m_apiKey;
    std::function<std::optional<QString>(const QString &)> m_tokenResolver;
    quint64 m_nextConnectionId = 1;
    QPointer<FakeGate> m_stallEverything;
};

} // namespace tavrin::test
