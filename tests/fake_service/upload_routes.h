#pragma once

#include "fake_service/fake_service.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTcpServer;

namespace tavrin::test {

/// One upload as the upload host holds it.
struct FakeUpload {
    QString uploadId;
    QString name; ///< the init call's "name"
    QString type; ///< the init call's "type"
    qint64 fileSize = 0;
    std::optional<QJsonObject> payload;
    QString jwt;
    bool completed = false;
    QString partFileName;   ///< the multipart part's filename
    QByteArray contentType; ///< the part's Content-Type
    qint64 bytesReceived = 0;
    QByteArray content; ///< the file's bytes (kept only up to keepContentUpTo)
};

/// What the upload routes hold; tests read and change it directly.
struct FakeUploadStore {
    QList<FakeUpload> uploads;
    /// Files above this size are counted, not kept.
    qint64 keepContentUpTo = 8 * 1024 * 1024;
    /// Told each finished upload id (the profile store's completedUploads, say).
    std::vector<std::function<void(const QString &uploadId)>> onCompleted;

    [[nodiscard]] const FakeUpload *byId(const QString &uploadId) const;
};

/// POST "/uploads/init" under the API base (bearer): {"name", "type",
/// "file_size", "payload"?} → {"upload_id", "jti", "jwt", "disk", "url",
/// "signed_url" (its query holds the signature), "signed_url_expires_in"};
/// 422 {"failed_reason": "invalid_metadata"} without a name, type or size.
/// POST "/upload" on the content host: one multipart part "file" with
/// "Authorization: Bearer <jwt>" of an unused session → {"upload_id",
/// "status": "completed"}; 401 "jwt_signature" for an unknown token, 409
/// "jti_consumed" for a used one, 422 "size_mismatch" when the part's size is
/// not the announced one. Scripts (content().script("POST", "/upload", …))
/// answer before any of this: 503 several times, 502 with "upstream_status", …
std::shared_ptr<FakeUploadStore> installUploadRoutes(FakeService &service);

/// The next `times` uploads answer `status` with `body` (the content host's scripts).
void scriptUploadFailure(FakeService &service, int status, const QJsonObject &body, int times = 1);

/// An upload host that reads each request's body and throws it away while
/// counting (keeping only its last bytes), then answers {"upload_id":
/// "sink-<n>", "status": "completed"}: for large uploads, whose bytes must not
/// stay in the test process.
class DiscardingUploadHost final : public QObject {
    Q_OBJECT
public:
    explicit DiscardingUploadHost(QObject *parent = nullptr);
    ~DiscardingUploadHost() override;

    [[nodiscard]] bool listen();
    [[nodiscard]] QUrl origin() const;
    /// Body bytes of each finished request, in order.
    [[nodiscard]] QList<qint64> bodySizes() const { return m_sizes; }
    /// The last kBodyTailBytes of each finished request's body, in order.
    [[nodiscard]] QList<QByteArray> bodyTails() const { return m_tails; }

    static constexpr qsizetype kBodyTailBytes = 256;

private:
    QTcpServer *m_server;
    QList<qint64> m_sizes;
    QList<QByteArray> m_tails;
};

} // namespace tavrin::test
