#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcUploads)

namespace tavrin {

/// A stored file's address fit for a log: no query (a signed address carries
/// its signature there), fragment or user info.
[[nodiscard]] QString redactedUploadUrl(const QString &url);

} // namespace tavrin
