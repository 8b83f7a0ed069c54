/*
 * Sends HTTP requests over Qt's network access and turns every outcome into a Result that holds
 * either a response or an HttpFault. send() runs the request through the interceptors, has
 * transmit() do one transfer, and then shows the response or the fault to the interceptors again.
 * transmit() starts the reply and sleeps on a TransferWatch, whose signal handlers, timers and
 * cancel registrations record what happened and wake it. It then reads the watch in a fixed order:
 * closed client, abort reason, status, transport error, body. Because the client may be destroyed
 * during a wait, the closing token has to be tested after each one, before any member is used.
 */
#include "core/network/http_client.h"

#include "core/async/wake_once.h"
#include "core/network/fault_classifier.h"
#include "core/network/http_byte_stream.h"
#include "core/network/http_fault.h"
#include "core/network/logging.h"
#include "core/network/network_reply_ptr.h"
#include "core/network/token_interceptor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace http_client_detail {

using ReplyPtr = NetworkReplyPtr;

// What one transfer's signal handlers share with the awaiting coroutine.
struct TransferWatch {
    // Woken when the reply has finished or been destroyed, and earlier, at the headers, for a
    // stream that can be handed over.
    WakeOnce wake;
    TimerHandle connectTimer;
    TimerHandle receiveTimer;
    CancelRegistration cancel;
    CancelRegistration closing;
    // A monotonic clock reading, refreshed by armReceive and compared by the receive timer when it
    // fires.
    std::chrono::microseconds lastActivity{0};
    // Once set, the transfer counts as ended: the first reason stays, and the timer and size
    // handlers stop acting on later signals.
    std::optional<HttpFaultKind> abortReason;
    QString abortMessage;
    QList<QSslError> sslErrors;
    // Null unless the response type is File, so users of it test the pointer first.
    std::unique_ptr<QFile> file;
    bool fileFailed = false;
    // Counts what was written, to be compared with the declared length, since the bytes themselves
    // are no longer in memory by then.
    qint64 fileBytes = 0;
    // The answer outgrew what the client may hold (HttpClientOptions).
    bool answerTooLarge = false;
    // The network access that made the reply went away with it (its owner
    // was torn down mid-call): nothing may touch the reply any more.
    bool replyGone = false;
};

} // namespace http_client_detail

using http_client_detail::ReplyPtr;
using http_client_detail::TransferWatch;

namespace {

// A body shorter than the length its answer declared was cut on the way.
bool isCutShort(const std::optional<qint64> &declared, qint64 received)
{
    // With 100 bytes declared, 60 received is cut short and 100 is complete. With no declared
    // length nothing can be judged, so the body passes.
    return declared && received < *declared;
}

bool isSuccessStatus(int status)
{
    return status >= 200 && status <= 299;
}

// The most bytes of this answer the client may hold in memory; none for the
// bodies it does not hold (a stream handed over, a file written as it comes).
std::optional<qint64> heldAnswerCap(const HttpRequest &request, int status,
                                    const HttpClientOptions &options)
{
    // A 416 counts as an accepted answer only if the request asked for that; otherwise its body is
    // an error body like the others.
    const bool accepted =
        isSuccessStatus(status) || (status == 416 && request.acceptRangeNotSatisfiable);
    if (!accepted)
        return options.maxJsonAnswerBytes; // an error body is read whole
    switch (request.responseType) {
    case ResponseType::Json: return options.maxJsonAnswerBytes;
    case ResponseType::Bytes: return options.maxBytesAnswerBytes;
    case ResponseType::Stream:
    case ResponseType::File: return std::nullopt;
    }
    return std::nullopt;
}

int replyStatus(const QNetworkReply &reply)
{
    // Gives 0 while no status has arrived, because an invalid QVariant converts to 0; that counts
    // as not successful.
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QJsonValue decodeLenient(const QByteArray &body)
{
    // Used for error bodies, where failing to parse must not hide the fault itself: an empty body
    // becomes null, and text that is not JSON is kept as a string.
    if (body.isEmpty())
        return QJsonValue(QJsonValue::Null);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QString::fromUtf8(body));
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    // A bare scalar: QJsonDocument cannot hold it, so read it wrapped.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + body + "]");
    return wrapped.array().isEmpty() ? QJsonValue(QJsonValue::Null) : wrapped.array().first();
}

std::optional<QJsonValue> decodeStrict(const QByteArray &body)
{
    // An empty or blank body is a valid answer without content, not a parse error.
    if (body.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Null);
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError)
        return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    // A document must be an object or array, so a scalar is tried inside brackets: 42 becomes [42]
    // and yields 42. The size test rejects text that is only valid because of the brackets, as 1,2
    // would become an array of two.
    doc = QJsonDocument::fromJson("[" + body + "]", &error);
    if (error.error == QJsonParseError::NoError && doc.array().size() == 1)
        return doc.array().first();
    return std::nullopt;
}

