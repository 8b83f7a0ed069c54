#pragma once

#include "core/network/http_interceptor.h"
#include "core/types/failure.h"
#include "core/types/result.h"

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QNetworkAccessManager;
QT_END_NAMESPACE

namespace tavrin {

class Clock;
class HttpClient;

struct QxUploaderConfig {
    /// Scheme, host and port of DEFAULT_URL; the init call goes to its "/api/uploads/init".
    QString webServerUrl;
    /// QX_UPLOAD_SERVER_URL as configured; the file goes to it + "/upload".
    QString uploadServerUrl;
    std::chrono::milliseconds initTimeout{10'000};
    std::chrono::milliseconds uploadTimeout{300'000};
};

/// Why an upload failed: the first twelve as the upload server names them,
/// the last three the client's own.
enum class UploadFailedReason : quint8 {
    invalidMetadata,
    misconfigured,
    jwtMintFailed,
    handshakeFailed,
    jtiConsumed,
    jwtSignature,
    tokenExpired,
    jwtMalformed,
    sizeMismatch,
    mimeMismatch,
    checksumFailed,
    hmacInvalid,
    malformedResponse,
    fileUnreadable,
    unknown,
};

/// "tokenExpired", "fileUnreadable"...: the reason's name for logs.
[[nodiscard]] QString uploadFailedReasonName(UploadFailedReason reason);

/// The reason a failure body gives: its "failed_reason", else (absent or null)
/// its "error", compared exactly with the server's wire strings; anything
/// else, or no body, is `unknown`.
[[nodiscard]] UploadFailedReason parseFailedReason(const std::optional<QJsonObject> &body);

/// The cause object of every failure the uploader recognises.
class QxUploaderException final : public FailureCause {
public:
    QxUploaderException(UploadFailedReason reason, int statusCode, QString message,
                        std::optional<QJsonObject> body = std::nullopt);
    ~QxUploaderException() override;

    UploadFailedReason reason;
    /// The answer's HTTP status; 0 without an answer.
    int statusCode;
    /// For developers; may hold a path, never shown or sent anywhere.
    QString message;
    /// The decoded answer, when it was a JSON object.
    std::optional<QJsonObject> body;

    /// "QxUploaderException(<reason>, <status>): <message>"
    [[nodiscard]] QString toString() const;
};

/// The parsed init answer: the upload token for this one file and where it goes.
struct UploadSession {
    QString jwt;
    QString disk;
    std::optional<QString> url;
    std::optional<QString> signedUrl;
    std::optional<qint64> signedUrlExpiresIn;

    /// Checks "upload_id", "jti", "jwt" and "disk" (strings) in that order.
    [[nodiscard]] static Result<UploadSession> fromJson(const QJsonObject &json);
    bool operator==(const UploadSession &) const = default;
};

struct UploadResult {
    /// The id other requests carry.
    QString uploadId;
    QString status;
    QString disk;
    std::optional<QString> url;
    std::optional<QString> signedUrl;
    std::optional<qint64> signedUrlExpiresIn;
    bool operator==(const UploadResult &) const = default;
};

/// The content type an upload announces for a few picture and PDF extensions
/// (the last "."-separated piece of the path, lower-cased); none otherwise.
[[nodiscard]] std::optional<QByteArray> guessUploadMime(const QString &path);

/// The upload server's client: per file, an init call on the web origin and
/// one multipart request carrying the file, streamed from disk. It has its own
/// network access manager and HTTP client whose one step is `initAuth` (no
/// offline guard, retries or session expiry). Every failure it recognises is
/// a Failure whose cause is a QxUploaderException; anything else passes as it
/// came. No validation, retries or logging here. UI thread.
class QxUploader final {
public:
    using SendProgress = std::function<void(qint64 sent, qint64 total)>;

    /// `clock` must outlive the uploader (the time-outs run on it).
    QxUploader(QxUploaderConfig config, std::shared_ptr<HttpInterceptor> initAuth, Clock &clock);
    ~QxUploader();
    QxUploader(const QxUploader &) = delete;
    QxUploader &operator=(const QxUploader &) = delete;

    [[nodiscard]] const QxUploaderConfig &config() const { return m_config; }

    /// Uploads the file at `path` under `name`; every call opens a new session.
    [[nodiscard]] QCoro::Task<Result<UploadResult>> upload(QString path, QString name,
                                                           SendProgress onSendProgress,
                                                           std::optional<QJsonObject> payload,
                                                           QString type);

private:
    [[nodiscard]] QCoro::Task<Result<UploadSession>>
    initSession(QString name, qint64 size, std::optional<QJsonObject> payload, QString type);

    QxUploaderConfig m_config;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<HttpClient> m_client;
};

/// The web origin of a configured DEFAULT_URL: scheme, host and port, no path.
[[nodiscard]] QString qxWebServerUrlOf(const QString &defaultUrl);

} // namespace tavrin
