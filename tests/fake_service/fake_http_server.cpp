/*
 * Runs a small scriptable HTTP/1 server on the Qt event loop. Each accepted socket gets a
 * connection object that buffers bytes, parses one request and asks answerFor() what to send; that
 * records the request and then tries the general stall, the scripts and the routes, in this order.
 * The connection delivers the answer in steps (delay, headers gate, head, body) and reads the next
 * request only when it is done. Waiting is done with signals and timers, so a held answer stops
 * its own connection and no other.
 */
#include "fake_service/fake_http_server.h"

#include "fake_service/fake_gate.h"
#include "fake_service/fake_stream.h"
#include "fake_service/logging.h"
#include "fake_service/wire_format.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QLocale>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QTimer>

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/sockios.h> // SIOCOUTQ
#endif

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

// Applied only while the blank line that ends the head has not arrived, so a client that never
// sends it is cut off with a 400.
constexpr qsizetype kMaxRequestHeadBytes = 64 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    // A code outside the table still gets a phrase, so tests can answer with any status.
    default: return "Status";
    }
}

// The C locale keeps day and month names English on every machine, and the conversion to UTC is
// what makes the literal GMT true. Milliseconds are dropped.
QByteArray httpDate(const QDateTime &time)
{
    return QLocale::c()
        .toString(time.toTimeZone(QTimeZone::utc()), u"ddd, dd MMM yyyy HH:mm:ss 'GMT'"_s)
        .toLatin1();
}