// The caller owns the result even on failure, when it is only partly built. Failure is reported
// through a non-empty error text, not through a null pointer.
QHttpMultiPart *buildMultipart(const QList<MultipartField> &fields, QObject *parent, QString *error)
{
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType, parent);
    for (const MultipartField &field : fields) {
        QHttpPart part;
        QByteArray disposition = "form-data; name=\"" + field.name + '"';
        if (field.filePath) {
            // Parented to the multipart, so the file stays open for as long as the upload may read
            // from it.
            auto *file = new QFile(*field.filePath, multipart);
            if (!file->open(QIODevice::ReadOnly)) {
                *error = u"Cannot read the file to upload"_s;
                return multipart;
            }
            QByteArray name = field.fileName.toUtf8();
            // A quote would end the quoted file name early: a"b.txt is sent as a%22b.txt.
            name.replace('"', "%22");
            disposition += "; filename=\"" + name + '"';
            part.setHeader(
                QNetworkRequest::ContentTypeHeader,
                field.contentType.value_or(QByteArrayLiteral("application/octet-stream")));
            // The file is read while the upload runs, so it is not loaded into memory here.
            part.setBodyDevice(file);
        } else {
            part.setBody(field.value);
        }
        part.setRawHeader("Content-Disposition", disposition);
        multipart->append(part);
    }
    return multipart;
}

void appendToFile(TransferWatch &watch, const QByteArray &bytes)
{
    // A failed write is only noted here; transmit() turns it into a fault after the transfer. The
    // count grows on success only.
    if (watch.file->write(bytes) < 0)
        watch.fileFailed = true;
    else
        watch.fileBytes += bytes.size();
}

