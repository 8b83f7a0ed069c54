/*
 * Turns calls such as get, post, upload and download into HttpRequest objects and passes them to
 * the service's client through send(). Results come back as a value or a Failure, so callers check
 * the result. The free functions at the top encode queries and read Content-Range totals.
 * downloadResumable builds on downloadStream: it asks for the missing bytes, checks that the
 * answer fits the local part file, and falls back once to a full download. The service is held by
 * reference and must outlive the repository and its running calls.
 */
#include "base_repositories/api/base_api_repo.h"

#include "base_repositories/api/base_api_service.h"
#include "core/network/http_byte_stream.h"
#include "core/network/http_client.h"
#include "core/network/http_fault.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

HttpRequestPtr makeRequest(QByteArray method, QString path)
{
    auto request = std::make_shared<HttpRequest>();
    request->method = std::move(method);
    request->path = std::move(path);
    return request;
}

// QJsonDocument takes only an object or an array as its root, so other values need the detour
// below.
QByteArray jsonText(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A scalar body: serialise inside an array and strip the brackets.
    QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For true the wrapped text is [true], 6 bytes; taking 4 bytes from index 1 leaves true.
    return wrapped.mid(1, wrapped.size() - 2);
}

// The request may be null, as when downloadResumable gives up after its last attempt.
Failure fileFailure(const QString &message, HttpRequestPtr request)
{
    HttpFault fault(HttpFaultKind::Unknown, std::move(request), message);
    fault.error = UnderlyingError{UnderlyingErrorKind::Other, message, std::nullopt};
    return Failure{message, std::make_shared<HttpFault>(std::move(fault))};
}

} // namespace

QString fileNameOfPath(const QString &path)
{
    // The later of the two separators wins: in a/b\c.mp3 they stand at 1 and 3, so the name starts
    // at 4. With neither, both searches give -1 and the whole path is the name; a trailing
    // separator gives an empty name.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut < 0 ? path : path.mid(cut + 1);
}

QByteArray encodeQuery(const QueryParams &query, bool listWithBrackets)
{
    QByteArray out;
    const auto add = [&](const QString &key, const QString &value) {
        if (!out.isEmpty())
            out += '&';
        // Keys are escaped too, so the brackets of a list key go out as %5B%5D.
        out += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    };
    for (const auto &[key, value] : query) {
        if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList) {
            const QString name = listWithBrackets ? key + u"[]"_s : key;
            // A list repeats its key: ids with 1 and 2 becomes ids=1&ids=2, in list order. An
            // empty list adds nothing at all.
            for (const QVariant &item : value.toList())
                add(name, item.toString());
        } else if (value.typeId() == QMetaType::Bool) {
            add(key, value.toBool() ? u"true"_s : u"false"_s);
        } else {
            add(key, value.toString());
        }
    }
    return out;
}

