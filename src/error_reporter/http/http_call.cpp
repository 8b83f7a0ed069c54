/*
 * Turns an HTTP call into the record the reporter stores, in two steps. HttpCallCapture takes the
 * client's values when the request is sent, and answer() or fail() adds how it ended; both set
 * receivedAt, which marks the call as ended. HttpCallPayloads::build() later makes the HttpCall
 * from that capture, with request() and response() choosing what is kept of each body. Bodies of
 * calls that carry credentials are left out on both sides, while headers pass through unredacted
 * for the storing code to deal with.
 */
#include "error_reporter/http/http_call.h"

#include "core/constants/credential_requests.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// An absent header stays nullopt, apart from one that is present but empty.
std::optional<QString> httpHeaderText(const std::optional<QByteArray> &value)
{
    return value ? std::optional<QString>(QString::fromLatin1(*value)) : std::nullopt;
}

// The tests search inside the type, so parameters and suffixes do no harm:
// "application/problem+json; charset=utf-8" gives Json. JSON is tested first, which makes
// text/json Json and not Text. A type that is missing or matches nothing gives the caller's
// fallback.
HttpBodyShape httpBodyShapeOf(const std::optional<QString> &contentType, HttpBodyShape fallback)
{
    if (!contentType)
        return fallback;
    const QString type = contentType->toLower();
    if (type.contains(u"json"))
        return HttpBodyShape::Json;
    if (type.contains(u"x-www-form-urlencoded"))
        return HttpBodyShape::Form;
    if (type.startsWith(u"text/") || type.contains(u"xml") || type.contains(u"javascript"))
        return HttpBodyShape::Text;
    return fallback;
}

// The fields and files of a form, never a file's content.
QByteArray multipartSummary(const QList<MultipartField> &parts)
{
    static const QMimeDatabase mimes;
    QJsonArray fields;
    QJsonArray files;
    for (const MultipartField &part : parts) {
        const QString name = QString::fromUtf8(part.name);
        if (!part.filePath) {
            fields.append(
                QJsonObject{{u"name"_s, name}, {u"value"_s, QString::fromUtf8(part.value)}});
            continue;
        }
        // A part without its own file name gets the last piece of its path: /tmp/a.png gives
        // a.png. The type is then judged by the extension alone, without opening the file.
        const QString fileName =
            part.fileName.isEmpty() ? QFileInfo(*part.filePath).fileName() : part.fileName;
        files.append(
            QJsonObject{{u"name"_s, name},
                        {u"filename"_s, fileName},
                        {u"content_type"_s,
                         mimes.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name()},
                        {u"size"_s, QFileInfo(*part.filePath).size()}});
    }
    return QJsonDocument(QJsonObject{{u"fields"_s, fields}, {u"files"_s, files}})
        .toJson(QJsonDocument::Compact);
}

// Content-Length "1024" gives 1024; a missing, negative or unreadable value gives 0.
qint64 announcedBodyLength(const QList<QPair<QByteArray, QByteArray>> &headers)
{
    bool ok = false;
    const qint64 length =
        findHttpHeader(headers, "content-length").value_or(QByteArray()).toLongLong(&ok);
    return ok && length > 0 ? length : 0;
}

} // namespace

QString encodingName(HttpBodyEncoding encoding)
{
    switch (encoding) {
    case HttpBodyEncoding::Utf8: return u"utf8"_s;
    case HttpBodyEncoding::Binary: return u"binary"_s;
    case HttpBodyEncoding::Sha256: return u"sha256"_s;
    }
    // Reached only by a value outside the enum; with no default case, the compiler can warn when a
    // new enumerator has no name here.
    return u"binary"_s;
}

HttpCallCapture HttpCallCapture::of(const HttpRequest &request, QUuid id, Instant sentAt)
{
    HttpCallCapture capture;
    capture.id = id;
    capture.sentAt = sentAt;
    capture.method = request.method;
    capture.url = request.url;
    capture.requestHeaders = request.headers;
    capture.requestBodyKind = request.bodyKind;
    capture.requestBody = request.body;
    capture.multipart = request.multipart;
    capture.responseType = request.responseType;
    capture.markedCredentials = request.carriesCredentials;
    return capture;
}

// May be called as well as fail() when a fault carries an answer; build() then records both the
// response and the error.
void HttpCallCapture::answer(Instant now, const HttpResponse &response)
{
    receivedAt = now;
    statusCode = response.statusCode;
    answered = true;
    responseHeaders = response.headers;
    // Neither a stream nor a downloaded file is held in memory.
    if (responseType == ResponseType::Json || responseType == ResponseType::Bytes)
        responseBody = response.rawBody;
}

void HttpCallCapture::fail(Instant now, HttpFailure reason)
{
    receivedAt = now;
    failure = std::move(reason);
}