// Downloads hold the user's data: a new destination is the owner's alone.
bool openDestination(QFile &file)
{
    // Truncating means that earlier content of the destination is gone as soon as the transfer
    // starts, whatever its outcome.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The call resumes on the next turn of the event loop, never inside one of
// the reply's signals: what it does next may end with the reply's network
// access deleted (its owner's last call done), which must not happen while
// the reply is still emitting (abort() emits finished at once).
void wakeOnNextTurn(const std::weak_ptr<TransferWatch> &weak, QNetworkReply *context)
{
    // Holds the watch weakly, so a wake that arrives after the call has ended does nothing.
    const auto wake = [weak] {
        if (const std::shared_ptr<TransferWatch> w = weak.lock())
            w->wake.wake();
    };
    // With the reply as context, Qt drops the queued call if the reply is deleted first. Without
    // one, as when the reply is just being destroyed, a zero timer does the same job.
    if (context)
        QMetaObject::invokeMethod(context, wake, Qt::QueuedConnection);
    else
        QTimer::singleShot(0, wake);
}

std::shared_ptr<TransferWatch> watchTransfer(QNetworkReply *replyPtr, const HttpRequestPtr &request,
                                             const CancelToken &closing, Clock &clock,
                                             const HttpClientOptions &options,
                                             std::chrono::milliseconds receiveTimeout)
{
    // Besides the returned pointer, several handlers connected to the reply hold the watch
    // strongly, so it can outlive the call until those connections go.
    auto watch = std::make_shared<TransferWatch>();
    // Timers and the cancel registration live inside the watch: they hold it weakly.
    const auto abortWith = [weak = std::weak_ptr<TransferWatch>(watch),
                            reply = QPointer<QNetworkReply>(replyPtr)](HttpFaultKind kind,
                                                                       QString message) {
        const std::shared_ptr<TransferWatch> w = weak.lock();
        // The first reason wins. It is stored before reply->abort(), because abort() emits
        // finished at once and the handlers that run inside it must already see the transfer as
        // ended.
        if (!w || w->abortReason)
            return;
        w->abortReason = kind;
        w->abortMessage = std::move(message);
        w->connectTimer.cancel();
        w->receiveTimer.cancel();
        if (reply)
            reply->abort();
    };
    // The owner's deleter cuts every signal first, so this runs only when the
    // network access deletes the reply under a call still waiting on it.
    QObject::connect(replyPtr, &QObject::destroyed, [weak = std::weak_ptr<TransferWatch>(watch)] {
        // Sets the flag before the wake, so that transmit() finds it on resuming and releases its
        // pointer instead of deleting the reply a second time.
        if (const std::shared_ptr<TransferWatch> w = weak.lock()) {
            w->replyGone = true;
            wakeOnNextTurn(weak, nullptr);
        }
    });
    // One timer for the whole answer: activity only notes the time, and the
    // timer, when it fires, waits out the rest of the silence window.
    auto onReceiveTimer = std::make_shared<std::function<void()>>();
    *onReceiveTimer = [&clock, weak = std::weak_ptr<TransferWatch>(watch), abortWith,
                       receiveTimeout,
                       self = std::weak_ptr<std::function<void()>>(onReceiveTimer)] {
        // The function refers to itself weakly, since a strong reference would be a cycle that
        // never frees it. The pending timer and armReceive are what keep it alive.
        const std::shared_ptr<TransferWatch> w = weak.lock();
        const auto again = self.lock();
        if (!w || !again)
            return;
        const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(
            clock.monotonic() - w->lastActivity);
        // With a time-out of 30 s and the last activity at 20 s, the timer firing at 30 s sees 10
        // s of silence and starts again for the remaining 20 s. If nothing more comes, it fires at
        // 50 s, sees 30 s and aborts.
        if (silent < receiveTimeout) {
            w->receiveTimer = clock.startTimer(receiveTimeout - silent, [again] { (*again)(); });
            return;
        }
        abortWith(HttpFaultKind::ReceiveTimeout,
                  u"The answer did not arrive within the receive time-out"_s);
    };
    // Marks activity. It runs when the request is sent, on upload progress, and when headers or
    // body bytes arrive.
    const auto armReceive = [&clock, weak = std::weak_ptr<TransferWatch>(watch), onReceiveTimer,
                             receiveTimeout] {
        const std::shared_ptr<TransferWatch> w = weak.lock();
        // An ended transfer's reply may still emit before its call resumes,
        // when the client and its clock may be gone already.
        if (!w || w->abortReason)
            return;
        w->lastActivity = clock.monotonic();
        // The first activity proves that the connection was made, so the connect phase ends here
        // and the receive time-out takes over.
        if (w->connectTimer.isActive())
            w->connectTimer.cancel();
        // A running timer is left alone; it reads lastActivity when it fires, so a busy transfer
        // does not restart a timer for each chunk.
        if (!w->receiveTimer.isActive())
            w->receiveTimer =
                clock.startTimer(receiveTimeout, [onReceiveTimer] { (*onReceiveTimer)(); });
    };
    // Checked as the answer arrives, so a huge or endless body is never held whole.
    const auto refuseTooLarge = [weak = std::weak_ptr<TransferWatch>(watch),
                                 abortWith](qint64 cap) {
        const std::shared_ptr<TransferWatch> w = weak.lock();
        if (!w || w->abortReason)
            return;
        // Set before the abort so that transmit() can tell this case from a refused redirect,
        // which uses the same fault kind.
        w->answerTooLarge = true;
        abortWith(HttpFaultKind::Unknown,
                  u"The answer is larger than the %1 bytes the client holds"_s.arg(cap));
    };
    // Captures a copy of the options, so the handler does not depend on the client still being
    // there.
    const auto cappedAnswer = [request, caps = options](QNetworkReply &reply) {
        return heldAnswerCap(*request, replyStatus(reply), caps);
    };
    // Runs from the start of the transfer until armReceive first cancels it, so it covers all that
    // comes before the request is sent.
    watch->connectTimer = clock.startTimer(options.connectTimeout, [abortWith] {
        abortWith(HttpFaultKind::ConnectTimeout,
                  u"The connection was not made within the connect time-out"_s);
    });
    // Opened before any byte arrives. A failure to open does not stop the transfer; it becomes a
    // fault when transmit() handles the body.
    if (request->responseType == ResponseType::File) {
        watch->file = std::make_unique<QFile>(request->destinationPath);
        if (!openDestination(*watch->file))
            watch->fileFailed = true;
    }
    const bool streamed = request->responseType == ResponseType::Stream;

    QObject::connect(replyPtr, &QNetworkReply::requestSent, replyPtr, armReceive);
    if (request->bodyKind != RequestBodyKind::None)
        QObject::connect(
            replyPtr, &QNetworkReply::uploadProgress, replyPtr,
            [armReceive, progress = request->onSendProgress](qint64 sent, qint64 total) {
                // A report with nothing sent is no activity and must not end the connect phase,
                // though the progress callback still gets it.
                if (sent > 0)
                    armReceive();
                if (progress)
                    progress(sent, total);
            });
    QObject::connect(
        replyPtr, &QNetworkReply::metaDataChanged, replyPtr,
        [watch, armReceive, streamed, replyPtr, request, cappedAnswer, refuseTooLarge] {
            armReceive();
            const int status = replyStatus(*replyPtr);
            // Refuses by the declared length before the body is collected. With a cap of 1000
            // bytes, a declared 1000 is allowed and 1001 is not.
            if (const std::optional<qint64> cap = cappedAnswer(*replyPtr)) {
                const std::optional<qint64> declared =
                    declaredBodyLength(*replyPtr, request->method);
                if (declared && *declared > *cap) {
                    refuseTooLarge(*cap);
                    return;
                }
            }
            // A stream is handed over while its headers are
            // fresh: its reader takes the body from here.
            if (streamed && (isSuccessStatus(status) || status == 416))
                watch->wake.wake();
        });
    QObject::connect(replyPtr, &QNetworkReply::readyRead, replyPtr,
                     [watch, armReceive, replyPtr, cappedAnswer, refuseTooLarge] {
                         armReceive();
                         // Only a successful body goes into the file. An error body stays buffered
                         // in the reply, where transmit() reads it for the fault.
                         if (watch->file && !watch->fileFailed &&
                             isSuccessStatus(replyStatus(*replyPtr))) {
                             appendToFile(*watch, replyPtr->readAll());
                             return;
                         }
                         // Catches bodies that declare no length. Nothing reads a held body before
                         // the end, so bytesAvailable() is all that has arrived so far.
                         if (const std::optional<qint64> cap = cappedAnswer(*replyPtr);
                             cap && replyPtr->bytesAvailable() > *cap)
                             refuseTooLarge(*cap);
                     });
    // The errors are only recorded, not ignored, so the connection still fails; the list goes to
    // classifyReplyError for a more exact fault.
    if (request->url.scheme() == u"https")
        QObject::connect(replyPtr, &QNetworkReply::sslErrors, replyPtr,
                         [watch](const QList<QSslError> &errors) { watch->sslErrors += errors; });
    // Goes with UserVerifiedRedirectPolicy in transmit(): Qt follows a redirect only once
    // redirectAllowed is emitted. Each target is compared with the URL first requested, not with
    // the previous hop, and a relative target is resolved first.
    if (request->carriesSessionToken || request->carriesServiceHeaders)
        QObject::connect(
            replyPtr, &QNetworkReply::redirected, replyPtr,
            [watch, abortWith, replyPtr, origin = request->url](const QUrl &target) {
                // The credentials and identification were meant for the service alone.
                if (TokenInterceptor::sameOrigin(origin, replyPtr->url().resolved(target)))
                    emit replyPtr->redirectAllowed();
                else
                    abortWith(
                        HttpFaultKind::Unknown,
                        u"Refused a redirect of a request with service headers to another origin"_s);
            });
    QObject::connect(replyPtr, &QNetworkReply::finished, replyPtr,
                     [watch, replyPtr] { wakeOnNextTurn(watch, replyPtr); });
    // Kept in the watch so that transmit() can drop the registration when the wait is over.
    watch->cancel = request->cancel.onCancel(
        [abortWith] { abortWith(HttpFaultKind::Cancelled, u"Request cancelled"_s); });
    watch->closing = closing.onCancel(
        [abortWith] { abortWith(HttpFaultKind::Cancelled, u"Request cancelled"_s); });

    return watch;
}

void logTransfer(const HttpRequest &request, int status, qint64 elapsedMs)
{
    // Logs the path alone, so the host and the query string stay out of the log.
    qCDebug(lcHttpClient).noquote()
        << request.method << request.url.path() << status << elapsedMs << "ms";
}

void logOversizedAnswer(const HttpRequest &request, int status)
{
    qCWarning(lcHttpClient).noquote() << request.method << request.url.path() << status
                                      << "answer refused: larger than the client holds";
}

// Finish, destruction, time-out and client close all wake the same object without saying which it
// was, so the caller has to test the token and replyGone afterwards.
void waitForRest(QNetworkReply *reply, const std::shared_ptr<WakeOnce> &rest, Clock &clock,
                 std::chrono::milliseconds timeout, const CancelToken &closing)
{
    // As above: never resumed inside the reply's own signals.
    QObject::connect(reply, &QNetworkReply::finished, reply, [rest, reply] {
        QMetaObject::invokeMethod(
            reply, [rest] { rest->wake(); }, Qt::QueuedConnection);
    });
    // A dying reply cannot receive a queued call, so a zero timer defers this wake instead.
    rest->addConnection(QObject::connect(
        reply, &QObject::destroyed, [rest] { QTimer::singleShot(0, [rest] { rest->wake(); }); }));
    rest->setTimer(clock.startTimer(timeout, [rest] { rest->wake(); }));
    // Registered anew, because transmit() has already dropped the watch's own registration for the
    // client's close.
    rest->setCancelRegistration(closing.onCancel([rest] { rest->wake(); }));
}

} // namespace

