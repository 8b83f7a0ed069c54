/*
 * Carries each added or restored file of the report editor from a local path to an uploaded
 * attachment. A file enters the notifier's list as Pending, becomes Uploading, and ends with the
 * service's answer applied or as Failed; the sheet's pictures and files are drawn from that list.
 * Coroutines find a file by its id instead of keeping a pointer into the list, and test a QPointer
 * to the editor after a wait before they touch its members. Additions, removals and finished
 * uploads are passed on to the draft store.
 */
#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/chat/presentation/composer/composer_temp_files.h"
#include "features/chat/presentation/report/report_providers.h"
#include "features/chat/presentation/report_page/report_page_logging.h"
#include "features/chat/presentation/report_page/sub_report_side_sheet.h"
#include "features/uploads/domain/upload_providers.h"
#include "l10n/app_localizations.h"
#include "shared/feedback/app_toast.h"
#include "shared/rich_text/composer_side_sheet.h"
#include "utils/files/clipboard_image_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

// The report editor's files: picked, pasted or dropped files upload the
// moment they are added; a new report's list follows the conversation's
// device draft.

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Read by paste() alone and held against the whole list: nine documents and one picture already
// leave no room for another pasted picture.
constexpr int kSubReportMaxPastedFiles = 10;

AppToast::Options subReportFileErrorToast()
{
    AppToast::Options options;
    options.isError = true;
    return options;
}

/// Writes a pasted image into the program's own temporary folder (0600);
/// none when there is no such folder or the write fails.
std::optional<QString> subReportWritePastedImage(const QString &fileName, const QByteArray &bytes)
{
    const QString folder = composerTempFolder();
    if (folder.isEmpty())
        return std::nullopt;
    const QString path = QDir(folder).filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return std::nullopt;
    // Set while the file is still empty, so the mode is narrowed before the picture's bytes go in,
    // not after.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write counts as a failure, and flush() brings out an error that the buffer would
    // otherwise hold back until the file closes on return, when it could no longer be reported.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return std::nullopt;
    return path;
}

// The path field carries a disk path or an address. A file with a disk path, or with no upload
// address, is shown by its path; an attachment known only by address shows its thumbnail, or the
// upload itself when it has none.
ComposerAttachment subReportShown(const UploadedFile &file)
{
    const bool local = !file.filePath.isEmpty() || !file.uploadUrl;
    // The status is cast by number, so UploadStatus and UploadState must keep their values in
    // step.
    return ComposerAttachment{
        file.id,
        local ? file.filePath : file.thumbnailUrl.value_or(file.uploadUrl.value_or(QString())),
        file.fileName.value_or(QString()),
        file.fileSize,
        static_cast<UploadState>(file.uploadStatus),
        file.uploadProgress};
}

} // namespace

// The maximum also covers a clock that steps back: after 5000 a reading of 4990 gives 5001. Ids
// therefore never repeat within one editor, which uploadFile() and removeFile() need to find the
// right file.
QString SubReportSideSheet::newLocalId()
{
    // Milliseconds since the epoch, one apart for files of the same instant.
    m_lastLocalId = std::max(m_container.clock().now().millis(), m_lastLocalId + 1);
    return QString::number(m_lastLocalId);
}

// Lists the file and hands it to the draft store before the upload starts, so both know of it
// while the upload runs. The task ends only when the upload does, which lets uploadInOrder() take
// picks one by one.
QCoro::Task<> SubReportSideSheet::addFileAndUpload(PickedAttachment picked)
{
    const QPointer<SubReportSideSheet> self(this);
    const QString name = QFileInfo(picked.name.isEmpty() ? picked.path : picked.name).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // Without a dot the whole name serves as the extension: "Report.PDF" gives "pdf", "README"
    // gives "readme".
    const QString extension = (dot < 0 ? name : name.mid(dot + 1)).toLower();
    UploadedFile file;
    file.id = newLocalId();
    file.filePath = picked.path;
    file.fileName = name;
    file.fileSize = picked.size;
    file.mimeType = UploadedFile::getMimeTypeFromExtension(extension);
    file.source = picked.source;
    file.fileType = UploadedFile::getFileTypeFromExtension(extension);
    file.uploadStatus = UploadStatus::Pending;
    file.createdAt = m_container.clock().now();
    // The id is copied out because the entry itself is moved into the notifier before uploadFile()
    // needs it.
    const QString id = file.id;
    notifier().addFile(std::move(file));
    notifier().setIsEmpty(false);
    saveDraftFiles();
    auto uploading = uploadFile(id);
    co_await std::move(uploading);
    (void)self;
}

