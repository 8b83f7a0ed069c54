/*
 * Uploads a file in two HTTP calls: an init call to the web server opens a session, then a
 * multipart POST sends the file to the upload server with that session's token. The result joins
 * both, taking the disk and addresses from the session and the id and status from the second
 * answer. Apart from cancellations, which pass through as they are, failures are wrapped in a
 * QxUploaderException holding reason, HTTP status, message and any JSON body. Nothing is retried
 * here; the exception gives the caller what it needs to decide.
 */
#include "features/uploads/data/qx_uploader.h"

#include "core/network/bearer_authorization.h"
#include "core/network/http_client.h"
#include "core/network/http_fault.h"
#include "core/time/clock.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QUrl>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// One row ties a reason to the server's string and to the name used in logs. A new reason needs a
// row here and a larger array count; without a row, its name reads "unknown" and its wire string
// is not recognised.
struct QxReasonWire {
    UploadFailedReason reason;
    QStringView wire;
    QStringView name;
};

// The server's wire strings; the client's own three reasons have none.
constexpr std::array<QxReasonWire, 15> kQxReasonTable{{
    {UploadFailedReason::invalidMetadata, u"invalid_metadata", u"invalidMetadata"},
    {UploadFailedReason::misconfigured, u"misconfigured", u"misconfigured"},
    {UploadFailedReason::jwtMintFailed, u"jwt_mint_failed", u"jwtMintFailed"},
    {UploadFailedReason::handshakeFailed, u"handshake_failed", u"handshakeFailed"},
    {UploadFailedReason::jtiConsumed, u"jti_consumed", u"jtiConsumed"},
    {UploadFailedReason::jwtSignature, u"jwt_signature", u"jwtSignature"},
    {UploadFailedReason::tokenExpired, u"token_expired", u"tokenExpired"},
    {UploadFailedReason::jwtMalformed, u"jwt_malformed", u"jwtMalformed"},
    {UploadFailedReason::sizeMismatch, u"size_mismatch", u"sizeMismatch"},
    {UploadFailedReason::mimeMismatch, u"mime_mismatch", u"mimeMismatch"},
    {UploadFailedReason::checksumFailed, u"checksum_failed", u"checksumFailed"},
    {UploadFailedReason::hmacInvalid, u"hmac_invalid", u"hmacInvalid"},
    {UploadFailedReason::malformedResponse, {}, u"malformedResponse"},
    {UploadFailedReason::fileUnreadable, {}, u"fileUnreadable"},
    {UploadFailedReason::unknown, {}, u"unknown"},
}};

Failure qxFailure(UploadFailedReason reason, int status, QString message,
                  std::optional<QJsonObject> body = std::nullopt)
{
    // The exception keeps the bare message while the Failure gets the full form, such as
    // "QxUploaderException(tokenExpired, 401): init failed".
    auto cause =
        std::make_shared<QxUploaderException>(reason, status, std::move(message), std::move(body));
    QString text = cause->toString();
    return Failure{std::move(text), std::move(cause)};
}

// An HTTP client fault as the uploader reports it.
Failure qxFromHttpFault(const Failure &failure, const QString &fallback)
{
    const HttpFault *fault = failure.as<HttpFault>();
    std::optional<QJsonObject> body;
    // Status 0 means that no HTTP answer came; isTransientUploadFailure relies on this.
    int status = 0;
    if (fault && fault->response) {
        status = fault->response->statusCode;
        // Only an object is kept, because reasons and messages are looked up by key.
        if (fault->response->data.isObject())
            body = fault->response->data.toObject();
    }
    QString message = failure.message.isEmpty() ? fallback : failure.message;
    // An answer that is not JSON at all cannot be used, whatever else it says.
    const bool unreadable = fault && !fault->response && fault->error &&
                            fault->error->kind == UnderlyingErrorKind::Format;
    // The reason is read from the body here, before the body is moved into the failure.
    const UploadFailedReason reason =
        unreadable ? UploadFailedReason::malformedResponse : parseFailedReason(body);
    return qxFailure(reason, status, std::move(message), std::move(body));
}

