#pragma once

#include "core/types/result.h"
#include "features/uploads/domain/upload_file_use_case.h"
#include "features/uploads/domain/uploaded_file.h"

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

/// Uploads one file in a single call, for features that upload a lone
/// picture and link its upload id themselves (profile photo, company logo...).
class QxUploadProbe final {
public:
    explicit QxUploadProbe(std::shared_ptr<UploadFileUseCase> useCase);

    /// The use case's result, unchanged; the file is announced by its own
    /// name (the path's last segment).
    [[nodiscard]] QCoro::Task<Result<UploadedFile>>
    run(QString filePath, FileUploadType type,
        std::optional<QJsonObject> payload = std::nullopt) const;

private:
    std::shared_ptr<UploadFileUseCase> m_useCase;
};

} // namespace tavrin
