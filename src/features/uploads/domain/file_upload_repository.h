#pragma once

#include "core/types/result.h"
#include "features/uploads/domain/uploaded_file.h"

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tavrin {

/// Receives the fraction sent, 0 to 1.
using UploadProgressCallback = std::function<void(double)>;

/// Checks local files and uploads them to the upload server. Failures carry a
/// text or one of the error keys "upload_file_missing",
/// "upload_connection_error" and "upload_file_type_blocked"; nothing throws.
class FileUploadRepository {
public:
    FileUploadRepository() = default;
    FileUploadRepository(const FileUploadRepository &) = delete;
    FileUploadRepository &operator=(const FileUploadRepository &) = delete;
    virtual ~FileUploadRepository();

    /// Exists, has an allowed extension, is at most 200 MiB and its first bytes
    /// can be read. The file is never read as a whole.
    [[nodiscard]] virtual QCoro::Task<Result<bool>> validateFile(QString filePath) = 0;
    /// "fileName", "fileSize", "extension", "mimeType", "fileType",
    /// "formattedSize", "lastModified" and, for images, "isImage".
    [[nodiscard]] virtual QCoro::Task<Result<QJsonObject>> getFileMetadata(QString filePath) = 0;
    /// Up to five attempts while the failure is transient; the record of the
    /// stored file on success.
    [[nodiscard]] virtual QCoro::Task<Result<UploadedFile>>
    uploadFile(QString fileName, QString filePath, UploadProgressCallback onProgress,
               std::optional<QJsonObject> payload, std::optional<FileUploadType> typeOverride) = 0;
};

} // namespace tavrin