std::optional<QString> qxOptionalString(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<qint64> qxOptionalInteger(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Only whole numbers pass: 3600 is kept, while 3600.5 becomes 3600 in the cast, no longer
    // matches and gives none.
    if (number != double(qint64(number)))
        return std::nullopt;
    return qint64(number);
}

// A text as a JSON string literal, quotes included.
QByteArray qxJsonString(const QString &text)
{
    // The text is wrapped in an array so that QJsonDocument does the escaping, then the brackets
    // are cut off: a"b becomes ["a\"b"] and then "a\"b".
    return QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

} // namespace

QString uploadFailedReasonName(UploadFailedReason reason)
{
    for (const QxReasonWire &row : kQxReasonTable) {
        if (row.reason == reason)
            return row.name.toString();
    }
    return u"unknown"_s;
}

UploadFailedReason parseFailedReason(const std::optional<QJsonObject> &body)
{
    if (!body)
        return UploadFailedReason::unknown;
    QJsonValue value = body->value(u"failed_reason"_s);
    // "error" is consulted only when "failed_reason" is absent or null; a value of another type
    // ends as unknown.
    if (value.isUndefined() || value.isNull())
        value = body->value(u"error"_s);
    if (!value.isString())
        return UploadFailedReason::unknown;
    const QString wire = value.toString();
    for (const QxReasonWire &row : kQxReasonTable) {
        // Rows without a wire string belong to the client. Unless they are skipped, an empty
        // string from the server would match the first of them, malformedResponse.
        if (!row.wire.isEmpty() && row.wire == wire)
            return row.reason;
    }
    return UploadFailedReason::unknown;
}

QxUploaderException::QxUploaderException(UploadFailedReason reason_, int statusCode_,
                                         QString message_, std::optional<QJsonObject> body_)
    : reason(reason_)
    , statusCode(statusCode_)
    , message(std::move(message_))
    , body(std::move(body_))
{
}

QxUploaderException::~QxUploaderException() = default;

QString QxUploaderException::toString() const
{
    return u"QxUploaderException("_s + uploadFailedReasonName(reason) + u", "_s +
           QString::number(statusCode) + u"): "_s + message;
}

Result<UploadSession> UploadSession::fromJson(const QJsonObject &json)
{
    // All four keys must be strings, though upload_id and jti are only checked and not kept in the
    // session. The failure carries status 0, so its reason alone marks it as final. The attached
    // body may hold the token and must not be logged whole.
    for (const QString &key : {u"upload_id"_s, u"jti"_s, u"jwt"_s, u"disk"_s}) {
        if (!json.value(key).isString())
            return qxFailure(UploadFailedReason::malformedResponse, 0,
                             u"init response missing or invalid \""_s + key + u'"', json);
    }
    UploadSession session;
    session.jwt = json.value(u"jwt"_s).toString();
    session.disk = json.value(u"disk"_s).toString();
    // These three are optional: a missing or wrongly typed value becomes none and does not fail
    // the session.
    session.url = qxOptionalString(json, u"url"_s);
    session.signedUrl = qxOptionalString(json, u"signed_url"_s);
    session.signedUrlExpiresIn = qxOptionalInteger(json, u"signed_url_expires_in"_s);
    return Success{std::move(session)};
}

std::optional<QByteArray> guessUploadMime(const QString &path)
{
    // "photo.PNG" gives "png". Without a dot the whole path is compared, which normally matches
    // nothing and gives none, leaving the choice to the caller.
    const QString extension = path.split(u'.').last().toLower();
    if (extension == u"jpg"_s || extension == u"jpeg"_s)
        return QByteArrayLiteral("image/jpeg");
    if (extension == u"png"_s)
        return QByteArrayLiteral("image/png");
    if (extension == u"webp"_s)
        return QByteArrayLiteral("image/webp");
    if (extension == u"gif"_s)
        return QByteArrayLiteral("image/gif");
    if (extension == u"pdf"_s)
        return QByteArrayLiteral("application/pdf");
    return std::nullopt;
}

QString qxWebServerUrlOf(const QString &defaultUrl)
{
    // Scheme, host and port remain. The trailing slash is stripped so that a path starting with a
    // slash can be appended without doubling it.
    const QUrl url(defaultUrl);
    return url
        .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                  QUrl::RemoveUserInfo)
        .toString(QUrl::StripTrailingSlash);
}

QxUploader::QxUploader(QxUploaderConfig config, std::shared_ptr<HttpInterceptor> initAuth,
                       Clock &clock)
    : m_config(std::move(config))
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    HttpClientOptions options;
    // The init timeout is the default for both phases. upload() replaces only the receive timeout,
    // so connecting to the upload server is bound by this value too.
    options.connectTimeout = m_config.initTimeout;
    options.receiveTimeout = m_config.initTimeout;
    options.defaultHeaders = {};
    // The client works on the manager by reference, so the manager must be created first and
    // destroyed last.
    m_client = std::make_unique<HttpClient>(std::move(options), *m_network, clock);
    m_client->addInterceptor(std::move(initAuth));
}

QxUploader::~QxUploader()
{
    // The client ends its calls in flight while the manager still exists.
    m_client.reset();
}

