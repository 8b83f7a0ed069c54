#pragma once

#include "features/chat/domain/downloaded_attachment_repository.h"

namespace tavrin {

class DownloadedAttachmentsDao;

/// The saved paths of downloaded attachments in the local database.
class DownloadedAttachmentRepositoryImpl final : public DownloadedAttachmentRepository {
public:
    /// `dao` must outlive the repository (the process's database).
    explicit DownloadedAttachmentRepositoryImpl(DownloadedAttachmentsDao &dao);

    [[nodiscard]] QCoro::Task<> recordDownload(QString attachmentId, Instant downloadedAt,
                                               QString filePath) override;
    /// On a mobile layout a public copy of the file is adopted; desktop paths have none.
    [[nodiscard]] QCoro::Task<std::optional<QString>>
    findExistingDownloadPath(QString attachmentId) override;
    [[nodiscard]] QCoro::Task<> clearAll() override;

private:
    [[nodiscard]] QCoro::Task<QString> adoptPublicTwin(QString attachmentId, Instant downloadedAt,
                                                       QString path);

    DownloadedAttachmentsDao &m_dao;
};

} // namespace tavrin