// Lets a response bring its own Date or Content-Length in any letter case without the server
// adding a second one.
bool hasHeaderNamed(const QList<QPair<QByteArray, QByteArray>> &headers, QByteArrayView name)
{
    return std::any_of(headers.begin(), headers.end(), [name](const auto &header) {
        return header.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// Both ends are inclusive, so the length is last - first + 1.
struct ByteRange {
    qint64 first = 0;
    qint64 last = 0;
};

// Whole keeps the full body and the status already set, Partial becomes 206 and Unsatisfiable
// becomes 416. The range is filled in only for Partial.
enum class RangeOutcome : quint8 { Whole, Partial, Unsatisfiable };

// One "bytes=" range of a Range header against a body of `size` bytes. Several
// ranges, other units and malformed values are ignored (the whole body is sent),
// as RFC 9110 allows.
RangeOutcome resolveRange(const QByteArray &header, qint64 size, ByteRange &range)
{
    QByteArray spec = header.trimmed();
    if (!spec.startsWith("bytes="))
        return RangeOutcome::Whole;
    spec = spec.mid(6).trimmed();
    if (spec.contains(','))
        return RangeOutcome::Whole;
    const qsizetype dash = spec.indexOf('-');
    if (dash < 0)
        return RangeOutcome::Whole;
    const QByteArray from = spec.left(dash).trimmed();
    const QByteArray to = spec.mid(dash + 1).trimmed();
    bool fromOk = false;
    bool toOk = false;
    // The form "-n" asks for the last n bytes.
    if (from.isEmpty()) {
        const qint64 suffix = to.toLongLong(&toOk);
        if (!toOk || suffix < 0)
            return RangeOutcome::Whole;
        if (suffix == 0 || size == 0)
            return RangeOutcome::Unsatisfiable;
        // For 100 bytes, "-30" gives 70 to 99; "-500" asks for more than there is and gives 0 to
        // 99.
        range = {std::max<qint64>(0, size - suffix), size - 1};
        return RangeOutcome::Partial;
    }
    const qint64 first = from.toLongLong(&fromOk);
    if (!fromOk || first < 0)
        return RangeOutcome::Whole;
    qint64 last = size - 1;
    if (!to.isEmpty()) {
        last = to.toLongLong(&toOk);
        // Checked before the end is clamped. For 100 bytes, "200-300" must pass here and end as
        // unsatisfiable; clamped to 99 first, it would look reversed and be ignored.
        if (!toOk || last < first)
            return RangeOutcome::Whole;
        // An end past the body is allowed: "90-500" of 100 bytes becomes 90 to 99.
        last = std::min(last, size - 1);
    }
    // Also catches every start on an empty body, where last is -1.
    if (first >= size)
        return RangeOutcome::Unsatisfiable;
    range = {first, last};
    return RangeOutcome::Partial;
}

// If-Range: a strong entity tag must match exactly; a date must equal Last-Modified.
bool ifRangeMatches(const QByteArray &ifRange, const FakeFile &file)
{
    const QByteArray value = ifRange.trimmed();
    // A weak tag never matches, not even an identical one, and neither does a tag for a file that
    // has none.
    if (value.startsWith('"') || value.startsWith("W/"))
        return !value.startsWith("W/") && file.etag && *file.etag == value;
    // Dates are compared as text, so the client has to send back exactly the form that httpDate()
    // wrote.
    return file.lastModified && httpDate(*file.lastModified) == value;
}

void applyFile(const FakeRequest &request, FakeResponse &response)
{
    const FakeFile &file = *response.file;
    const qint64 size = file.content.size();
    response.headers.emplaceBack("Accept-Ranges", "bytes");
    if (file.etag)
        response.headers.emplaceBack("ETag", *file.etag);
    if (file.lastModified)
        response.headers.emplaceBack("Last-Modified", httpDate(*file.lastModified));
    // The whole file is set first, so each early return below leaves a complete answer.
    response.body = file.content;

    const auto rangeHeader = request.header("Range");
    if (!rangeHeader)
        return;
    // Looked at only after a Range header was found; without one, If-Range has no effect.
    if (const auto ifRange = request.header("If-Range"); ifRange && !ifRangeMatches(*ifRange, file))
        return; // the file changed: the whole new body, 200
    ByteRange range;
    switch (resolveRange(*rangeHeader, size, range)) {
    case RangeOutcome::Whole: return;
    case RangeOutcome::Unsatisfiable:
        response.status = 416;
        response.body.clear();
        response.headers.emplaceBack(QByteArray("Content-Range"),
                                     "bytes */" + QByteArray::number(size));
        return;
    case RangeOutcome::Partial:
        response.status = 206;
        // For 10 to 19 of 100 bytes this takes 10 bytes, and the header below reads "bytes
        // 10-19/100".
        response.body = file.content.mid(range.first, range.last - range.first + 1);
        response.headers.emplaceBack("Content-Range", "bytes " + QByteArray::number(range.first) +
                                                          '-' + QByteArray::number(range.last) +
                                                          '/' + QByteArray::number(size));
        return;
    }
}

// The size is written in hexadecimal: 26 bytes start with "1a". Must not be called with empty
// bytes, since the result would be the zero chunk that ends the body.
QByteArray chunk(const QByteArray &bytes)
{
    return QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
}

} // namespace

// Method and pattern together identify a route, and route() keeps one entry per pair.
struct FakeHttpServer::Route {
    QByteArray method;
    QString pattern;
    FakeHandler handler;
    FakeAuth auth;
};

struct FakeHttpServer::Script {
    QByteArray method;
    QString pattern;
    FakeAnswer answer;
    // Uses left before the script is dropped; kAlways is left untouched and never runs out.
    int remaining;
};

/// One accepted connection: parses requests in order and delivers each answer
/// with its faults before it reads the next.
class FakeHttpConnection final : public QObject {
public:
    FakeHttpConnection(FakeHttpServer *server, QTcpSocket *socket, quint64 id)
        : QObject(server)
        , m_server(server)
        , m_socket(socket)
        , m_id(id)
    {
        // The socket arrives as a child of the QTcpServer; taking it over makes it die with this
        // connection.
        m_socket->setParent(this);
        connect(m_socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
        connect(m_socket, &QTcpSocket::disconnected, this, [this] { onDisconnected(); });
    }

    ~FakeHttpConnection() override
    {
        // Takes this answer off the gate's count, so heldCount() does not keep a connection that
        // is gone.
        leaveGate();
        if (m_server)
            std::erase(m_server->m_connections, this);
    }

    bool isOpen() const { return !m_closed; }

    void reset()
    {
        if (m_closed)
            return;
        // Set before any waiting, so no parsing or sending goes on meanwhile and a second reset()
        // does nothing.
        m_closed = true;
        // A reset throws away what the peer has not yet acknowledged: the
        // head and the first bytes this answer sent must reach it first, or
        // the client sees a connection that died before any answer.
        if (unacknowledgedBytes() == 0) {
            cut();
            return;
        }
        // Bounds the wait, so a peer that has stopped reading is still cut off after two seconds.
        // The state is polled because the socket has no signal for acknowledged bytes.
        const QDeadlineTimer deadline(std::chrono::seconds(2));
        auto *sent = new QTimer(this);
        connect(sent, &QTimer::timeout, this, [this, sent, deadline] {
            if (unacknowledgedBytes() == 0 || deadline.hasExpired()) {
                sent->stop();
                cut();
            }
        });
        sent->start(std::chrono::milliseconds(1));
    }

private:
    // While Answering, new bytes are only collected in the buffer, which keeps answers in the
    // order of their requests.
    enum class Phase : quint8 { Reading, Answering };

    /// Bytes written but not yet acknowledged by the peer (0 when unknown).
    qint64 unacknowledgedBytes() const
    {
        // Hands Qt's buffer to the kernel first; what is left is counted on both sides. Where
        // SIOCOUTQ does not exist, only Qt's own buffer is counted.
        m_socket->flush();
        qint64 pending = m_socket->bytesToWrite();
#ifdef SIOCOUTQ
        int queued = 0;
        const qintptr fd = m_socket->socketDescriptor();
        if (fd >= 0 && ::ioctl(static_cast<int>(fd), SIOCOUTQ, &queued) == 0)
            pending += queued;
#endif
        return pending;
    }

    void cut()
    {
        // Linger 0 turns the close into a reset (RST), which clients report as
        // "connection reset by peer" rather than a clean end.
        const qintptr fd = m_socket->socketDescriptor();
        // Without a descriptor the socket is already closed and there is nothing left to set.
        if (fd >= 0) {
            linger option{1, 0};
            ::setsockopt(static_cast<int>(fd), SOL_SOCKET, SO_LINGER, &option, sizeof option);
        }
        m_socket->abort();
        finishConnection();
    }

    void onReadyRead()
    {
        m_buffer += m_socket->readAll();
        processBuffer();
    }

    void processBuffer()
    {
        // An answer held by a delay, a gate or a stream leaves the phase at Answering, which ends
        // the loop; answered() starts it again later.
        while (!m_closed && m_phase == Phase::Reading) {
            std::optional<FakeRequest> request = parseOne();
            if (!request)
                return;
            answer(std::move(*request));
        }
    }

    // Parses one complete request from the buffer, or returns nothing while incomplete.
    std::optional<FakeRequest> parseOne()
    {
        // The head stays in m_head between calls, so a body that arrives in pieces does not cause
        // it to be parsed again.
        if (!m_head) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                if (m_buffer.size() > kMaxRequestHeadBytes)
                    badRequest();
                return std::nullopt;
            }
            const QByteArray head = m_buffer.left(end);
            m_buffer.remove(0, end + 4);
            if (!parseHead(head)) {
                badRequest();
                return std::nullopt;
            }
            // Reached once per request, right after its head was parsed. A client that waits for
            // this line would otherwise hold back its body.
            if (m_head->header("Expect")
                    .value_or(QByteArray())
                    .compare("100-continue", Qt::CaseInsensitive) == 0)
                m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        if (!readBody())
            return std::nullopt;
        FakeRequest request = std::move(*m_head);
        // A moved-from optional still counts as set, so without the reset the next request would
        // be taken for the body of this one.
        m_head.reset();
        return request;
    }

    // Besides the request itself, this sets the body length, the chunked flag and the close flag
    // that readBody() and answered() use later.
    bool parseHead(const QByteArray &head)
    {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> start = lines.first().trimmed().split(' ');
        if (start.size() != 3 || !start[2].startsWith("HTTP/1."))
            return false;
        FakeRequest request;
        request.method = start[0];
        const QByteArray target = start[1];
        const qsizetype question = target.indexOf('?');
        // The path is stored decoded, so patterns and parameters see plain text: "/files/a%20b"
        // gives "a b". The query is passed on still encoded, so that an encoded "&" stays inside
        // its value.
        request.path = QUrl::fromPercentEncoding(question < 0 ? target : target.left(question));
        if (question >= 0)
            request.query = QUrlQuery(QString::fromUtf8(target.mid(question + 1)));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            // Refuses a line without a colon as well as one with an empty name.
            if (colon <= 0)
                return false;
            request.headers.emplaceBack(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
        }
        request.connectionId = m_id;
        // HTTP/1.0 is always closed after the answer; otherwise the connection is kept unless the
        // client asks for a close.
        m_closeAfter = request.header("Connection")
                               .value_or(QByteArray())
                               .compare("close", Qt::CaseInsensitive) == 0 ||
                       start[2] == "HTTP/1.0";
        m_chunkedBody = request.header("Transfer-Encoding")
                            .value_or(QByteArray())
                            .toLower()
                            .contains("chunked");
        bool lengthOk = false;
        // A missing length counts as 0, so a request without a body is complete with its head. An
        // unreadable or negative one is refused.
        m_bodyLength = request.header("Content-Length").value_or("0").toLongLong(&lengthOk);
        if (!lengthOk || m_bodyLength < 0)
            return false;
        m_head = std::move(request);
        return true;
    }

    // Moves the body from the buffer into the pending request; true once complete.
    bool readBody()
    {
        if (!m_chunkedBody) {
            if (m_buffer.size() < m_bodyLength)
                return false;
            m_head->body = m_buffer.left(m_bodyLength);
            m_buffer.remove(0, m_bodyLength);
            return true;
        }
        // Each complete chunk is moved out of the buffer at once, so when data runs short only the
        // unfinished chunk waits for the next call.
        for (;;) {
            const qsizetype lineEnd = m_buffer.indexOf("\r\n");
            if (lineEnd < 0)
                return false;
            bool ok = false;
            // The size is hexadecimal, and whatever follows a semicolon is an extension that is
            // dropped.
            const qint64 size =
                m_buffer.left(lineEnd).split(';').first().trimmed().toLongLong(&ok, 16);
            if (!ok) {
                badRequest();
                return false;
            }
            if (size == 0) {
                const qsizetype trailerEnd = m_buffer.indexOf("\r\n", lineEnd + 2);
                if (trailerEnd < 0)
                    return false;
                m_buffer.remove(0, trailerEnd + 2);
                return true;
            }
            // Counts the size line, the data and both line ends. For "5\r\nhello\r\n" the line end
            // is at 1, so 1 + 2 + 5 + 2 = 10 bytes are needed.
            if (m_buffer.size() < lineEnd + 2 + size + 2)
                return false;
            m_head->body += m_buffer.mid(lineEnd + 2, size);
            m_buffer.remove(0, lineEnd + 2 + size + 2);
        }
    }

    // Written directly, since there is no usable request to pass to answerFor(); such input
    // therefore never shows up in requests(). Setting m_closed stops the parse loop, and
    // disconnectFromHost() still sends what was written.
    void badRequest()
    {
        m_socket->write(
            "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        m_closed = true;
        m_socket->disconnectFromHost();
    }

    void answer(FakeRequest request)
    {
        // Set before answerFor(), which emits requestReceived: if a slot runs the event loop,
        // bytes that come in then are only buffered.
        m_phase = Phase::Answering;
        // Fills in the user and the path parameters, so it has to see the request before it is
        // moved away.
        m_answer = m_server->answerFor(request);
        m_request = std::move(request);
        if (m_answer.delay) {
            QTimer::singleShot(*m_answer.delay, this, [this] { afterDelay(); });
            return;
        }
        afterDelay();
    }

    void afterDelay()
    {
        // The client may have left during the delay, or a slot of requestReceived may have dropped
        // the connection.
        if (m_closed)
            return;
        if (!waitAt(m_answer.headersGate, [this] { sendHead(); }))
            sendHead();
    }

    // Holds at the gate when it is closed: true when waiting (next runs on release).
    bool waitAt(const QPointer<FakeGate> &gate, std::function<void()> next)
    {
        // A gate that was destroyed before the answer got here is null and does not stall.
        if (!gate || gate->isReleased())
            return false;
        m_gate = gate;
        m_gateNext = std::move(next);
        connect(
            gate, &FakeGate::released, this, [this] { passGate(); }, Qt::SingleShotConnection);
        // A gate destroyed while closed lets its answers go on, so they do not hang for good.
        connect(
            gate, &QObject::destroyed, this, [this] { passGate(); }, Qt::SingleShotConnection);
        // Comes last because it emits held(): a slot may release the gate right there, and the
        // connections above must already exist. The next step has then run before this returns,
        // and true is still the right result.
        gate->noteHeld();
        return true;
    }

    void passGate()
    {
        if (!m_gateNext)
            return;
        // Disconnects from the gate, so a later destruction after a release does not come back
        // here.
        leaveGate();
        // The member is emptied before the call, because the next step may wait at the body gate
        // and store its own continuation there.
        auto next = std::exchange(m_gateNext, {});
        if (!m_closed)
            next();
    }

    void leaveGate()
    {
        // Null when no gate is held or when the gate is just being destroyed; then there is no
        // count to lower.
        if (m_gate) {
            disconnect(m_gate, nullptr, this, nullptr);
            m_gate->noteLeft();
        }
        m_gate.clear();
    }

    void sendHead()
    {
        // Faults that send no byte are settled before the head is built; a mid-body reset first
        // needs the head and part of the body.
        switch (m_answer.fault) {
        case FakeAnswer::Fault::Reset: reset(); return;
        case FakeAnswer::Fault::CloseWithoutAnswer:
            m_closed = true;
            m_socket->disconnectFromHost();
            return;
        case FakeAnswer::Fault::None:
        case FakeAnswer::Fault::ResetMidBody: break;
        }
        FakeResponse &response = m_answer.response;
        // Must run before the head is written, as it can change the status, the headers and the
        // body.
        if (response.file)
            applyFile(m_request, response);
        const bool streaming = !response.stream.isNull();
        // HEAD still announces the length of the body it leaves out.
        const bool noBody =
            m_request.method == "HEAD" || response.status == 204 || response.status == 304;

        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                          reasonPhrase(response.status) + "\r\n";
        for (const auto &[name, value] : std::as_const(response.headers))
            head += name + ": " + value + "\r\n";
        if (!hasHeaderNamed(response.headers, "Date"))
            head += "Date: " + httpDate(QDateTime::currentDateTimeUtc()) + "\r\n";
        // A stream's length is not known in advance, so its end is marked by the last chunk
        // instead.
        if (streaming)
            head += "Transfer-Encoding: chunked\r\n";
        else if (!hasHeaderNamed(response.headers, "Content-Length"))
            head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        head += m_closeAfter ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
        head += "\r\n";
        m_socket->write(head);

        // Decided before stream and split, so an answer without a body uses neither the stream nor
        // the body gate nor a mid-body reset.
        if (noBody) {
            answered();
            return;
        }
        if (streaming) {
            attachStream(response.stream);
            return;
        }
        // Counts in the body as sent, which for a file is the range already cut out. A split at or
        // past the end does not stall.
        if (m_answer.bodySplit && *m_answer.bodySplit < response.body.size()) {
            m_socket->write(response.body.left(*m_answer.bodySplit));
            // Sends the first part now, so the client really has it while the gate holds the rest.
            m_socket->flush();
            if (!waitAt(m_answer.bodyGate, [this] { sendRest(); }))
                sendRest();
            return;
        }
        if (m_answer.fault == FakeAnswer::Fault::ResetMidBody) {
            // Split past the end: everything goes out, then the reset.
            m_socket->write(response.body);
            m_socket->flush();
            reset();
            return;
        }
        m_socket->write(response.body);
        answered();
    }

    void sendRest()
    {
        if (m_answer.fault == FakeAnswer::Fault::ResetMidBody) {
            reset();
            return;
        }
        // Starts where the first write stopped: a split of 4 on 10 bytes leaves the last 6.
        m_socket->write(m_answer.response.body.mid(*m_answer.bodySplit));
        answered();
    }

    void attachStream(FakeStream *stream)
    {
        m_stream = stream;
        connect(stream, &FakeStream::dataWritten, this, [this] { pumpStream(); });
        connect(stream, &FakeStream::finishRequested, this, [this] { pumpStream(); });
        connect(stream, &FakeStream::abortRequested, this, [this] { reset(); });
        connect(stream, &QObject::destroyed, this, [this] { reset(); });
        // The signals are connected before the stream hears of the connection, so anything written
        // in response is picked up. The pump that follows sends what was written earlier.
        stream->noteAttached();
        pumpStream();
    }

    void pumpStream()
    {
        if (m_closed || !m_stream)
            return;
        // Pending bytes are taken before the end or an abort is looked at, so data written just
        // before either still goes out. An empty result is skipped because an empty chunk would
        // end the body.
        if (const QByteArray bytes = m_stream->takePending(); !bytes.isEmpty())
            m_socket->write(chunk(bytes));
        if (m_stream->isAborted()) {
            reset();
            return;
        }
        if (m_stream->isFinished()) {
            m_socket->write("0\r\n\r\n");
            // The connection may serve further requests, and late signals of this stream must not
            // reach them.
            disconnect(m_stream, nullptr, this, nullptr);
            m_stream.clear();
            answered();
        }
    }

    void answered()
    {
        m_socket->flush();
        if (m_closeAfter) {
            // Marks the close as this side's own before the socket reports it.
            m_closed = true;
            m_socket->disconnectFromHost();
            return;
        }
        m_phase = Phase::Reading;
        // Drops the finished answer along with its body and its references to gates and streams.
        m_answer = {};
        // Later requests may already be buffered (pipelining); read them after this turn.
        QTimer::singleShot(0, this, [this] { processBuffer(); });
    }

    void onDisconnected()
    {
        // Only a close the client started counts as its cancel.
        if (m_stream && !m_closed)
            m_stream->notePeerClosed();
        // Steps still pending after a delay check this flag and give up.
        m_closed = true;
        finishConnection();
    }

    // Can run twice for one connection, from cut() and from the socket's disconnected signal. The
    // second run finds gate and stream cleared, and a repeated deleteLater() changes nothing.
    void finishConnection()
    {
        leaveGate();
        m_gateNext = {};
        if (m_stream) {
            disconnect(m_stream, nullptr, this, nullptr);
            m_stream.clear();
        }
        deleteLater();
    }

    QPointer<FakeHttpServer> m_server;
    QTcpSocket *m_socket;
    quint64 m_id;
    // Bytes received but not yet used, which may include the start of later requests.
    QByteArray m_buffer;
    // Set while a parsed head waits for the rest of its body.
    std::optional<FakeRequest> m_head;
    qint64 m_bodyLength = 0;
    bool m_chunkedBody = false;
    bool m_closeAfter = false;
    // Goes to true once and never back. Written data may still be on its way out at that point.
    bool m_closed = false;
    Phase m_phase = Phase::Reading;
    // Kept during the answer because the file ranges and the HEAD check need it when the head is
    // sent.
    FakeRequest m_request;
    FakeAnswer m_answer;
    QPointer<FakeGate> m_gate;
    std::function<void()> m_gateNext;
    QPointer<FakeStream> m_stream;
};

FakeHttpServer::FakeHttpServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // Takes every waiting connection at once, and numbers them upwards so that requests can be
        // matched to the connection they came on.
        while (QTcpSocket *socket = m_server->nextPendingConnection())
            m_connections.push_back(new FakeHttpConnection(this, socket, m_nextConnectionId++));
    });
}

