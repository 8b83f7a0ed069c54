/*
 * Saves, copies or prepares for editing one attachment file, tracks where its saved copy lies, and
 * remembers image preview sizes. The three actions share one state: an action raises its own busy
 * flag, waits, then reads the state again and changes only its own fields, because another action
 * may have moved on meanwhile. Alive tokens taken before the first wait tell a resumed coroutine
 * whether its notifier still exists. The providers at the end join this to the download queue:
 * when an attachment leaves the queue its saved path is looked up again, and the download
 * control's state combines the queue entry with that path.
 */
#include "features/chat/domain/attachment_actions.h"

#include "base_repositories/local_persistence/file_cache_keys.h"
#include "base_repositories/local_persistence/file_cache_providers.h"
#include "base_repositories/local_persistence/get_cached_file_use_case.h"
#include "core/logging/dev_log.h"
#include "core/time/clock.h"
#include "features/chat/domain/attachment_download_providers.h"
#include "features/chat/domain/attachment_download_queue.h"
#include "features/chat/domain/chat_repositories.h"
#include "features/chat/domain/downloaded_attachment_repository.h"
#include "features/chat/domain/media_gallery_logging.h"
#include "shared/images/file_content_base_url_provider.h"
#include "utils/files/clipboard_image_util.h"
#include "utils/files/save_file_util.h"
#include "utils/text/text_helpers.h"

#include <QFileInfo>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

constexpr QStringView kAttachmentActionsComponent = u"AttachmentActions";

namespace {

// Takes its arguments by value so that they live in the coroutine's own frame, and the saver stays
// alive, until the write has ended.
QCoro::Task<SaveFileResult> saveAttachmentBytes(std::shared_ptr<const SaveFileUtil> saver,
                                                QByteArray bytes, QString extension,
                                                QString identifier)
{
    auto save = saver->saveBytes(std::move(bytes), std::move(extension), std::move(identifier));
    SaveFileResult saved = co_await std::move(save);
    co_return saved;
}

} // namespace

AttachmentSaveRoutine saveAttachmentWith(std::shared_ptr<const SaveFileUtil> saver,
                                         QString extension, QString identifier)
{
    // The lambda is not itself a coroutine: it passes copies of its captures to one. The routine
    // may therefore be destroyed while its task is still pending, and it can be called more than
    // once, since only the bytes are moved.
    return [saver = std::move(saver), extension = std::move(extension),
            identifier = std::move(identifier)](QByteArray bytes) {
        return saveAttachmentBytes(saver, std::move(bytes), extension, identifier);
    };
}

AttachmentActionNotifier::AttachmentActionNotifier(
    std::shared_ptr<AttachmentRepository> attachments,
    std::shared_ptr<GetCachedFileUseCase> cachedFiles,
    std::shared_ptr<const ClipboardImageUtil> clipboard, QString fileUrl, QString contentBaseUrl)
    : StateNotifier(AttachmentActionState{})
    , m_attachments(std::move(attachments))
    , m_cachedFiles(std::move(cachedFiles))
    , m_clipboard(std::move(clipboard))
    , m_fileUrl(std::move(fileUrl))
    , m_contentBaseUrl(std::move(contentBaseUrl))
{
}

AttachmentActionNotifier::~AttachmentActionNotifier() = default;

QCoro::Task<std::optional<QString>> AttachmentActionNotifier::saveToDisk(AttachmentSaveRoutine save)
{
    // A second call during a save leaves the state alone and answers none, just as a failed save
    // does.
    if (state().isSaving)
        co_return std::nullopt;
    // Taken before the first wait; once resumed, the notifier may be gone, and members may be
    // touched only after asking this token.
    const AliveToken actionsAlive = m_alive.token();
    AttachmentActionState saving = state();
    saving.isSaving = true;
    saving.downloadError.reset();
    saving.saveFailure.reset();
    setState(std::move(saving));

    // This local reference keeps the repository alive through the download even if the notifier is
    // disposed.
    const std::shared_ptr<AttachmentRepository> attachments = m_attachments;
    auto download = attachments->downloadFileBytes(m_fileUrl);
    Result<QByteArray> bytes = co_await std::move(download);
    if (const Failure *failure = bytes.failure()) {
        devLog(lcChatAttachmentActions(), kAttachmentActionsComponent,
               QStringLiteral("Save-to-disk download failed"));
        // Only the state update depends on the notifier; the log line and the empty answer do not.
        if (actionsAlive) {
            AttachmentActionState failed = state();
            failed.isSaving = false;
            failed.downloadError = failure->message;
            setState(std::move(failed));
        }
        co_return std::nullopt;
    }
    // The write goes ahead even when the notifier has gone during the download, so a requested
    // save still reaches the disk. It needs only the parameter and the bytes, both held by this
    // coroutine.
    auto written = save(bytes.takeData());
    const SaveFileResult saved = co_await std::move(written);
    if (actionsAlive) {
        AttachmentActionState done = state();
        done.isSaving = false;
        // A path means success and leaves no failure; without one, the reason given by the save
        // routine is kept.
        done.saveFailure = saved.path ? std::nullopt : saved.failure;
        setState(std::move(done));
    }
    std::optional<QString> path = saved.path;
    co_return path;
}

