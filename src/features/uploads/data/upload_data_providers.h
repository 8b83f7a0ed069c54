#pragma once

#include "core/state/override.h"
#include "features/uploads/data/qx_uploader.h"

#include <QString>

namespace tavrin {

/// What the uploader needs of the program: where to upload and the
/// credentials of the init call.
struct QxUploaderSettings {
    QxUploaderConfig config;
    QString apiKey;
};

/// The settings from the configuration's DEFAULT_URL, QX_UPLOAD_SERVER_URL and X_API_KEY.
[[nodiscard]] QxUploaderSettings qxUploaderSettingsFrom(const QString &defaultUrl,
                                                        const QString &uploadServerUrl,
                                                        const QString &apiKey);

/// Makes fileUploadRepositoryProvider answer the upload server's repository:
/// an uploader of its own (built on first use, on the container's clock) whose
/// init call carries the stored session token and the process's device id.
[[nodiscard]] Override fileUploadRepositoryImplOverride(QxUploaderSettings settings);

} // namespace tavrin