QCoro::Task<Result<UploadSession>>
QxUploader::initSession(QString name, qint64 size, std::optional<QJsonObject> payload, QString type)
{
    // Written by hand: the keys go out in this order.
    QByteArray body = "{\"name\":" + qxJsonString(name) + ",\"type\":" + qxJsonString(type) +
                      ",\"file_size\":" + QByteArray::number(size);
    // Without a payload the key is left out, not sent as null:
    // {"name":"a.png","type":"image","file_size":12}.
    if (payload)
        body += ",\"payload\":" + QJsonDocument(*payload).toJson(QJsonDocument::Compact);
    body += '}';

    auto request = std::make_shared<HttpRequest>();
    request->method = "POST";
    request->url = QUrl(m_config.webServerUrl + u"/api/uploads/init"_s);
    request->headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
                        {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}};
    request->bodyKind = RequestBodyKind::Json;
    request->body = std::move(body);
    request->receiveTimeout = m_config.initTimeout;
    auto sending = m_client->send(request);
    Result<HttpResponse> answer = co_await std::move(sending);
    if (const Failure *failure = answer.failure()) {
        // A cancellation must not be wrapped: it would become status 0 with reason unknown, which
        // counts as transient and would be retried.
        if (failure->isCancelled())
            co_return *failure;
        co_return qxFromHttpFault(*failure, u"init failed"_s);
    }
    const HttpResponse &response = *answer.data();
    if (response.data.isNull() || response.data.isUndefined())
        co_return qxFailure(UploadFailedReason::malformedResponse, response.statusCode,
                            u"empty /api/uploads/init response"_s);
    // An answer that is JSON but not an object, such as an array, turns into an empty object here
    // and fails on the first required key.
    co_return UploadSession::fromJson(response.data.toObject());
}

QCoro::Task<Result<UploadResult>> QxUploader::upload(QString path, QString name,
                                                     SendProgress onSendProgress,
                                                     std::optional<QJsonObject> payload,
                                                     QString type)
{
    const QFileInfo info(path);
    // Checked before init, so no session is opened for a missing file or a directory.
    if (!info.exists() || !info.isFile())
        co_return qxFailure(UploadFailedReason::fileUnreadable, 0,
                            u"could not read the size of "_s + path + u": no such file"_s);
    const qint64 size = info.size();

    // The payload belongs to init alone and can be moved; the name is copied because the form
    // below needs it again.
    auto opening = initSession(name, size, std::move(payload), type);
    Result<UploadSession> opened = co_await std::move(opening);
    if (opened.isFailure())
        co_return *opened.failure();
    const UploadSession session = opened.takeData();

    MultipartField file;
    file.name = QByteArrayLiteral("file");
    file.filePath = path;
    file.fileName = name;
    file.contentType = guessUploadMime(path);
    // The fallback looks at the given name, not the path, and at its extension only, so the
    // content is not read. The database's default type says nothing about the file, so the content
    // type then stays unset.
    if (!file.contentType) {
        const QMimeType byName =
            QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        if (byName.isValid() && !byName.isDefault())
            file.contentType = byName.name().toUtf8();
    }

    auto request = std::make_shared<HttpRequest>();
    request->method = "POST";
    request->url = QUrl(m_config.uploadServerUrl + u"/upload"_s);
    // The upload server takes this file's own upload token, never the session's;
    // carrying it, the request passes the init step untouched.
    setBearerAuthorization(*request, session.jwt);
    request->setHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    request->bodyKind = RequestBodyKind::Multipart;
    request->multipart = {std::move(file)};
    // Sending and processing a file may need a different limit from the short init exchange.
    request->receiveTimeout = m_config.uploadTimeout;
    request->onSendProgress = std::move(onSendProgress);
    auto sending = m_client->send(request);
    Result<HttpResponse> answer = co_await std::move(sending);
    if (const Failure *failure = answer.failure()) {
        if (failure->isCancelled())
            co_return *failure;
        // Left as a plain fault without an answer, this would count as transient and be retried in
        // vain. When the server did answer, its answer takes precedence even if the file has since
        // gone.
        const HttpFault *fault = failure->as<HttpFault>();
        // The file went away between the size check and the form.
        if (fault && !fault->response && !QFileInfo::exists(path))
            co_return qxFailure(UploadFailedReason::fileUnreadable, 0,
                                u"could not read "_s + path + u" for the upload"_s);
        co_return qxFromHttpFault(*failure, u"upload failed"_s);
    }
    const HttpResponse &response = *answer.data();
    const QJsonObject json = response.data.toObject();
    // toObject() on anything but an object gives an empty one, so the lookups are harmless. The
    // real HTTP status is kept, so a malformed 200 is final for the caller.
    if (!response.data.isObject() || !json.value(u"upload_id"_s).isString() ||
        !json.value(u"status"_s).isString())
        co_return qxFailure(UploadFailedReason::malformedResponse, response.statusCode,
                            u"malformed /upload response"_s,
                            response.data.isObject() ? std::optional<QJsonObject>(json)
                                                     : std::nullopt);
    UploadResult result;
    result.uploadId = json.value(u"upload_id"_s).toString();
    result.status = json.value(u"status"_s).toString();
    // The disk and addresses come from the init answer; only the id and status are read from this
    // one.
    result.disk = session.disk;
    result.url = session.url;
    result.signedUrl = session.signedUrl;
    result.signedUrlExpiresIn = session.signedUrlExpiresIn;
    co_return Success{std::move(result)};
}

} // namespace tavrin