FakeHttpServer::~FakeHttpServer()
{
    // Connections are children; end them while this object is still whole.
    const std::vector<FakeHttpConnection *> connections = std::exchange(m_connections, {});
    // Each destructor erases itself from m_connections, which is empty by now, so the local list
    // being walked stays unchanged.
    qDeleteAll(connections);
}

bool FakeHttpServer::listen(quint16 port)
{
    if (m_server->isListening())
        return true;
    // Port 0 means the port used before, so a server that is closed and opened again keeps its
    // URL.
    const quint16 wanted = port != 0 ? port : m_port;
    const int fd = openLoopbackListener(wanted);
    if (fd < 0 || !m_server->setSocketDescriptor(fd)) {
        // On success the QTcpServer owns the descriptor; after a failed takeover it has to be
        // closed here.
        if (fd >= 0)
            ::close(fd);
        qCWarning(lcFakeService) << "cannot listen on port" << wanted;
        return false;
    }
    // Let go only once the new listener is in place.
    m_portHold.release();
    m_port = m_server->serverPort();
    return true;
}

void FakeHttpServer::close()
{
    // Refused meanwhile, and still ours to listen on again.
    if (m_server->isListening() && !m_portHold.hold(m_port))
        qCWarning(lcFakeService) << "cannot keep port" << m_port << "while closed";
    // Stops new connections only. Those already accepted live on until they end or
    // dropConnections() resets them.
    m_server->close();
}