QCoro::Task<> AttachmentActionNotifier::copyImageToClipboard()
{
    if (state().isCopying)
        co_return;
    const AliveToken actionsAlive = m_alive.token();
    AttachmentActionState copying = state();
    copying.isCopying = true;
    // Lowered at the start, so an earlier success is not taken for the result of this copy.
    copying.copySucceeded = false;
    copying.copyError.reset();
    setState(std::move(copying));

    const std::shared_ptr<AttachmentRepository> attachments = m_attachments;
    const std::shared_ptr<const ClipboardImageUtil> clipboard = m_clipboard;
    auto download = attachments->downloadFileBytes(m_fileUrl);
    Result<QByteArray> bytes = co_await std::move(download);
    // Unlike a save, a copy stops here once the notifier is gone, so the clipboard is not
    // overwritten.
    if (!actionsAlive)
        co_return;
    // Collects the failure of either step, download or clipboard write. Success is judged by its
    // absence, not its text, so a failure with an empty message still counts.
    std::optional<QString> error;
    if (const Failure *failure = bytes.failure()) {
        error = failure->message;
    } else {
        auto write = clipboard->writeImage(bytes.takeData());
        const VoidResult written = co_await std::move(write);
        if (!actionsAlive)
            co_return;
        if (const Failure *writeFailure = written.failure())
            error = writeFailure->message;
    }
    AttachmentActionState done = state();
    done.isCopying = false;
    done.copySucceeded = !error.has_value();
    done.copyError = error;
    setState(std::move(done));
}

QCoro::Task<std::optional<AttachmentEditSource>> AttachmentActionNotifier::resolveEditSource()
{
    if (state().isPreparingEdit)
        co_return std::nullopt;
    const AliveToken actionsAlive = m_alive.token();
    AttachmentActionState preparing = state();
    preparing.isPreparingEdit = true;
    preparing.editError.reset();
    setState(std::move(preparing));

    const std::shared_ptr<GetCachedFileUseCase> cachedFiles = m_cachedFiles;
    // The file address is completed with the content base URL first; the lookup then answers with
    // a local path that the editor can open.
    auto lookup = cachedFiles->call(resolveFullFileUrl(m_fileUrl, m_contentBaseUrl));
    const Result<QString> file = co_await std::move(lookup);
    if (!actionsAlive)
        co_return std::nullopt;
    // No wait follows this copy, so all the exits below publish it with the busy flag already
    // lowered.
    AttachmentActionState done = state();
    done.isPreparingEdit = false;
    if (const Failure *failure = file.failure()) {
        done.editError = failure->message;
        setState(std::move(done));
        co_return std::nullopt;
    }
    const QFileInfo info(*file.data());
    // A successful lookup is not enough: a missing path or a directory also fails here.
    if (!info.isFile()) {
        devLog(lcChatAttachmentActions(), kAttachmentActionsComponent,
               QStringLiteral("Edit source resolve failed"));
        // There is no message to show, but the optional holds a value, and that marks the failure.
        done.editError = QString();
        setState(std::move(done));
        co_return std::nullopt;
    }
    setState(std::move(done));
    co_return AttachmentEditSource{info.absoluteFilePath(), info.size()};
}

// Clears only the error. Busy flags stay, so a running action is not disturbed.
void AttachmentActionNotifier::acknowledgeEditFailure()
{
    AttachmentActionState next = state();
    next.editError.reset();
    setState(std::move(next));
}

// Clears both ways a save can fail, the download and the write, as one acknowledgement.
void AttachmentActionNotifier::acknowledgeDownloadFailure()
{
    AttachmentActionState next = state();
    next.downloadError.reset();
    next.saveFailure.reset();
    setState(std::move(next));
}

void AttachmentActionNotifier::acknowledgeCopyResult()
{
    AttachmentActionState next = state();
    next.copySucceeded = false;
    next.copyError.reset();
    setState(std::move(next));
}

// The path starts as none and is filled in when the first lookup ends, so none can also mean not
// looked up yet. The lookup starts in the body, after the token source and the task member are
// constructed.
SavedAttachmentPathNotifier::SavedAttachmentPathNotifier(
    std::shared_ptr<DownloadedAttachmentRepository> downloaded, QString attachmentId, Clock &clock)
    : StateNotifier(std::nullopt)
    , m_downloaded(std::move(downloaded))
    , m_attachmentId(std::move(attachmentId))
    , m_clock(&clock)
{
    startRefresh();
}

void SavedAttachmentPathNotifier::startRefresh()
{
    m_refreshing = refresh();
}

