#include "error_reporter/http/http_call.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

std::optional<QString> httpHeaderText(const std::optional<QByteArray> &value)
{
    return value ? std::optional<QString>(QString::fromLatin1(*value)) : std::nullopt;
}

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

qint64 announcedBodyLength(const HttpResponse &response)
{
    bool ok = false;
    const qint64 length = response.header("content-length").value_or(QByteArray()).toLongLong(&ok);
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
    return u"binary"_s;
}

HttpCall HttpCall::withResponse(Instant now, HttpPayload payload, int status) const
{
    HttpCall next = *this;
    next.receivedAt = now;
    next.durationMs = (now - sentAt).count() / 1000;
    next.response = std::move(payload);
    next.statusCode = status;
    next.loading = false;
    return next;
}

HttpCall HttpCall::withFailure(Instant now, HttpFailure failure) const
{
    HttpCall next = *this;
    next.receivedAt = now;
    next.durationMs = (now - sentAt).count() / 1000;
    next.error = std::move(failure);
    next.loading = false;
    return next;
}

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
            same = std::prev(out.end());
        }
        // The transport joins repeated Set-Cookie lines with a line feed.
        for (const QByteArray &value : rawValue.split('\n'))
            same->values.append(QString::fromLatin1(value));
    }
    return out;
}

HttpPayload HttpCallPayloads::request(const HttpRequest &request, bool withBody)
{
    HttpPayload payload;
    payload.rawHeaders = request.headers;
    payload.contentType = httpHeaderText(request.header("content-type"));
    switch (request.bodyKind) {
    case RequestBodyKind::None: break;
    case RequestBodyKind::Json:
        // The client's own default header, added when the request is sent.
        if (!payload.contentType)
            payload.contentType = u"application/json"_s;
        payload.size = request.body.size();
        if (withBody)
            payload.body = HttpBody{payload.contentType, HttpBodyEncoding::Utf8,
                                    httpBodyShapeOf(payload.contentType, HttpBodyShape::Json),
                                    false, request.body};
        break;
    case RequestBodyKind::Multipart: {
        if (!withBody)
            break;
        QByteArray summary = multipartSummary(request.multipart);
        payload.size = summary.size();
        payload.body = HttpBody{QString::fromLatin1(kFormSummaryType), HttpBodyEncoding::Utf8,
                                HttpBodyShape::Summary, false, std::move(summary)};
        break;
    }
    case RequestBodyKind::Stream:
        // A streamed body is recorded by its size and type only.
        payload.size = request.body.size();
        break;
    }
    return payload;
}

HttpPayload HttpCallPayloads::response(const HttpResponse &response, bool withBody)
{
    HttpPayload payload;
    payload.rawHeaders = response.headers;
    payload.contentType = httpHeaderText(response.header("content-type"));
    const ResponseType type =
        response.request ? response.request->responseType : ResponseType::Json;
    switch (type) {
    case ResponseType::Stream:
    case ResponseType::File:
        // Neither a stream nor a downloaded file is held in memory: size and type only.
        payload.size = announcedBodyLength(response);
        return payload;
    case ResponseType::Json:
    case ResponseType::Bytes: break;
    }
    payload.size = response.rawBody.size();
    if (!withBody || response.rawBody.isEmpty())
        return payload;
    // Bytes of a text type are redacted as text where they are stored; any
    // other bytes (a file's start, an image) keep only their size, type and hash.
    if (type == ResponseType::Bytes)
        payload.body = HttpBody{payload.contentType, HttpBodyEncoding::Binary,
                                httpBodyShapeOf(payload.contentType, HttpBodyShape::Binary), false,
                                response.rawBody};
    else
        payload.body = HttpBody{payload.contentType, HttpBodyEncoding::Utf8,
                                httpBodyShapeOf(payload.contentType, HttpBodyShape::Json), false,
                                response.rawBody};
    return payload;
}

HttpFailure HttpCallPayloads::failure(const HttpFault &fault)
{
    return HttpFailure{fault.message.isEmpty() ? faultKindName(fault.kind) : fault.message,
                       std::nullopt};
}

} // namespace tavrin
