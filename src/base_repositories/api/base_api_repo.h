#pragma once

#include "core/async/cancel_token.h"
#include "core/network/http_request.h"
#include "core/network/http_response.h"
#include "core/types/result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace tavrin {

class BaseAPIService;

/// Query parameters in order; a QStringList (or QVariantList) value is sent
/// as repeated entries.
using QueryParams = QList<QPair<QString, QVariant>>;

struct GetOptions {
    std::optional<std::chrono::milliseconds> receiveTimeout;
    /// Send list parameters as "name[]=a&name[]=b" instead of "name=a&name=b".
    bool listWithBrackets = false;
};

/// The outcome of a resumable download.
struct ResumableDownload {
    qint64 size = 0;      ///< bytes in the file now
    bool resumed = false; ///< the earlier bytes were kept
    /// The entity tag (else Last-Modified) to send as If-Range next time.
    std::optional<QByteArray> validator;
    /// The whole file's size as the answer announced it; nullopt when unknown.
    std::optional<qint64> total;
};

/// What a resumable download tells its caller while it runs.
struct ResumableDownloadHooks {
    /// Once the answer to be written is known and before its first byte: its
    /// validator (none: the bytes cannot be resumed later), the whole file's
    /// size when announced, and whether the earlier bytes are kept.
    std::function<void(std::optional<QByteArray> validator, std::optional<qint64> total,
                       bool appending)>
        onStart;
    /// After each chunk written: the bytes in the file and the whole size (-1 when unknown).
    std::function<void(qint64 written, qint64 total)> onProgress;
};

/// The base of every remote data source: one call per HTTP operation through
/// the shared client. Each completes with the response for a 2xx status and
/// fails with the client's fault (Failure::as<HttpFault>()) otherwise; turning
/// either into models and texts is the including class's work.
class BaseAPIRepo {
public:
    static constexpr std::chrono::milliseconds kStreamReceiveTimeout{30'000};
    static constexpr std::chrono::milliseconds kDownloadReceiveTimeout{20'000};
    static inline const QString kCallSoundsPath = QStringLiteral("/call-sounds");

    /// `service` must outlive the repository (a session's client, held with
    /// it through overSessionApi).
    explicit BaseAPIRepo(BaseAPIService &service);
    virtual ~BaseAPIRepo();

    [[nodiscard]] QCoro::Task<Result<HttpResponse>> get(QString path, QueryParams query = {},
                                                        GetOptions options = {});
    [[nodiscard]] QCoro::Task<Result<HttpResponse>>
    post(QString path, std::optional<QJsonValue> body = std::nullopt, CancelToken cancel = {},
         std::optional<std::chrono::milliseconds> receiveTimeout = std::nullopt);
    /// POST of a JSON text sent as given, for bodies whose member order matters.
    [[nodiscard]] QCoro::Task<Result<HttpResponse>>
    postJsonText(QString path, QByteArray jsonText, CancelToken cancel = {},
                 std::optional<std::chrono::milliseconds> receiveTimeout = std::nullopt);
    [[nodiscard]] QCoro::Task<Result<HttpResponse>>
    postMultipart(QString path, QList<MultipartField> fields, CancelToken cancel = {},
                  std::optional<std::chrono::milliseconds> receiveTimeout = std::nullopt);
    [[nodiscard]] QCoro::Task<Result<HttpResponse>> deleteResource(QString path,
                                                                   QueryParams query = {});
    /// POST answered as server-sent events: the response holds the open stream.
    [[nodiscard]] QCoro::Task<Result<HttpResponse>> postStream(QString path, CancelToken cancel,
                                                               QJsonObject body);
    /// GET with extra headers (a byte range), the body as an open stream; 416
    /// completes as a response too.
    [[nodiscard]] QCoro::Task<Result<HttpResponse>>
    downloadStream(QString url, CancelToken cancel,
                   QList<QPair<QByteArray, QByteArray>> headers = {});
    [[nodiscard]] QCoro::Task<Result<HttpResponse>> downloadBytes(QString url);
    [[nodiscard]] QCoro::Task<Result<HttpResponse>> downloadToFile(QString url,
                                                                   QString destinationPath);
    /// Multipart POST to "/call-sounds": the file as "file" (named by its last
    /// path segment, "/" or "\" separated), then the extra fields.
    [[nodiscard]] QCoro::Task<Result<HttpResponse>> uploadFile(QString localPath,
                                                               QVariantMap fields = {});

    /// Downloads into `partPath`, continuing after the bytes already there when
    /// `validator` (from the earlier attempt) still matches the file: a 206
    /// appends, a 200 (the file changed) starts again, and a 416 counts as
    /// complete only when its "bytes */N" total equals the local length; any
    /// other 416 starts again from byte 0. The hooks see the answer's
    /// validator before the body is written, and every chunk.
    [[nodiscard]] QCoro::Task<Result<ResumableDownload>>
    downloadResumable(QString url, QString partPath, std::optional<QByteArray> validator,
                      CancelToken cancel = {}, ResumableDownloadHooks hooks = {});

protected:
    [[nodiscard]] BaseAPIService &service() { return m_service; }

private:
    [[nodiscard]] QCoro::Task<Result<HttpResponse>> send(HttpRequestPtr request);

    BaseAPIService &m_service;
};

/// The last segment of a path, "/" or "\" separated.
[[nodiscard]] QString fileNameOfPath(const QString &path);
/// "name=v&list=a&list=b" with every key and value percent-encoded.
[[nodiscard]] QByteArray encodeQuery(const QueryParams &query, bool listWithBrackets);
/// The total of a "bytes */N" (or "bytes a-b/N") Content-Range; nullopt when unknown.
[[nodiscard]] std::optional<qint64> contentRangeTotal(const QByteArray &contentRange);

} // namespace tavrin
