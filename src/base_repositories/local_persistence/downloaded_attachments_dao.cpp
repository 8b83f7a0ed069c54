/*
 * Stores and reads rows of the downloaded_attachments table through m_db. The SQL runs through
 * shared helpers; upsert waits for its statement and logs only after success, while the other
 * methods hand the helper's task straight back to the caller. Both queries share one row reader,
 * so their column lists must stay in step with it.
 */
#include "base_repositories/local_persistence/downloaded_attachments_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kDownloadedAttachmentsDao = u"DownloadedAttachmentsDao";

// Reads columns by position: 0 is the id, 1 the path, 2 the time. A SELECT that uses this reader
// must name them in that order.
DownloadedAttachmentRow readDownloadedAttachment(const SqlRow &row)
{
    return DownloadedAttachmentRow{row.text(0), row.text(1), row.instant(2)};
}

} // namespace

QCoro::Task<VoidResult> DownloadedAttachmentsDao::upsert(QString attachmentId, QString filePath,
                                                         Instant downloadedAt)
{
    // attachmentId is copied into the arguments, not moved, because the log line after the wait
    // still reads it.
    std::vector<SqlValue> args{attachmentId, filePath, sqlValue(downloadedAt)};
    auto doneTask =
        executeChange(m_db,
                      u"INSERT INTO downloaded_attachments (attachment_id, file_path, "
                      u"downloaded_at) VALUES (?, ?, ?) "
                      "ON CONFLICT (attachment_id) DO UPDATE SET file_path = excluded.file_path, "
                      "downloaded_at = excluded.downloaded_at;"_s,
                      std::move(args));
    auto done = co_await std::move(doneTask);
    if (const Failure *f = done.failure())
        co_return *f;
    daoLog(kDownloadedAttachmentsDao, u"upsert attachmentId="_s + attachmentId);
    co_return VoidResult::success();
}

QCoro::Task<Result<std::optional<DownloadedAttachmentRow>>>
DownloadedAttachmentsDao::findByAttachmentId(QString attachmentId)
{
    return selectFirst<DownloadedAttachmentRow>(
        m_db,
        u"SELECT attachment_id, file_path, downloaded_at FROM downloaded_attachments WHERE attachment_id = ?;"_s,
        {std::move(attachmentId)}, readDownloadedAttachment);
}

QCoro::Task<Result<int>> DownloadedAttachmentsDao::deleteByAttachmentId(QString attachmentId)
{
    // Logged before the statement runs, so this line doesn't show that a row was deleted.
    daoLog(kDownloadedAttachmentsDao, u"delete attachmentId="_s + attachmentId);
    return executeChange(m_db, u"DELETE FROM downloaded_attachments WHERE attachment_id = ?;"_s,
                         {std::move(attachmentId)});
}

QCoro::Task<Result<std::vector<DownloadedAttachmentRow>>> DownloadedAttachmentsDao::getAll()
{
    // There is no ORDER BY, so callers can't rely on the order of the rows.
    return selectRows<DownloadedAttachmentRow>(
        m_db, u"SELECT attachment_id, file_path, downloaded_at FROM downloaded_attachments;"_s, {},
        readDownloadedAttachment);
}

QCoro::Task<Result<int>> DownloadedAttachmentsDao::deleteAll()
{
    return executeChange(m_db, u"DELETE FROM downloaded_attachments;"_s, {});
}

} // namespace tavrin