bool FakeHttpServer::isListening() const
{
    return m_server->isListening();
}

quint16 FakeHttpServer::port() const
{
    return m_port;
}

QUrl FakeHttpServer::origin() const
{
    return loopbackUrl(u"http"_s, m_port);
}

void FakeHttpServer::route(QByteArray method, QString pattern, FakeHandler handler, FakeAuth auth)
{
    // A second route for the same method and pattern replaces the first, so a test can override a
    // handler.
    removeRoute(method, pattern);
    m_routes.push_back({std::move(method), std::move(pattern), std::move(handler), auth});
}

void FakeHttpServer::removeRoute(const QByteArray &method, const QString &pattern)
{
    std::erase_if(m_routes,
                  [&](const Route &r) { return r.method == method && r.pattern == pattern; });
}

void FakeHttpServer::script(QByteArray method, QString pattern, FakeAnswer answer, int times)
{
    // Without this, a script meant for no request at all would be stored and would answer one.
    if (times == 0)
        return;
    m_scripts.push_back({std::move(method), std::move(pattern), std::move(answer), times});
}

void FakeHttpServer::clearScripts()
{
    m_scripts.clear();
}

void FakeHttpServer::setApiKey(QString key)
{
    m_apiKey = std::move(key);
}

void FakeHttpServer::setTokenResolver(
    std::function<std::optional<QString>(const QString &)> resolver)
{
    m_tokenResolver = std::move(resolver);
}

