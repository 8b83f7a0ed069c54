#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"
#include "features/meeting_minutes/domain/transcript_draft_repository.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tavrin {

/// The folder that holds every meeting recording: "meeting_recordings" under
/// `appDataFolder`, made with its parents and kept owner-only (0700). Empty
/// when it cannot be made.
[[nodiscard]] QString makeLiveRecordingDirectory(const QString &appDataFolder);

/// Gives the recordings folder, made when missing; empty when it cannot be.
using LiveRecordingDirectory = std::function<QCoro::Task<QString>()>;
/// Under the per-user application-data folder (tests give their own).
extern const Provider<LiveRecordingDirectory> liveRecordingDirectoryProvider;

/// Offers a recording's draft again once per run: the newest restorable
/// draft of the signed-in user becomes the state until the view consumes it.
/// Before the offer every recording left in the folder gets a consistent
/// header; a draft whose audio is gone is offered as text alone.
class TranscriptDraftRestoreNotifier final : public StateNotifier<std::optional<TranscriptDraft>> {
public:
    explicit TranscriptDraftRestoreNotifier(Ref ref);

    /// Looks for a draft to offer, unless this run already looked.
    QCoro::Task<> maybeRestore();
    /// Looks again although this run already offered one.
    QCoro::Task<> reoffer();
    void consumeRestore();

    /// The once-per-run flag outlives session containers; tests start a run.
    static void resetRunForTests();

private:
    QCoro::Task<std::optional<TranscriptDraft>> withVerifiedAudio(TranscriptDraft draft);

    Ref m_ref;
    AliveGuard m_alive;
};

extern const NotifierProvider<TranscriptDraftRestoreNotifier> transcriptDraftRestoreProvider;

} // namespace tavrin