HttpCall HttpCallPayloads::build(const HttpCallCapture &capture)
{
    // Either sign is enough: the caller's mark or a path that CredentialRequests matches.
    const bool withBody =
        !capture.markedCredentials && !CredentialRequests::matches(capture.url.path());
    HttpCall call;
    call.id = capture.id.toString(QUuid::WithoutBraces);
    call.client = QString::fromLatin1(kClientLabel);
    call.method = QString::fromLatin1(capture.method).toUpper();
    call.url = capture.url;
    call.secure = capture.url.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
    call.sentAt = capture.sentAt;
    call.request = request(capture, withBody);
    // A call still under way goes out with loading true and without a duration, status or answer.
    if (!capture.receivedAt)
        return call;
    call.receivedAt = capture.receivedAt;
    // Whole-number division drops the rest: a difference of 1999 gives 1.
    call.durationMs = (*capture.receivedAt - capture.sentAt).count() / 1000;
    call.loading = false;
    call.error = capture.failure;
    if (capture.answered) {
        call.response = response(capture, withBody);
        call.statusCode = capture.statusCode;
    }
    return call;
}

// Entries keep the order and spelling of a name's first appearance. "Set-Cookie" with a and b
// joined by a line feed, then "set-cookie" with c, gives one Set-Cookie entry with the values a, b
// and c.
HttpHeaderList
HttpCallPayloads::normaliseHeaders(const QList<QPair<QByteArray, QByteArray>> &headers)
{
    HttpHeaderList out;
    out.reserve(size_t(headers.size()));
    for (const auto &[rawName, rawValue] : headers) {
        const QString name = QString::fromLatin1(rawName);
        auto same = std::find_if(out.begin(), out.end(), [&](const HttpHeaderEntry &e) {
            return e.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (same == out.end()) {
            out.push_back({name, {}});
            // push_back() leaves the old end iterator invalid, so the new entry is looked up
            // again.
            same = std::prev(out.end());
        }
        // The transport joins repeated Set-Cookie lines with a line feed.
        for (const QByteArray &value : rawValue.split('\n'))
            same->values.append(QString::fromLatin1(value));
    }
    return out;
}

HttpPayload HttpCallPayloads::request(const HttpCallCapture &capture, bool withBody)
{
    HttpPayload payload;
    payload.rawHeaders = capture.requestHeaders;
    payload.contentType = httpHeaderText(findHttpHeader(capture.requestHeaders, "content-type"));
    switch (capture.requestBodyKind) {
    case RequestBodyKind::None: break;
    case RequestBodyKind::Json:
        // The client's own default header, added when the request is sent.
        if (!payload.contentType)
            payload.contentType = u"application/json"_s;
        // Taken before the check, so the size is recorded even when the body is withheld.
        payload.size = capture.requestBody.size();
        if (withBody)
            payload.body = HttpBody{payload.contentType, HttpBodyEncoding::Utf8,
                                    httpBodyShapeOf(payload.contentType, HttpBodyShape::Json),
                                    false, capture.requestBody};
        break;
    case RequestBodyKind::Multipart: {
        // A withheld form leaves size at 0, as even its summary would show the field values.
        if (!withBody)
            break;
        QByteArray summary = multipartSummary(capture.multipart);
        // The size is that of the summary, not of the form as sent, and is read before the summary
        // is moved away.
        payload.size = summary.size();
        payload.body = HttpBody{QString::fromLatin1(kFormSummaryType), HttpBodyEncoding::Utf8,
                                HttpBodyShape::Summary, false, std::move(summary)};
        break;
    }
    case RequestBodyKind::Stream:
        // A streamed body is recorded by its size and type only.
        payload.size = capture.requestBody.size();
        break;
    }
    return payload;
}

HttpPayload HttpCallPayloads::response(const HttpCallCapture &capture, bool withBody)
{
    HttpPayload payload;
    payload.rawHeaders = capture.responseHeaders;
    payload.contentType = httpHeaderText(findHttpHeader(capture.responseHeaders, "content-type"));
    switch (capture.responseType) {
    case ResponseType::Stream:
    case ResponseType::File:
        // Neither a stream nor a downloaded file is held in memory: size and type only.
        payload.size = announcedBodyLength(capture.responseHeaders);
        return payload;
    case ResponseType::Json:
    case ResponseType::Bytes: break;
    }
    payload.size = capture.responseBody.size();
    // An empty or withheld body still leaves its size and type in the record. Further down, the
    // shape follows the content type whatever the encoding: text/html read as Bytes is Binary with
    // the shape Text.
    if (!withBody || capture.responseBody.isEmpty())
        return payload;
    // Bytes of a text type are redacted as text where they are stored; any
    // other bytes (a file's start, an image) keep only their size, type and hash.
    if (capture.responseType == ResponseType::Bytes)
        payload.body = HttpBody{payload.contentType, HttpBodyEncoding::Binary,
                                httpBodyShapeOf(payload.contentType, HttpBodyShape::Binary), false,
                                capture.responseBody};
    else
        payload.body = HttpBody{payload.contentType, HttpBodyEncoding::Utf8,
                                httpBodyShapeOf(payload.contentType, HttpBodyShape::Json), false,
                                capture.responseBody};
    return payload;
}

// A fault brings no stack trace here, so that field stays empty.
HttpFailure HttpCallPayloads::failure(const HttpFault &fault)
{
    return HttpFailure{fault.message.isEmpty() ? faultKindName(fault.kind) : fault.message,
                       std::nullopt};
}

} // namespace tavrin