// An empty method matches every method. Requests answered by a script or with 404 are found too,
// since they are recorded before the answer is chosen.
QList<FakeRequest> FakeHttpServer::requests(QByteArrayView method, const QString &pattern) const
{
    QList<FakeRequest> found;
    for (const FakeRequest &request : m_requests) {
        if ((method.isEmpty() || request.method == method) && matchPattern(pattern, request.path))
            found.append(request);
    }
    return found;
}

std::optional<FakeRequest> FakeHttpServer::lastRequest(QByteArrayView method,
                                                       const QString &pattern) const
{
    // Walks from the newest request back, so the first match is the latest.
    for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it) {
        if ((method.isEmpty() || it->method == method) && matchPattern(pattern, it->path))
            return *it;
    }
    return std::nullopt;
}

int FakeHttpServer::openConnections() const
{
    // A closed connection stays in the list until its deferred deletion, so the list's size would
    // count too many.
    return static_cast<int>(std::count_if(m_connections.begin(), m_connections.end(),
                                          [](const FakeHttpConnection *c) { return c->isOpen(); }));
}

void FakeHttpServer::dropConnections()
{
    // Works on a copy, so the walk does not depend on the list staying the same while connections
    // are reset.
    const std::vector<FakeHttpConnection *> connections = m_connections;
    for (FakeHttpConnection *connection : connections)
        connection->reset();
}