// Each pick is awaited before the next begins, so the files keep their order and one of them
// uploads at a time. Picks not yet begun are dropped when the editor goes away.
QCoro::Task<> SubReportSideSheet::uploadInOrder(QList<PickedAttachment> picks)
{
    const QPointer<SubReportSideSheet> self(this);
    for (PickedAttachment &pick : picks) {
        if (!self)
            co_return;
        auto adding = addFileAndUpload(std::move(pick));
        co_await std::move(adding);
    }
}

// Serves new files, retries and restored drafts alike; an id that is no longer listed ends it
// without a message.
QCoro::Task<> SubReportSideSheet::uploadFile(QString localId)
{
    const QPointer<SubReportSideSheet> self(this);
    const SubReportSideSheetState &current = state();
    const auto it = std::find_if(current.selectedFiles.cbegin(), current.selectedFiles.cend(),
                                 [&localId](const UploadedFile &f) { return f.id == localId; });
    if (it == current.selectedFiles.cend())
        co_return;
    // A copy, since the status update below goes to the very list the iterator points into.
    const UploadedFile file = *it;
    SubReportSideSheetNotifier *sheetState = &notifier();
    sheetState->updateFileStatus(localId, UploadStatus::Uploading);
    UploadFileRequest request;
    request.filePath = file.filePath;
    request.fileName = file.fileName.value_or(u"file"_s);
    request.typeOverride = FileUploadType::report;
    if (!m_args.conversationId.isEmpty())
        request.payload = QJsonObject{{u"conversation_id"_s, m_args.conversationId}};
    // Progress can arrive after the editor is gone, hence the guarded pointer and the captured
    // copy of the id.
    request.onProgress = [self, localId](double fraction) {
        if (self)
            self->notifier().updateFileProgress(localId, fraction);
    };
    // The shared pointer stays in the coroutine's frame, so the use case lives through the wait
    // whatever the container does with it.
    const std::shared_ptr<UploadFileUseCase> upload = m_container.read(uploadFileUseCaseProvider);
    auto uploading = upload->call(std::move(request));
    const Result<UploadedFile> result = co_await std::move(uploading);
    if (!self)
        co_return;
    if (const UploadedFile *uploaded = result.data()) {
        // A file removed meanwhile stays removed: the notifier drops the answer.
        self->notifier().applyFileApiResponse(localId, *uploaded);
    } else {
        const QString error = result.failure() ? result.failure()->message : QString();
        self->notifier().updateFileStatus(localId, UploadStatus::Failed, error);
        AppToast::show(AppLocalizations::of(self->m_sheet.data()).reportEditorUploadFailed(error),
                       subReportFileErrorToast());
    }
    // Runs after success and failure alike, so the list given to the draft store carries the
    // outcome.
    self->saveDraftFiles();
}

// Lists the attachments the report came with as finished uploads, so that send() and save() do not
// wait for them. The caller must have checked that m_args.initialAttachments is set, as
// afterFirstFrame() does.
void SubReportSideSheet::populateInitialAttachments()
{
    for (const Attachment &a : *m_args.initialAttachments) {
        UploadedFile file;
        // The attachment's own id, not a local one: hasChanges() and subReportEditIds() compare it
        // with the initial ids.
        file.id = a.id;
        file.fileName = a.fileName;
        file.fileSize = a.size;
        file.source = FileSource::File;
        file.fileType = a.type == AttachmentType::Image ? FileType::Image : FileType::Other;
        file.uploadStatus = UploadStatus::Completed;
        file.uploadProgress = 1.0;
        file.uploadUrl = a.fileUrl;
        file.thumbnailUrl = a.fileResizeUrl;
        file.createdAt = m_container.clock().now();
        notifier().addInitialAttachment(std::move(file));
    }
    notifier().setIsEmpty(plainText().trimmed().isEmpty() && state().selectedFiles.isEmpty());
}

