#pragma once

#include "core/async/alive_guard.h"
#include "core/async/cancel_token.h"
#include "features/uploads/data/qx_uploader.h"
#include "features/uploads/domain/file_upload_repository.h"

#include <memory>

namespace tavrin {

class Clock;
class RandomSource;

/// Uploads through the upload server's client: five attempts at most while
/// the failure is transient (the shared back-off between them), failures
/// turned into error keys or the server's text. Logs status, reason, sizes
/// and the kind of file; never a name, path, payload, body or signed address.
/// Destroying it ends its waits and transfers. UI thread.
class FileUploadRepositoryImpl final : public FileUploadRepository {
public:
    static constexpr int kMaxUploadAttempts = 5;
    /// Enough to tell a readable file from one that is not.
    static constexpr qint64 kValidationHeadBytes = 64 * 1024;

    /// `clock` and `random` must outlive the repository.
    FileUploadRepositoryImpl(std::unique_ptr<QxUploader> uploader, Clock &clock,
                             RandomSource &random);
    ~FileUploadRepositoryImpl() override;

    [[nodiscard]] QCoro::Task<Result<bool>> validateFile(QString filePath) override;
    [[nodiscard]] QCoro::Task<Result<QJsonObject>> getFileMetadata(QString filePath) override;
    [[nodiscard]] QCoro::Task<Result<UploadedFile>>
    uploadFile(QString fileName, QString filePath, UploadProgressCallback onProgress,
               std::optional<QJsonObject> payload,
               std::optional<FileUploadType> typeOverride) override;

private:
    std::unique_ptr<QxUploader> m_uploader;
    Clock &m_clock;
    RandomSource &m_random;
    CancelSource m_closing;
    AliveGuard m_alive; ///< last: dead before the waits and transfers end
};

/// No HTTP answer (unless the answer was unusable or the file unreadable), or
/// a 5xx that does not report an upstream 4xx.
[[nodiscard]] bool isTransientUploadFailure(const QxUploaderException &error);
/// The server refused the file's type ("extension_blocked", "mime_blocked").
[[nodiscard]] bool isFileTypeRejection(const QxUploaderException &error);
/// The text a final failure carries: an error key, else the server's own text.
[[nodiscard]] QString uploadFailureMessage(const QxUploaderException &error);

/// "512B", "1.5KB", "3.2MB", "1.0GB": no space before the unit.
[[nodiscard]] QString formatUploadSize(qint64 bytes);

} // namespace tavrin