// Returns the placeholder values, or nothing when the path does not fit. "/files/{name}" takes
// "/files/a.pdf" with name "a.pdf" but not "/files/a/b", as a placeholder covers one segment. A
// pattern without placeholders gives an empty hash, which still counts as a match.
std::optional<QHash<QString, QString>> FakeHttpServer::matchPattern(const QString &pattern,
                                                                    const QString &path)
{
    const QList<QStringView> want = QStringView(pattern).split(u'/');
    const QList<QStringView> got = QStringView(path).split(u'/');
    if (want.size() != got.size())
        return std::nullopt;
    QHash<QString, QString> params;
    for (qsizetype i = 0; i < want.size(); ++i) {
        const QStringView segment = want[i];
        if (segment.size() > 2 && segment.startsWith(u'{') && segment.endsWith(u'}')) {
            // A trailing slash leaves an empty segment, and that does not fill a placeholder.
            if (got[i].isEmpty())
                return std::nullopt;
            params.insert(segment.mid(1, segment.size() - 2).toString(), got[i].toString());
        } else if (segment != got[i]) {
            return std::nullopt;
        }
    }
    return params;
}

void FakeHttpServer::record(const FakeRequest &request)
{
    // Stored before the signal, so a slot can already find the request through lastRequest().
    m_requests.append(request);
    qCDebug(lcFakeService) << request.method << request.path;
    emit requestReceived(request);
}

