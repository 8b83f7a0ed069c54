#pragma once

#include "core/async/alive_guard.h"
#include "core/state/state_notifier.h"
#include "features/memories/domain/core_memory_repository.h"
#include "features/memories/domain/create_core_memory_state.h"
#include "shared/files/file_source.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class AttachmentUploadNotifier;
struct AttachmentUploadState;
class Clock;

/// Why a release time was refused.
enum class CoreMemoryScheduleProblem : quint8 { none, inThePast };

/// The editor of one memory or announcement: turns what the user wrote and
/// chose into one request for the service. New files upload at once through
/// the editor's own upload list, whose changes the composition hands to
/// `applyUploads`. Nothing throws; a failure lands in `error` and keeps
/// everything typed. UI thread.
class CreateCoreMemoryNotifier final : public StateNotifier<CreateCoreMemoryState> {
public:
    struct Options {
        std::shared_ptr<CoreMemoryRepository> repository;
        /// The editor's upload list; must outlive the notifier.
        AttachmentUploadNotifier *uploads = nullptr;
        /// The signed-in user: "Only Me" is this member alone.
        QString authorId;
        Clock *clock = nullptr;
        /// Runs after every successful submission (the lists reload).
        std::function<void()> onSubmitted;
    };

    explicit CreateCoreMemoryNotifier(Options options);
    ~CreateCoreMemoryNotifier() override;

    void updateDraft(QString content, bool hasContent, QString title);
    void setTagIds(QStringList ids);
    /// Another kind resets force read; the same kind changes nothing.
    void setType(CoreMemoryType type);
    /// Remembers the current values as the edited item's.
    void lockBaseline();
    /// Loads an item for editing; its audience as stored when no choice says it.
    void hydrateFromExisting(const CoreMemory &item);
    [[nodiscard]] const std::optional<QString> &editingId() const { return m_editingId; }

    /// Creates, or updates the edited item; needs `canRecord`.
    [[nodiscard]] QCoro::Task<> record();
    [[nodiscard]] QCoro::Task<> saveDraft();
    /// Sends the edited draft now, without a release time; needs `canSendNow`.
    [[nodiscard]] QCoro::Task<> sendNow();

    /// None clears the release time; a moment before now is refused and
    /// changes nothing.
    CoreMemoryScheduleProblem setScheduledAt(std::optional<Instant> at);
    /// Any choice, even the one shown, replaces an audience kept as stored.
    void setAudience(CoreMemoryAudiencePick pick);
    /// Only while the choice is Custom.
    void setAudienceUserIds(QStringList ids);
    /// Only while the choice is Department.
    void setAudienceDepartmentIds(QStringList ids);
    void toggleForceToRead();
    void clearError();

    /// Adds a picked file under its own name (never the folders before it)
    /// and uploads it; completes when that upload has ended.
    [[nodiscard]] QCoro::Task<> addAttachment(QString name, QString path, qint64 size,
                                              FileSource source);
    [[nodiscard]] QCoro::Task<> retryUpload(QString localId);
    /// Takes the id by value: callers pass ids out of states that this replaces.
    void removeAttachment(QString localId);
    void clearImageAttachments();

    /// The editor's upload list changed.
    void applyUploads(const AttachmentUploadState &uploads);

private:
    [[nodiscard]] QCoro::Task<> submit(CoreMemorySubmitKind kind);

    std::shared_ptr<CoreMemoryRepository> m_repository;
    AttachmentUploadNotifier *m_uploads;
    QString m_authorId;
    Clock &m_clock;
    std::function<void()> m_onSubmitted;
    std::optional<QString> m_editingId;
    /// The edited item's files, which were never uploaded here.
    QList<UploadedFile> m_existing;
    /// The files added here, as the upload list last showed them.
    QList<UploadedFile> m_added;
    int m_seenFailures = 0;
    AliveGuard m_alive;
};

} // namespace tavrin
