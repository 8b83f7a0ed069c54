/*
 * Keeps a database row for each downloaded attachment in step with the file on disk. Recording
 * writes a row; a lookup trusts it only while its file exists, drops it otherwise, and may switch
 * it to a public copy of the file before answering. Clearing removes the app's own files first and
 * the rows after them. Database and file errors are logged here and not passed on, so callers see
 * a path, no path or a finished task.
 */
#include "features/chat/data/downloaded_attachment_repository_impl.h"

#include "base_repositories/local_persistence/downloaded_attachments_dao.h"
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "features/chat/data/attachment_download_logging.h"
#include "utils/files/save_file_util.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kDownloadedComponent = u"DownloadedAttachmentRepository"_s;

void downloadedLog(const QString &text)
{
    devWarn(lcChatDownload(), kDownloadedComponent, u"[DownloadedAttachmentRepository] "_s + text);
}

// A file that is already gone counts as deleted. A failed removal is only logged, so callers carry
// on with their next step either way.
void deleteDownloadedFileQuietly(const QString &path)
{
    QFile file(path);
    if (file.exists() && !file.remove())
        downloadedLog(u"file delete failed ("_s + file.errorString() + u")"_s);
}

} // namespace

DownloadedAttachmentRepositoryImpl::DownloadedAttachmentRepositoryImpl(
    DownloadedAttachmentsDao &dao)
    : m_dao(dao)
{
}

QCoro::Task<> DownloadedAttachmentRepositoryImpl::recordDownload(QString attachmentId,
                                                                 Instant downloadedAt,
                                                                 QString filePath)
{
    // `filePath` can be moved because nothing below reads it, while `attachmentId` is still needed
    // for the log line.
    auto writing = m_dao.upsert(attachmentId, std::move(filePath), downloadedAt);
    const VoidResult written = co_await std::move(writing);
    if (const Failure *failure = written.failure())
        downloadedLog(u"record failed for "_s + attachmentId + u": "_s + failureLogText(*failure));
}

QCoro::Task<std::optional<QString>>
DownloadedAttachmentRepositoryImpl::findExistingDownloadPath(QString attachmentId)
{
    auto reading = m_dao.findByAttachmentId(attachmentId);
    const auto row = co_await std::move(reading);
    if (const Failure *failure = row.failure()) {
        downloadedLog(u"lookup failed for "_s + attachmentId + u": "_s + failureLogText(*failure));
        co_return std::nullopt;
    }
    // Two layers: `data()` points at the query's result, which is itself an optional. An empty one
    // means no row for this id, which is not a failure and is not logged.
    if (!*row.data())
        co_return std::nullopt;
    const DownloadedAttachmentRow found = **row.data();
    if (!QFileInfo::exists(found.filePath)) {
        // Moved or deleted by the user: the message offers the download again.
        auto forgetting = m_dao.deleteByAttachmentId(attachmentId);
        const auto forgotten = co_await std::move(forgetting);
        if (const Failure *failure = forgotten.failure())
            downloadedLog(u"lookup failed for "_s + attachmentId + u": "_s +
                          failureLogText(*failure));
        co_return std::nullopt;
    }
    // The original `downloadedAt` goes along, so switching to the public copy does not make the
    // download look newer.
    auto adopting = adoptPublicTwin(attachmentId, found.downloadedAt, found.filePath);
    co_return co_await std::move(adopting);
}

// Answers a usable path in every case: the twin once the row names it, else the `path` it was
// given.
QCoro::Task<QString> DownloadedAttachmentRepositoryImpl::adoptPublicTwin(QString attachmentId,
                                                                         Instant downloadedAt,
                                                                         QString path)
{
    const std::optional<QString> twin = SaveFileUtil::publicTwinOf(path);
    if (!twin || !QFileInfo::exists(*twin))
        co_return path;
    // The row is switched before the old file is deleted. If this write fails, the row still names
    // `path` and that file is still there; the other order could leave a row naming a deleted
    // file.
    auto writing = m_dao.upsert(attachmentId, *twin, downloadedAt);
    const VoidResult written = co_await std::move(writing);
    if (const Failure *failure = written.failure()) {
        downloadedLog(u"move failed for "_s + attachmentId + u": "_s + failureLogText(*failure));
        co_return path;
    }
    deleteDownloadedFileQuietly(path);
    devLog(lcChatDownload(), kDownloadedComponent,
           u"[DownloadedAttachmentRepository] "_s + attachmentId + u" moved to its public copy"_s);
    co_return *twin;
}

QCoro::Task<> DownloadedAttachmentRepositoryImpl::clearAll()
{
    // The rows are the source of the file paths, so they are read before `deleteAll`. If the read
    // fails, neither files nor rows are touched.
    auto reading = m_dao.getAll();
    const auto rows = co_await std::move(reading);
    if (const Failure *failure = rows.failure()) {
        downloadedLog(u"clearAll failed: "_s + failureLogText(*failure));
        co_return;
    }
    for (const DownloadedAttachmentRow &row : *rows.data()) {
        // Files in the user's own folders are theirs; only app-private copies go.
        if (SaveFileUtil::isAppPrivatePath(row.filePath))
            deleteDownloadedFileQuietly(row.filePath);
    }
    auto clearing = m_dao.deleteAll();
    const auto cleared = co_await std::move(clearing);
    if (const Failure *failure = cleared.failure())
        downloadedLog(u"clearAll failed: "_s + failureLogText(*failure));
}

} // namespace tavrin
