#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "features/uploads/domain/upload_file_use_case.h"
#include "features/uploads/domain/uploaded_file.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class Clock;

/// The latest upload failure of a list; `seq` tells two equal messages apart.
struct AttachmentUploadFailure {
    QString code;
    int seq = 0;
    bool operator==(const AttachmentUploadFailure &) const = default;
};

struct AttachmentUploadState {
    /// In the order they were added.
    QList<UploadedFile> files;
    /// Local id → the service's upload id, once that file's upload completed.
    QHash<QString, QString> uploadedIds;
    std::optional<AttachmentUploadFailure> lastFailure;
    /// Local ids locked for spotlight-only viewing.
    QSet<QString> lockedFileIds;

    bool operator==(const AttachmentUploadState &) const = default;

    [[nodiscard]] bool hasImage() const;
    [[nodiscard]] bool hasFile() const;
    [[nodiscard]] QList<UploadedFile> imageFiles() const;
    [[nodiscard]] QList<UploadedFile> completedFiles() const;
    [[nodiscard]] QList<UploadedFile> pendingFiles() const;
    [[nodiscard]] QList<UploadedFile> failedFiles() const;
    /// In list order, not completion order.
    [[nodiscard]] QStringList completedUploadIds() const;
    [[nodiscard]] QStringList spotlightUploadIds() const;
    [[nodiscard]] int remainingSlotsFor(int maximum) const;
    [[nodiscard]] bool isLocked(const QString &localId) const
    {
        return lockedFileIds.contains(localId);
    }
};

enum class StickerAttachRejection : quint8 { unreadable, noSlots, tooLarge };

struct StickerRejected {
    QString displayName;
    StickerAttachRejection reason;
};

/// Which composer surface ("chat_input", "comment_task"...) and which conversation or record.
struct AttachmentListKey {
    QString scope;
    QString slug;
    bool operator==(const AttachmentListKey &) const = default;
};
[[nodiscard]] size_t qHash(const AttachmentListKey &key, size_t seed = 0);

/// The files one composer prepares, each uploaded as soon as it is added, so
/// that only upload ids travel when the user sends. Failures never throw: the
/// file is marked failed and `lastFailure` renewed. Results of uploads whose
/// file was removed, or that end after the notifier, change nothing. UI thread.
class AttachmentUploadNotifier final : public StateNotifier<AttachmentUploadState> {
public:
    using UploadFunction = std::function<QCoro::Task<Result<UploadedFile>>(UploadFileRequest)>;

    /// `clock` must outlive the notifier; it dates the local ids.
    AttachmentUploadNotifier(UploadFunction upload, Clock &clock);
    ~AttachmentUploadNotifier() override;

    /// Completes when that file's upload has ended, either way.
    [[nodiscard]] QCoro::Task<> addFileAndUpload(QString fileName, QString filePath, qint64 size,
                                                 FileSource source, FileUploadType type,
                                                 std::optional<QJsonObject> payload = std::nullopt);
    /// A failed file again, under the same local id; others are ignored.
    [[nodiscard]] QCoro::Task<> retryUpload(QString localId, FileUploadType type,
                                            std::optional<QJsonObject> payload = std::nullopt);
    /// A bundled sticker copied to a temporary file and added as an image,
    /// unless no slot is free or `tooLarge` says its size is too much; then the
    /// copy is deleted and the rejection returned.
    [[nodiscard]] QCoro::Task<std::optional<StickerRejected>>
    addStickerAndUpload(QString assetPath, QString stickerId, std::function<bool(qint64)> tooLarge,
                        int maxFiles, std::optional<QJsonObject> payload, FileUploadType type);

    // Both take the id by value: callers pass ids out of states that these replace.
    void removeFile(QString localId);
    void removeImages();
    void toggleSpotlightLock(QString localId);
    void clear();

private:
    QCoro::Task<> uploadOne(QString localId, FileUploadType type,
                            std::optional<QJsonObject> payload);
    void failFile(const QString &localId, const QString &message);
    void updateFile(const QString &localId, const UploadedFileChanges &changes);
    [[nodiscard]] const UploadedFile *fileById(const QString &localId) const;

    UploadFunction m_upload;
    Clock &m_clock;
    int m_nextId = 0;
    int m_failureCount = 0;
    AliveGuard m_alive;
};

extern const NotifierProviderFamily<AttachmentUploadNotifier, AttachmentListKey>
    attachmentUploadNotifierProvider;

} // namespace tavrin