// Uploads the draft's uncompleted files one after another. The loop walks its own copy, so changes
// to the list during a wait do not disturb it; a file removed meanwhile is simply not found by
// uploadFile().
QCoro::Task<> SubReportSideSheet::restoreDraftFiles()
{
    const QPointer<SubReportSideSheet> self(this);
    const QList<UploadedFile> restored = notifier().restoreDraftFiles();
    if (restored.isEmpty())
        co_return;
    notifier().setIsEmpty(plainText().trimmed().isEmpty() && state().selectedFiles.isEmpty());
    for (const UploadedFile &file : restored) {
        if (!self)
            co_return;
        if (file.uploadStatus == UploadStatus::Completed)
            continue;
        auto uploading = uploadFile(file.id);
        co_await std::move(uploading);
    }
}

// A picture becomes an attachment and the paste ends there. A failed read shows its message and
// then, like a clipboard without a picture, goes on to the editor's own paste.
QCoro::Task<> SubReportSideSheet::paste()
{
    const QPointer<SubReportSideSheet> self(this);
    const ClipboardImageUtil clipboard;
    auto reading = clipboard.readImage();
    const Result<std::optional<PastedImage>> read = co_await std::move(reading);
    if (!self || !m_sheet)
        co_return;
    const AppLocalizations &l10n = AppLocalizations::of(m_sheet.data());
    if (const Failure *failure = read.failure()) {
        AppToast::show(l10n.reportEditorPickImageFailed(failure->message),
                       subReportFileErrorToast());
    } else if (const std::optional<PastedImage> *image = read.data(); image && *image) {
        if (state().selectedFiles.size() >= kSubReportMaxPastedFiles) {
            AppToast::show(l10n.reportEditorMaxImages(), subReportFileErrorToast());
            co_return;
        }
        const PastedImageNaming naming = ClipboardImageUtil::buildPastedImageNaming(
            (*image)->extension.toLower(), m_container.clock().now());
        const std::optional<QString> path =
            subReportWritePastedImage(naming.fileName, (*image)->bytes);
        if (!path) {
            AppToast::show(l10n.reportEditorPickImageFailed(QString()), subReportFileErrorToast());
            co_return;
        }
        // From here the picture is an ordinary pick, with the same id, draft entry and upload as a
        // chosen file.
        auto adding = addFileAndUpload(PickedAttachment{
            *path, naming.displayName, (*image)->bytes.size(), FileSource::Gallery});
        co_await std::move(adding);
        co_return;
    }
    // No picture: the text goes in place of the selection.
    m_sheet->editor()->paste();
}

void SubReportSideSheet::removeFile(const QString &localId)
{
    // A running upload goes on; its answer finds the file gone.
    notifier().removeFileById(localId);
    // Comes after the removal because the flags are worked out from the shortened list: a report
    // without text turns empty when its last file goes.
    publishFlags(false);
    saveDraftFiles();
}

void SubReportSideSheet::clearImages()
{
    notifier().removeImageFiles();
    publishFlags(false);
    saveDraftFiles();
}

// Both lists are passed on even when empty, so that the display is cleared when its last file
// goes.
void SubReportSideSheet::renderFiles()
{
    QList<ComposerAttachment> images;
    QList<ComposerAttachment> files;
    for (const UploadedFile &file : state().selectedFiles)
        (file.fileType == FileType::Image ? images : files).append(subReportShown(file));
    m_sheet->setImages(images);
    m_sheet->setFiles(files);
}

} // namespace tavrin
