#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace tavrin::test {

/// A response body the test writes piece by piece (server-sent events, slow
/// downloads). Writes made before a client attaches are buffered. The body is
/// sent with chunked transfer encoding; each write() is one chunk.
class FakeStream final : public QObject {
    Q_OBJECT
public:
    explicit FakeStream(QObject *parent = nullptr);

    void write(const QByteArray &bytes);
    /// Writes one server-sent event: optional "event:" line, one "data:" line per line of data,
    /// blank line.
    void writeEvent(const QString &data, const QString &event = {});
    /// Ends the body cleanly (the terminating chunk).
    void finish();
    /// Cuts the connection without ending the body.
    void abort();

    bool isAttached() const { return m_attached; }
    bool isFinished() const { return m_finished; }
    bool isAborted() const { return m_aborted; }
    /// True once the client closed its side before the body ended (a cancelled request).
    bool peerClosed() const { return m_peerClosed; }

    /// Used by the server.
    QByteArray takePending();
    void noteAttached();
    void notePeerClosed();

signals:
    void attached();
    void dataWritten();
    void finishRequested();
    void abortRequested();
    void clientClosed();

private:
    QByteArray m_pending;
    bool m_attached = false;
    bool m_finished = false;
    bool m_aborted = false;
    bool m_peerClosed = false;
};

} // namespace tavrin::test