HttpClient::HttpClient(HttpClientOptions options, QNetworkAccessManager &network, Clock &clock)
    : m_options(std::move(options))
    , m_network(network)
    , m_clock(clock)
{
    // Trailing slashes are removed because resolve() joins by plain appending: a base ending in
    // /api/ and the path /items give /api/items. A relative path therefore has to bring its own
    // leading slash.
    QByteArray base = m_options.baseUrl.toEncoded();
    while (base.endsWith('/'))
        base.chop(1);
    m_basePath = base;
}

HttpClient::~HttpClient()
{
    // While every member still exists: the calls in flight end here, and none
    // of them touches the client once it sees the token cancelled.
    close();
}

void HttpClient::close()
{
    // Aborts the replies in flight at once, but their calls resume on a later turn of the event
    // loop, possibly after the client is gone. That is why they keep their own copy of the token.
    m_closing.cancel();
}

void HttpClient::addInterceptor(std::shared_ptr<HttpInterceptor> interceptor)
{
    // A null interceptor is dropped here, so the loops in send() can use each entry without a
    // test. They run in the order of adding.
    if (interceptor)
        m_interceptors.push_back(std::move(interceptor));
}

QUrl HttpClient::resolve(const QString &path) const
{
    // A full URL is used as it is, without the base path.
    if (path.startsWith(u"http://", Qt::CaseInsensitive) ||
        path.startsWith(u"https://", Qt::CaseInsensitive))
        return QUrl(path);
    // Appended as encoded text, so "%2F" inside an identifier stays one segment.
    return QUrl::fromEncoded(m_basePath + path.toUtf8());
}

