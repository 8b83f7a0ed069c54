#pragma once

#include "base_repositories/local_persistence/dao_support.h"
#include "core/time/instant.h"
#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

#include <optional>
#include <vector>

namespace tavrin {

class AppDatabase;

struct DownloadedAttachmentRow {
    QString attachmentId;
    QString filePath;
    Instant downloadedAt;

    bool operator==(const DownloadedAttachmentRow &) const = default;
};

/// Where downloaded attachments were saved, one row per attachment id.
class DownloadedAttachmentsDao final {
public:
    explicit DownloadedAttachmentsDao(AppDatabase &db)
        : m_db(db)
    {
    }

    /// Inserts, or replaces the path and time of the attachment's row.
    [[nodiscard]] QCoro::Task<VoidResult> upsert(QString attachmentId, QString filePath,
                                                 Instant downloadedAt);
    [[nodiscard]] QCoro::Task<Result<std::optional<DownloadedAttachmentRow>>>
    findByAttachmentId(QString attachmentId);
    [[nodiscard]] QCoro::Task<Result<int>> deleteByAttachmentId(QString attachmentId);
    [[nodiscard]] QCoro::Task<Result<std::vector<DownloadedAttachmentRow>>> getAll();
    [[nodiscard]] QCoro::Task<Result<int>> deleteAll();

private:
    AppDatabase &m_db;
};

} // namespace tavrin