QCoro::Task<> SavedAttachmentPathNotifier::refresh()
{
    const AliveToken pathAlive = m_alive.token();
    const std::shared_ptr<DownloadedAttachmentRepository> downloaded = m_downloaded;
    auto lookup = downloaded->findExistingDownloadPath(m_attachmentId);
    std::optional<QString> path = co_await std::move(lookup);
    // A lookup that finds nothing is stored too; this is how the path of a vanished file
    // disappears from the state.
    if (pathAlive)
        setState(std::move(path));
}

QCoro::Task<> SavedAttachmentPathNotifier::revalidateSavedPath()
{
    // With no known path there is nothing to disprove, so the lookup is skipped.
    if (!state())
        co_return;
    auto again = refresh();
    co_await std::move(again);
}

void SavedAttachmentPathNotifier::recordSaved(QString path)
{
    // The state gets a copy first, because the next statement moves the path away. Listeners thus
    // see it before the record is written.
    setState(path);
    // The record is written on the database's worker; nobody waits for it.
    m_refreshing = m_downloaded->recordDownload(m_attachmentId, m_clock->now(), std::move(path));
}

namespace {

// Both reading and recording go through this key, so addresses differing only in their query share
// one size. An address without a canonical form is its own key.
QString imagePreviewMemoKey(const QString &url)
{
    const std::optional<QString> canonical = canonicalCacheUrl(url);
    return canonical ? *canonical : url;
}

} // namespace

std::optional<QSizeF> ImagePreviewSizeMemo::sizeFor(const QString &url) const
{
    const auto found = m_sizes.constFind(imagePreviewMemoKey(url));
    if (found == m_sizes.constEnd())
        return std::nullopt;
    return *found;
}

void ImagePreviewSizeMemo::record(QSizeF size, const QString &url)
{
    // The finite checks are needed beside the minimum: NaN and infinity are not less than 1.0 and
    // could slip through. For example, 640 by 0.5 is dropped and 1 by 1 is kept. A later size for
    // the same key replaces the earlier one.
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) ||
        std::min(size.width(), size.height()) < 1.0)
        return;
    m_sizes.insert(imagePreviewMemoKey(url), size);
}

const Provider<std::shared_ptr<const ClipboardImageUtil>> attachmentClipboardProvider{
    [](Ref &) { return std::make_shared<const ClipboardImageUtil>(); }};

const NotifierProvider<AttachmentActionNotifier>::family<QString> attachmentActionProvider{
    [](Ref &ref, const QString &fileUrl) {
        return std::make_unique<AttachmentActionNotifier>(
            ref.watch(attachmentRepositoryProvider), ref.watch(getCachedFileUseCaseProvider),
            ref.watch(attachmentClipboardProvider), fileUrl, ref.watch(fileContentBaseUrlProvider));
    },
    kAutoDispose};

const NotifierProvider<SavedAttachmentPathNotifier>::family<QString> savedAttachmentPathProvider{
    [](Ref &ref, const QString &attachmentId) {
        auto notifier = std::make_unique<SavedAttachmentPathNotifier>(
            ref.watch(downloadedAttachmentRepositoryProvider), attachmentId, ref.clock());
        // Ownership leaves with the return value, so the listener holds a plain pointer.
        SavedAttachmentPathNotifier *raw = notifier.get();
        // Leaving the queue (finished, failed, abandoned, dropped) may have
        // changed the saved copy; a pause keeps the entry and changes nothing.
        auto inQueue = std::make_shared<bool>(false);
        // Selecting a yes or no keeps progress steps out of the listener. The immediate first call
        // only notes where things stand: starting queued gives true and no refresh, and a later
        // false then triggers one. Starting outside the queue triggers none, as the constructor
        // already looked.
        ref.listen(
            attachmentDownloadQueueProvider.select(
                [attachmentId](const AttachmentDownloadQueueState &s) {
                    return s.progressOf(attachmentId).has_value();
                }),
            [raw, inQueue](bool now) {
                // Compares with the previous value, so it must come before the overwrite.
                const bool left = *inQueue && !now;
                *inQueue = now;
                if (left)
                    raw->startRefresh();
            },
            FireImmediately::Yes);
        return notifier;
    },
    kAutoDispose};

const Provider<FileDownloadState>::family<QString> fileDownloadProvider{
    [](Ref &ref, const QString &attachmentId) {
        const std::optional<AttachmentDownloadProgress> entry =
            ref.watch(attachmentDownloadQueueProvider.select(
                [attachmentId](const AttachmentDownloadQueueState &s) {
                    return s.progressOf(attachmentId);
                }));
        FileDownloadState out;
        // Outside the queue, progress stays empty and paused stays false.
        if (entry) {
            out.progress = entry->fraction;
            out.paused = entry->paused;
        }
        out.savedPath = ref.watch(savedAttachmentPathProvider(attachmentId));
        return out;
    },
    kAutoDispose};

// Not disposed automatically, unlike the per-attachment providers, so sizes outlast the previews
// that recorded them.
const Provider<std::shared_ptr<ImagePreviewSizeMemo>> imagePreviewSizeMemoProvider{
    [](Ref &) { return std::make_shared<ImagePreviewSizeMemo>(); }};

} // namespace tavrin
