#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "features/meeting_minutes/domain/meeting_note.h"

#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

struct MeetingNoteEditorState {
    bool isLoading = true;
    bool isSavingDraft = false;
    bool isSubmitting = false;
    /// The last failed load or save, until cleared.
    std::optional<QString> error;
    /// The note loaded from the service; none when the load failed.
    std::optional<QString> initialContent;
    /// The load has finished, well or not.
    bool loaded = false;
    /// The status of the last successful save, until the next save starts.
    std::optional<MeetingNoteStatus> savedStatus;

    bool operator==(const MeetingNoteEditorState &) const = default;
};

/// The signed-in user's own key note of one minute: loads it when created,
/// saves it as a draft or submits it. One save at a time, none while loading.
class MeetingNoteEditorNotifier final : public StateNotifier<MeetingNoteEditorState> {
public:
    MeetingNoteEditorNotifier(std::shared_ptr<MeetingNoteRepository> repository, QString minuteId);
    ~MeetingNoteEditorNotifier() override;

    QCoro::Task<> load();
    QCoro::Task<> saveDraft(QString text);
    QCoro::Task<> submit(QString text);
    void clearError();

private:
    QCoro::Task<> save(QString text, MeetingNoteStatus status);

    std::shared_ptr<MeetingNoteRepository> m_repository;
    QString m_minuteId;
    AliveGuard m_alive;
};

/// By minute id; dropped with the editor that watches it.
extern const NotifierProviderFamily<MeetingNoteEditorNotifier, QString> meetingNoteEditorProvider;

} // namespace tavrin