Result<HttpResponse> HttpClient::faultResult(HttpFault fault)
{
    // Copied first, because the next line moves the fault away.
    QString message = fault.message;
    return Failure{std::move(message), std::make_shared<HttpFault>(std::move(fault))};
}

Result<HttpResponse> HttpClient::closedResult(HttpRequestPtr request)
{
    // Reads no member of the client, since calls return through here when the client may already
    // be gone.
    return faultResult(
        HttpFault(HttpFaultKind::Cancelled, std::move(request), u"Request cancelled"_s));
}

QCoro::Task<Result<HttpResponse>> HttpClient::send(HttpRequestPtr request)
{
    // Written into the shared request, so the interceptors see the final URL; one that is already
    // set is kept.
    if (request->url.isEmpty())
        request->url = resolve(request->path);
    // Tested after every wait, before the client is touched again.
    const CancelToken closing = m_closing.token();
    if (closing.isCancelled())
        co_return closedResult(std::move(request));

    // Goes by index and holds its own pointer to the step, because an interceptor added during the
    // wait may reallocate the list. The size is read again each time, so a step added meanwhile
    // also runs.
    for (std::size_t i = 0; i < m_interceptors.size(); ++i) {
        const std::shared_ptr<HttpInterceptor> step = m_interceptors[i];
        if (!step->handlesRequests())
            continue;
        std::optional<HttpFault> rejected = co_await step->onRequest(request);
        if (closing.isCancelled())
            co_return closedResult(std::move(request));
        // A rejection ends the call here: nothing is sent, and no interceptor's onFault is asked.
        if (rejected)
            co_return faultResult(std::move(*rejected));
    }

    Result<HttpResponse> result = co_await transmit(request);
    if (closing.isCancelled())
        co_return closedResult(std::move(request));
    if (const HttpResponse *response = result.data()) {
        // Nothing is awaited in this loop, so it needs no further test of the closing token.
        for (const auto &step : m_interceptors)
            step->onResponse(*response);
        co_return result;
    }

    // The unchecked access relies on transmit() building its failures through faultResult(), which
    // puts an HttpFault inside. A failure made any other way would break this line.
    auto fault = std::make_shared<HttpFault>(*result.failure()->as<HttpFault>());
    // Loops over a copy, so an interceptor added during a wait neither disturbs the loop nor joins
    // it.
    const auto steps = m_interceptors;
    for (const auto &step : steps) {
        if (!step->handlesFaults())
            continue;
        std::optional<HttpResponse> resolved = co_await step->onFault(fault);
        if (closing.isCancelled())
            co_return closedResult(std::move(request));
        // The first step to supply a response settles the call; later steps are not asked, and
        // onResponse does not run for it here.
        if (resolved)
            co_return Success{std::move(*resolved)};
    }
    co_return faultResult(std::move(*fault));
}

