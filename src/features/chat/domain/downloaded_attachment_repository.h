#pragma once

#include "core/time/instant.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// Where downloaded attachments were saved on this device. Never fails to its
/// callers: errors are logged and become "nothing recorded" or "none".
class DownloadedAttachmentRepository {
public:
    virtual ~DownloadedAttachmentRepository() = default;

    /// Inserts or replaces the attachment's record.
    [[nodiscard]] virtual QCoro::Task<> recordDownload(QString attachmentId, Instant downloadedAt,
                                                       QString filePath) = 0;
    /// The saved path while the file still exists; a record whose file is gone
    /// is forgotten.
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>>
    findExistingDownloadPath(QString attachmentId) = 0;
    /// Forgets every record (the files the user saved stay).
    [[nodiscard]] virtual QCoro::Task<> clearAll() = 0;
};

} // namespace tavrin