std::optional<qint64> contentRangeTotal(const QByteArray &contentRange)
{
    const QByteArray text = contentRange.trimmed();
    if (!text.startsWith("bytes "))
        return std::nullopt;
    const qsizetype slash = text.lastIndexOf('/');
    if (slash < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 total = text.mid(slash + 1).trimmed().toLongLong(&ok);
    return ok && total >= 0 ? std::optional<qint64>(total) : std::nullopt;
}

BaseAPIRepo::BaseAPIRepo(BaseAPIService &service)
    : m_service(service)
{
}

BaseAPIRepo::~BaseAPIRepo() = default;

QCoro::Task<Result<HttpResponse>> BaseAPIRepo::send(HttpRequestPtr request)
{
    HttpClient &client = m_service.client();
    co_return co_await client.send(std::move(request));
}

QCoro::Task<Result<HttpResponse>> BaseAPIRepo::get(QString path, QueryParams query,
                                                   GetOptions options)
{
    auto request = makeRequest("GET", std::move(path));
    request->url = m_service.client().resolve(request->path);
    // The text is already percent-encoded ASCII, so Latin-1 loses nothing. setQuery replaces a
    // query the resolved URL already has, which is why empty parameters skip it.
    if (!query.isEmpty())
        request->url.setQuery(QString::fromLatin1(encodeQuery(query, options.listWithBrackets)),
                              QUrl::StrictMode);
    request->receiveTimeout = options.receiveTimeout;
    co_return co_await send(std::move(request));
}

QCoro::Task<Result<HttpResponse>>
BaseAPIRepo::post(QString path, std::optional<QJsonValue> body, CancelToken cancel,
                  std::optional<std::chrono::milliseconds> receiveTimeout)
{
    // An absent body and a JSON null differ: the first sends no body, the second sends the text
    // null.
    if (body) {
        auto posting =
            postJsonText(std::move(path), jsonText(*body), std::move(cancel), receiveTimeout);
        co_return co_await std::move(posting);
    }
    auto request = makeRequest("POST", std::move(path));
    request->cancel = std::move(cancel);
    request->receiveTimeout = receiveTimeout;
    co_return co_await send(std::move(request));
}

QCoro::Task<Result<HttpResponse>>
BaseAPIRepo::postJsonText(QString path, QByteArray jsonText, CancelToken cancel,
                          std::optional<std::chrono::milliseconds> receiveTimeout)
{
    auto request = makeRequest("POST", std::move(path));
    request->bodyKind = RequestBodyKind::Json;
    request->body = std::move(jsonText);
    request->cancel = std::move(cancel);
    request->receiveTimeout = receiveTimeout;
    co_return co_await send(std::move(request));
}

QCoro::Task<Result<HttpResponse>>
BaseAPIRepo::postMultipart(QString path, QList<MultipartField> fields, CancelToken cancel,
                           std::optional<std::chrono::milliseconds> receiveTimeout)
{
    auto request = makeRequest("POST", std::move(path));
    request->bodyKind = RequestBodyKind::Multipart;
    request->multipart = std::move(fields);
    request->cancel = std::move(cancel);
    request->receiveTimeout = receiveTimeout;
    co_return co_await send(std::move(request));
}

QCoro::Task<Result<HttpResponse>> BaseAPIRepo::deleteResource(QString path, QueryParams query)
{
    auto request = makeRequest("DELETE", std::move(path));
    request->url = m_service.client().resolve(request->path);
    // List values repeat the plain key here; there is no option for brackets as in get().
    if (!query.isEmpty())
        request->url.setQuery(QString::fromLatin1(encodeQuery(query, false)), QUrl::StrictMode);
    co_return co_await send(std::move(request));
}

QCoro::Task<Result<HttpResponse>> BaseAPIRepo::postStream(QString path, CancelToken cancel,
                                                          QJsonObject body)
{
    auto request = makeRequest("POST", std::move(path));
    request->bodyKind = RequestBodyKind::Json;
    // An empty object is still sent, as {}.
    request->body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request->setHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("text/event-stream"));
    request->responseType = ResponseType::Stream;
    request->receiveTimeout = kStreamReceiveTimeout;
    request->cancel = std::move(cancel);
    co_return co_await send(std::move(request));
}

QCoro::Task<Result<HttpResponse>>
BaseAPIRepo::downloadStream(QString url, CancelToken cancel,
                            QList<QPair<QByteArray, QByteArray>> headers)
{
    auto request = makeRequest("GET", std::move(url));
    for (auto &[name, value] : headers)
        request->setHeader(name, std::move(value));
    request->responseType = ResponseType::Stream;
    request->receiveTimeout = kDownloadReceiveTimeout;
    // downloadResumable needs a 416 to arrive as a response, not a failure, because it reads the
    // file's total from the headers.
    request->acceptRangeNotSatisfiable = true;
    request->cancel = std::move(cancel);
    co_return co_await send(std::move(request));
}

QCoro::Task<Result<HttpResponse>> BaseAPIRepo::downloadBytes(QString url)
{
    auto request = makeRequest("GET", std::move(url));
    request->responseType = ResponseType::Bytes;
    co_return co_await send(std::move(request));
}

QCoro::Task<Result<HttpResponse>> BaseAPIRepo::downloadToFile(QString url, QString destinationPath)
{
    auto request = makeRequest("GET", std::move(url));
    request->responseType = ResponseType::File;
    request->destinationPath = std::move(destinationPath);
    co_return co_await send(std::move(request));
}

QCoro::Task<Result<HttpResponse>> BaseAPIRepo::uploadFile(QString localPath, QVariantMap fields)
{
    QList<MultipartField> parts;
    MultipartField file;
    file.name = "file";
    file.filePath = localPath;
    file.fileName = fileNameOfPath(localPath);
    parts.append(std::move(file));
    // The map is walked in key order, so the text parts follow the file part sorted by name.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        parts.append(MultipartField::text(it.key().toUtf8(), it.value().toString().toUtf8()));
    co_return co_await postMultipart(kCallSoundsPath, std::move(parts));
}