QCoro::Task<Result<HttpResponse>> HttpClient::transmit(HttpRequestPtr request)
{
    if (request->cancel.isCancelled())
        co_return faultResult(HttpFault(HttpFaultKind::Cancelled, request, u"Request cancelled"_s));

    QNetworkRequest netRequest(request->url);
    const bool multipart = request->bodyKind == RequestBodyKind::Multipart;
    for (const auto &[name, value] : m_options.defaultHeaders) {
        // Qt writes the multipart content type together with its boundary, but only if none is
        // set. A default header left in place would hide the boundary from the server.
        if (multipart && name.compare("Content-Type", Qt::CaseInsensitive) == 0)
            continue;
        // A header set on the request itself takes precedence over the default of the same name.
        if (!request->header(name))
            netRequest.setRawHeader(name, value);
    }
    for (const auto &[name, value] : request->headers)
        netRequest.setRawHeader(name, value);
    // A request with the session token or the service's identification
    // follows redirects only after the same-origin check of the transfer watch.
    netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                            !m_options.followRedirects ? QNetworkRequest::ManualRedirectPolicy
                            : request->carriesSessionToken || request->carriesServiceHeaders
                                ? QNetworkRequest::UserVerifiedRedirectPolicy
                                : QNetworkRequest::NoLessSafeRedirectPolicy);

    QString buildError;
    QNetworkReply *raw = nullptr;
    if (multipart) {
        // Built without a parent, as there is no reply yet. On failure it is deleted by hand;
        // otherwise the reply becomes its parent, so the body and its open files last as long as
        // the upload.
        auto *parts = buildMultipart(request->multipart, nullptr, &buildError);
        if (!buildError.isEmpty()) {
            delete parts;
            HttpFault fault(HttpFaultKind::Unknown, request, buildError);
            fault.error = UnderlyingError{UnderlyingErrorKind::Other, buildError, std::nullopt};
            co_return faultResult(std::move(fault));
        }
        raw = m_network.sendCustomRequest(netRequest, request->method, parts);
        parts->setParent(raw);
    } else if (request->bodyKind == RequestBodyKind::None) {
        // The standard verbs go through their own calls: a custom-verb request
        // costs far more per call (see bench/http_chain).
        if (request->method == "GET")
            raw = m_network.get(netRequest);
        else if (request->method == "DELETE")
            raw = m_network.deleteResource(netRequest);
        else if (request->method == "HEAD")
            raw = m_network.head(netRequest);
        else
            raw = m_network.sendCustomRequest(netRequest, request->method);
    } else if (request->method == "POST") {
        raw = m_network.post(netRequest, request->body);
    } else {
        raw = m_network.sendCustomRequest(netRequest, request->method, request->body);
    }
    // From here the reply is freed on every way out, except where release() gives it up.
    ReplyPtr reply(raw);
    QElapsedTimer elapsed;
    elapsed.start();

    const auto receiveTimeout = request->receiveTimeout.value_or(m_options.receiveTimeout);
    QNetworkReply *replyPtr = reply.get();
    // A copy that stays valid without the client, so it can be tested after the wait.
    const CancelToken closing = m_closing.token();
    const std::shared_ptr<TransferWatch> watch =
        watchTransfer(replyPtr, request, closing, m_clock, m_options, receiveTimeout);
    const bool streamed = request->responseType == ResponseType::Stream;
    // A reply that has already finished will not emit finished again, so waiting for it could last
    // forever.
    if (!replyPtr->isFinished())
        co_await watch->wake;
    watch->closing.reset();
    // The reply is already deleted; releasing the pointer keeps its deleter from touching it.
    if (watch->replyGone)
        (void)reply.release();
    // Uses only locals and the watch, because after a close the client, its clock and its options
    // may no longer exist. A partly written file is removed.
    if (closing.isCancelled() || watch->replyGone) {
        watch->connectTimer.cancel();
        watch->receiveTimer.cancel();
        watch->cancel.reset();
        if (watch->file)
            watch->file->remove();
        co_return closedResult(std::move(request));
    }

    watch->connectTimer.cancel();
    watch->cancel.reset();
    // Status 0 means that no HTTP answer arrived. It skips the status check below and ends as a
    // transport error.
    const QVariant statusAttribute = replyPtr->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    logTransfer(*request, status, elapsed.elapsed());

    // Tested before the status and the reply's own error, because an abort also leaves an error on
    // the reply, which says less than the recorded reason.
    if (watch->abortReason) {
        watch->receiveTimer.cancel();
        if (watch->file)
            watch->file->remove();
        HttpFault fault(*watch->abortReason, request, watch->abortMessage);
        // Both cases have the kind Unknown: an answer that is too large is marked as a format
        // problem, a refused redirect as other.
        if (watch->answerTooLarge) {
            logOversizedAnswer(*request, status);
            fault.error =
                UnderlyingError{UnderlyingErrorKind::Format, watch->abortMessage, std::nullopt};
        } else if (*watch->abortReason == HttpFaultKind::Unknown) {
            fault.error =
                UnderlyingError{UnderlyingErrorKind::Other, watch->abortMessage, std::nullopt};
        }
        co_return faultResult(std::move(fault));
    }

    HttpResponse response;
    response.statusCode = status;
    response.headers = replyPtr->rawHeaderPairs();
    response.request = request;

    // The same condition as in heldAnswerCap(). The two have to agree, or a body would be
    // collected under the wrong limit.
    const bool acceptedStatus =
        isSuccessStatus(status) || (status == 416 && request->acceptRangeNotSatisfiable);
    // Comes before the test of replyPtr->error(), since Qt reports statuses such as 404 as errors
    // too, and the fault would then lose the response. With redirects turned off, a 302 also ends
    // here.
    if (status > 0 && !acceptedStatus) {
        watch->receiveTimer.cancel();
        if (watch->file)
            watch->file->remove();
        // A stream wakes at its headers only for a success or a 416, so what is still unfinished
        // here is a 416 the request did not accept.
        if (streamed && !replyPtr->isFinished()) {
            // Wait for the error body, under the same receive time-out.
            auto rest = std::make_shared<WakeOnce>();
            waitForRest(replyPtr, rest, m_clock, receiveTimeout, closing);
            co_await *rest;
            if (watch->replyGone)
                (void)reply.release();
            if (closing.isCancelled() || watch->replyGone)
                co_return closedResult(std::move(request));
        }
        response.rawBody = replyPtr->readAll();
        response.data = decodeLenient(response.rawBody);
        HttpFault fault(HttpFaultKind::BadResponse, request,
                        u"The request returned an invalid status code of %1."_s.arg(status));
        // The fault carries status, headers and body, so the onFault steps in send() can decide by
        // them.
        fault.response = std::move(response);
        co_return faultResult(std::move(fault));
    }

    // Also taken when a short body has already finished without error: its bytes wait in the reply
    // for the stream's reader. A stream that finished with an error goes on to the error branch
    // below.
    if (streamed && !(replyPtr->isFinished() && replyPtr->error() != QNetworkReply::NoError)) {
        watch->receiveTimer.cancel();
        // The stream keeps its own idle timer from here on. Only the client's
        // own connections go: the reply's links to its network thread carry
        // a later abort, which is what releases the connection.
        QObject::disconnect(replyPtr, nullptr, replyPtr, nullptr);
        // release() passes ownership of the reply to the stream, so it is not freed when this call
        // returns. The closing token goes along, so closing the client still reaches the stream.
        response.stream = std::make_shared<HttpByteStream>(reply.release(), request, closing,
                                                           m_clock, receiveTimeout);
        co_return Success{std::move(response)};
    }
    watch->receiveTimer.cancel();

    // Reached with an accepted status or with none, so this is a failure of the transport, such as
    // a refused or reset connection.
    if (replyPtr->error() != QNetworkReply::NoError) {
        if (watch->file)
            watch->file->remove();
        co_return faultResult(classifyReplyError(
            {replyPtr->error(), replyPtr->errorString(), watch->sslErrors}, request));
    }

    // The transport now and then takes a connection closed mid-body for the
    // end of the answer: the declared length tells.
    const std::optional<qint64> declared = declaredBodyLength(*replyPtr, request->method);

    switch (request->responseType) {
    case ResponseType::Json: {
        response.rawBody = replyPtr->readAll();
        // Checked before parsing, because a cut body can still be valid JSON: 1234 cut after two
        // bytes would read as 12.
        if (isCutShort(declared, response.rawBody.size()))
            co_return faultResult(cutBodyFault(request, response.rawBody.size(), *declared));
        std::optional<QJsonValue> decoded = decodeStrict(response.rawBody);
        if (!decoded) {
            HttpFault fault(HttpFaultKind::Unknown, request, u"The answer is not valid JSON"_s);
            fault.error = UnderlyingError{UnderlyingErrorKind::Format, fault.message, std::nullopt};
            co_return faultResult(std::move(fault));
        }
        response.data = std::move(*decoded);
        break;
    }
    case ResponseType::Bytes:
    case ResponseType::Stream:
        response.rawBody = replyPtr->readAll();
        if (isCutShort(declared, response.rawBody.size()))
            co_return faultResult(cutBodyFault(request, response.rawBody.size(), *declared));
        break;
    case ResponseType::File:
        // Takes the bytes still buffered in the reply, which must be written before the count is
        // compared with the declared length.
        if (watch->file && !watch->fileFailed)
            appendToFile(*watch, replyPtr->readAll());
        if (watch->file && !watch->fileFailed && isCutShort(declared, watch->fileBytes)) {
            watch->file->remove();
            co_return faultResult(cutBodyFault(request, watch->fileBytes, *declared));
        }
        // QFile buffers its writes, so an error such as a full disk may show only at flush(). A
        // file that could not be opened earlier also ends here.
        if (!watch->file || watch->fileFailed || !watch->file->flush()) {
            if (watch->file)
                watch->file->remove();
            HttpFault fault(HttpFaultKind::Unknown, request, u"Cannot write the downloaded file"_s);
            fault.error = UnderlyingError{UnderlyingErrorKind::Other, fault.message, std::nullopt};
            co_return faultResult(std::move(fault));
        }
        // This is the one outcome that leaves the file at its destination; the failing ones remove
        // it.
        watch->file->close();
        break;
    }
    co_return Success{std::move(response)};
}

} // namespace tavrin
