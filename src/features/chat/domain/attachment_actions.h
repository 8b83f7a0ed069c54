#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "utils/files/save_file_util.h"

#include <QByteArray>
#include <QHash>
#include <QSizeF>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class AttachmentRepository;
class ClipboardImageUtil;
class DownloadedAttachmentRepository;
class GetCachedFileUseCase;

struct AttachmentActionState {
    bool isSaving = false;
    bool isCopying = false;
    bool copySucceeded = false;
    bool isPreparingEdit = false;
    std::optional<QString> copyError;
    std::optional<QString> downloadError;
    std::optional<QString> editError;
    /// Why the last save wrote nothing (the folder refused it, the write
    /// failed); cleared with the download error.
    std::optional<SaveFileFailure> saveFailure;

    bool operator==(const AttachmentActionState &) const = default;
};

/// A local copy of an image for the image editor.
struct AttachmentEditSource {
    QString path;
    qint64 size = 0;

    bool operator==(const AttachmentEditSource &) const = default;
};

/// Takes the file's bytes and answers where they were saved, or why not.
using AttachmentSaveRoutine = std::function<QCoro::Task<SaveFileResult>(QByteArray)>;

/// The usual save routine: `saver` writes the bytes under its downloads folder
/// (its naming and collision rules) with this extension and base name.
AttachmentSaveRoutine saveAttachmentWith(std::shared_ptr<const SaveFileUtil> saver,
                                         QString extension, QString identifier);

/// Save, copy and edit of one attachment file: each action one at a time, its
/// error or success kept until acknowledged; results after disposal dropped.
class AttachmentActionNotifier final : public StateNotifier<AttachmentActionState> {
public:
    AttachmentActionNotifier(std::shared_ptr<AttachmentRepository> attachments,
                             std::shared_ptr<GetCachedFileUseCase> cachedFiles,
                             std::shared_ptr<const ClipboardImageUtil> clipboard, QString fileUrl,
                             QString contentBaseUrl);
    ~AttachmentActionNotifier() override;

    /// None while a save runs, after a failed download, or when `save` saved nothing.
    [[nodiscard]] QCoro::Task<std::optional<QString>> saveToDisk(AttachmentSaveRoutine save);
    [[nodiscard]] QCoro::Task<> copyImageToClipboard();
    [[nodiscard]] QCoro::Task<std::optional<AttachmentEditSource>> resolveEditSource();

    void acknowledgeEditFailure();
    void acknowledgeDownloadFailure();
    void acknowledgeCopyResult();

private:
    std::shared_ptr<AttachmentRepository> m_attachments;
    std::shared_ptr<GetCachedFileUseCase> m_cachedFiles;
    std::shared_ptr<const ClipboardImageUtil> m_clipboard;
    QString m_fileUrl;
    QString m_contentBaseUrl;
    AliveGuard m_alive;
};

/// The saved copy of one attachment, kept in step with the saved-file records.
class SavedAttachmentPathNotifier final : public StateNotifier<std::optional<QString>> {
public:
    SavedAttachmentPathNotifier(std::shared_ptr<DownloadedAttachmentRepository> downloaded,
                                QString attachmentId, Clock &clock);

    /// Reads the record again (a record whose file is gone is dropped there).
    [[nodiscard]] QCoro::Task<> refresh();
    /// refresh(), held by this notifier (for callers that do not wait).
    void startRefresh();
    /// After opening the saved copy's folder failed: is the file still there?
    [[nodiscard]] QCoro::Task<> revalidateSavedPath();
    void recordSaved(QString path);

private:
    std::shared_ptr<DownloadedAttachmentRepository> m_downloaded;
    QString m_attachmentId;
    Clock *m_clock;
    QCoro::Task<> m_refreshing;
    AliveGuard m_alive;
};

/// What an attachment's download control shows.
struct FileDownloadState {
    /// 0.0 to 1.0 while the attachment is in the download queue.
    std::optional<double> progress;
    std::optional<QString> savedPath;
    bool paused = false;

    bool operator==(const FileDownloadState &) const = default;
};

/// Sizes image previews were laid out at, by image address (query and fragment
/// ignored), for the session.
class ImagePreviewSizeMemo final {
public:
    [[nodiscard]] std::optional<QSizeF> sizeFor(const QString &url) const;
    /// Kept only when both sides are finite and the shorter is at least 1.
    void record(QSizeF size, const QString &url);

private:
    QHash<QString, QSizeF> m_sizes;
};

/// The clipboard the copy action writes to; the application's by default.
extern const Provider<std::shared_ptr<const ClipboardImageUtil>> attachmentClipboardProvider;
/// Keyed by the attachment's file URL.
extern const NotifierProvider<AttachmentActionNotifier>::family<QString> attachmentActionProvider;
/// Keyed by attachment id; read again whenever the attachment leaves the queue.
extern const NotifierProvider<SavedAttachmentPathNotifier>::family<QString>
    savedAttachmentPathProvider;
/// Keyed by attachment id: the queue's entry of that id and the saved path.
extern const Provider<FileDownloadState>::family<QString> fileDownloadProvider;
extern const Provider<std::shared_ptr<ImagePreviewSizeMemo>> imagePreviewSizeMemoProvider;

} // namespace tavrin