FakeAnswer FakeHttpServer::answerFor(FakeRequest &request)
{
    // Done for every request with a token, so handlers of routes that demand no login can still
    // see the user.
    if (const auto token = request.bearerToken(); token && m_tokenResolver)
        request.userId = m_tokenResolver(*token);
    // The route naming the most of the path wins ("/message/list" over
    // "/message/{id}"), whatever order they were added in; then the first.
    const Route *route = nullptr;
    qsizetype fewestParams = 0;
    for (const Route &candidate : m_routes) {
        if (candidate.method != request.method)
            continue;
        if (auto params = matchPattern(candidate.pattern, request.path)) {
            // On a tie the route added earlier stays.
            if (route && params->size() >= fewestParams)
                continue;
            fewestParams = params->size();
            // A better match replaces the parameters of the one found before, so they always
            // belong to the chosen route.
            request.params = std::move(*params);
            route = &candidate;
        }
    }
    // Keep what the route needs: a handler of requestReceived may change the routes.
    const bool routed = route != nullptr;
    const FakeAuth auth = routed ? route->auth : FakeAuth::None;
    const FakeHandler handler = route ? route->handler : FakeHandler();
    record(request);
    // Comes after recording, so tests see the stalled request, and before the scripts, so none of
    // them is used up by it.
    if (m_stallEverything)
        return FakeAnswer::stallBeforeHeaders(
            m_stallEverything, FakeResponse::message(503, QStringLiteral("Stalled")));

    // Scripts are tried in the order they were added, before routing and credentials, so they also
    // answer paths without a route and requests without a key.
    for (auto it = m_scripts.begin(); it != m_scripts.end(); ++it) {
        if (it->method != request.method || !matchPattern(it->pattern, request.path))
            continue;
        // Copied first, because erasing the script ends the life of the original.
        FakeAnswer answer = it->answer;
        // With a count of 2, the first use leaves 1 and keeps the script; the second reaches 0 and
        // removes it.
        if (it->remaining != kAlways && --it->remaining == 0)
            m_scripts.erase(it);
        return answer;
    }

    if (!routed)
        return FakeResponse::notFound();
    // With no key set, every route that demands credentials refuses; otherwise an empty header
    // would match the empty key.
    if (auth != FakeAuth::None &&
        (m_apiKey.isEmpty() || request.header("X-API-KEY") != m_apiKey.toUtf8()))
        return FakeResponse::message(401, u"invalid_api_key"_s);
    // The key is checked before the user, so a request lacking both gets the key's message.
    if (auth == FakeAuth::Bearer && !request.userId)
        return FakeResponse::unauthorized();
    return handler(request);
}

} // namespace tavrin::test

#include "moc_fake_http_server.cpp"
