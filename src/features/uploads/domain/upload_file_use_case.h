#pragma once

#include "core/types/result.h"
#include "features/uploads/domain/file_upload_repository.h"
#include "features/uploads/domain/uploaded_file.h"

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

struct UploadFileRequest {
    QString filePath;
    QString fileName;
    UploadProgressCallback onProgress;
    std::optional<QJsonObject> payload;
    std::optional<FileUploadType> typeOverride;
};

/// The one way to upload a local file: validate, read its metadata, upload.
class UploadFileUseCase final {
public:
    explicit UploadFileUseCase(std::shared_ptr<FileUploadRepository> repository);

    [[nodiscard]] QCoro::Task<Result<UploadedFile>> call(UploadFileRequest request) const;

private:
    std::shared_ptr<FileUploadRepository> m_repository;
};

/// The file name to announce for a local path: its last segment
/// (QFileInfo::fileName), never the folders before it.
[[nodiscard]] QString uploadFileNameOf(const QString &path);

} // namespace tavrin
