// The WebSocket back end: Qt WebSockets. A plug-in of its own, so that a start
// maps it only once the real-time client first connects.
#include "core/socket/web_socket_backend.h"

#include <QObject>
#include <QWebSocket>

namespace tavrin {

namespace {

class QtWebSocketConnection final : public WebSocketConnection {
public:
    QtWebSocketConnection()
        : m_socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, nullptr))
    {
        QWebSocket *socket = m_socket;
        QObject *context = &m_context;
        // Each call runs a copy of the event of the moment: it stays whole while
        // it runs, even when it deletes this connection or replaces the events.
        QObject::connect(socket, &QWebSocket::connected, context, [events = m_events] {
            if (const auto done = events->connected)
                done();
        });
        // Qt hands a text frame over decoded; it is read as UTF-8 bytes, once.
        QObject::connect(socket, &QWebSocket::textMessageReceived, context,
                         [events = m_events](const QString &text) {
                             if (const auto message = events->message)
                                 message(text.toUtf8());
                         });
        QObject::connect(socket, &QWebSocket::binaryMessageReceived, context,
                         [events = m_events](const QByteArray &bytes) {
                             if (const auto message = events->message)
                                 message(bytes);
                         });
        // Qt 6.4 names the signal error(); errorOccurred() came in 6.5.
        QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                         context, [events = m_events, socket](QAbstractSocket::SocketError) {
                             if (const auto error = events->error)
                                 error(socket->errorString());
                         });
        QObject::connect(socket, &QWebSocket::disconnected, context, [events = m_events] {
            if (const auto done = events->disconnected)
                done();
        });
    }

    ~QtWebSocketConnection() override
    {
        QObject::disconnect(m_socket, nullptr, &m_context, nullptr);
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->abort();
        // Later: this may run inside one of the socket's own signals.
        m_socket->deleteLater();
    }

    void setEvents(Events events) override { *m_events = std::move(events); }
    void open(const QUrl &address) override { m_socket->open(address); }
    bool isConnected() const override
    {
        return m_socket->state() == QAbstractSocket::ConnectedState;
    }
    bool isUnconnected() const override
    {
        return m_socket->state() == QAbstractSocket::UnconnectedState;
    }
    bool sendText(const QString &text) override { return m_socket->sendTextMessage(text) >= 0; }
    QString errorString() const override { return m_socket->errorString(); }
    void close() override { m_socket->close(); }

private:
    std::shared_ptr<Events> m_events = std::make_shared<Events>();
    QObject m_context;
    QWebSocket *m_socket;
};

class QtWebSocketBackend final
    : public QObject
    , public WebSocketBackend {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tavrin.backend.websocket/1")
    Q_INTERFACES(tavrin::WebSocketBackend)
public:
    std::unique_ptr<WebSocketConnection> create() const override
    {
        return std::make_unique<QtWebSocketConnection>();
    }
};

} // namespace

} // namespace tavrin

#include "web_socket_backend_plugin.moc"