QCoro::Task<Result<ResumableDownload>>
BaseAPIRepo::downloadResumable(QString url, QString partPath, std::optional<QByteArray> validator,
                               CancelToken cancel, ResumableDownloadHooks hooks)
{
    const qint64 localLength = QFileInfo(partPath).exists() ? QFileInfo(partPath).size() : 0;
    // Local bytes are reused only with a validator; without one nothing shows that they belong to
    // the file the server holds now.
    bool ranged = localLength > 0 && validator && !validator->isEmpty();
    // Both paths that repeat the loop clear ranged first, so the second attempt asks for the whole
    // file.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Offsets and lengths are compared with the bytes on disk, so the body must not arrive
        // compressed.
        QList<QPair<QByteArray, QByteArray>> headers{
            {QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity")}};
        if (ranged) {
            headers.append(
                {QByteArrayLiteral("Range"), "bytes=" + QByteArray::number(localLength) + '-'});
            // If the file has changed since the validator was stored, the server answers with the
            // whole file instead of a range, and the code below then truncates.
            headers.append({QByteArrayLiteral("If-Range"), *validator});
        }
        // The cancel token and URL are passed as copies because a second attempt may need them.
        Result<HttpResponse> answer = co_await downloadStream(url, cancel, headers);
        if (answer.isFailure())
            co_return *answer.failure();
        HttpResponse response = answer.takeData();
        ResumableDownload outcome;
        outcome.validator = response.header(QByteArrayLiteral("ETag"));
        if (!outcome.validator)
            outcome.validator = response.header(QByteArrayLiteral("Last-Modified"));

        if (response.statusCode == 416) {
            if (response.stream)
                response.stream->abort();
            const std::optional<qint64> total = contentRangeTotal(
                response.header(QByteArrayLiteral("Content-Range")).value_or(QByteArray()));
            if (ranged && total && *total == localLength) {
                outcome.size = localLength;
                outcome.resumed = true;
                outcome.validator = validator;
                co_return Success{std::move(outcome)};
            }
            // The local bytes do not match what the server holds: start over.
            ranged = false;
            continue;
        }

        bool append = false;
        if (response.statusCode == 206 && ranged) {
            const QByteArray range =
                response.header(QByteArrayLiteral("Content-Range")).value_or(QByteArray());
            // The closing dash matters: with 100 local bytes, "bytes 100-" does not match an
            // answer that starts at 1000.
            append = range.startsWith("bytes " + QByteArray::number(localLength) + '-');
            if (!append) {
                // A range we did not ask for: its bytes cannot be appended.
                if (response.stream)
                    response.stream->abort();
                ranged = false;
                continue;
            }
        }
        // The whole file's size: the range's total when appending, else the body's length.
        if (append) {
            // For "bytes 1000-4999/5000" the total is 5000, while the body's own length would be
            // only the remaining 4000.
            outcome.total = contentRangeTotal(
                response.header(QByteArrayLiteral("Content-Range")).value_or(QByteArray()));
        } else {
            bool lengthOk = false;
            const qint64 length = response.header(QByteArrayLiteral("Content-Length"))
                                      .value_or(QByteArray())
                                      .trimmed()
                                      .toLongLong(&lengthOk);
            // A missing, unreadable or zero length leaves the total unset, which onProgress
            // receives as -1.
            if (lengthOk && length > 0)
                outcome.total = length;
        }
        // Runs before the file is opened, so old bytes are still in place when the hook learns
        // whether they will be kept.
        if (hooks.onStart)
            hooks.onStart(outcome.validator, outcome.total, append);
        QFile file(partPath);
        // Truncating drops the old bytes whenever the answer is a whole file, so two versions are
        // never joined.
        if (!file.open(append ? QIODevice::WriteOnly | QIODevice::Append
                              : QIODevice::WriteOnly | QIODevice::Truncate))
            co_return fileFailure(u"Cannot write the download file"_s, response.request);
        // Starts at the kept bytes, so progress is measured against the whole file and not just
        // this transfer.
        qint64 written = append ? localLength : 0;
        const std::shared_ptr<HttpByteStream> stream = response.stream;
        while (stream) {
            std::optional<QByteArray> chunk = co_await stream->next();
            // The chunks end both when the body is complete and when the transfer breaks; the
            // fault check after the loop tells them apart.
            if (!chunk)
                break;
            if (file.write(*chunk) != chunk->size())
                co_return fileFailure(u"Cannot write the download file"_s, response.request);
            written += chunk->size();
            if (hooks.onProgress)
                hooks.onProgress(written, outcome.total.value_or(-1));
        }
        file.close();
        // The part file stays on disk after a fault, so a later call can continue from the bytes
        // already written.
        if (stream && stream->fault())
            co_return Failure{stream->fault()->message,
                              std::make_shared<HttpFault>(*stream->fault())};
        // Measured after the close has flushed the buffer, so it is the size on disk.
        outcome.size = QFileInfo(partPath).size();
        outcome.resumed = append;
        co_return Success{std::move(outcome)};
    }
    co_return fileFailure(u"The server kept refusing the byte range"_s, nullptr);
}

} // namespace tavrin
