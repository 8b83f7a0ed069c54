/*
 * Offers a stored recording draft at most once per process run, unless asked again, by publishing
 * it as the notifier's state. maybeRestore() claims the run, reads the draft, lets
 * withVerifiedAudio() repair and check its audio, and sets the state; consumeRestore() clears it.
 * After each wait an alive token is tested before members are used, since the notifier may be gone
 * by then.
 */
#include "features/meeting_minutes/domain/transcript_draft_restore_notifier.h"

#include "core/logging/dev_log.h"
#include "core/storage/private_files.h"
#include "features/auth/domain/session_providers.h"
#include "features/meeting_minutes/domain/logging.h"
#include "features/meeting_minutes/domain/pcm_wav_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kRestoreLogName = u"TranscriptDraftRestoreNotifier";

// Process-wide: a draft is offered at most once a run, whichever session
// container asks (sign-out and company switch make new ones).
bool g_offeredThisRun = false;

} // namespace

// Returns the folder's path, or an empty string when the folder cannot be had or restricted to its
// owner; withVerifiedAudio() then skips the repair.
QString makeLiveRecordingDirectory(const QString &appDataFolder)
{
    if (appDataFolder.isEmpty())
        return {};
    const QString folder = QDir(appDataFolder).filePath(u"meeting_recordings"_s);
    const QFileInfo existing(folder);
    // Links are tested on their own because exists() and isDir() follow them: a link to a folder
    // would pass as a folder, and a dangling one as absent.
    if (existing.isSymLink() || (existing.exists() && !existing.isDir()))
        return {};
    if (!QDir().mkpath(folder))
        return {};
    // Recordings of meetings are the user's alone, however the folder came.
    if (!QFile::setPermissions(folder, kOwnerOnlyFolder))
        return {};
    return folder;
}

const Provider<LiveRecordingDirectory> liveRecordingDirectoryProvider{
    [](Ref &) {
        return LiveRecordingDirectory([]() -> QCoro::Task<QString> {
            co_return makeLiveRecordingDirectory(
                QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        });
    },
    {.name = "liveRecordingDirectoryProvider"}};

TranscriptDraftRestoreNotifier::TranscriptDraftRestoreNotifier(Ref ref)
    : StateNotifier<std::optional<TranscriptDraft>>(std::nullopt)
    , m_ref(std::move(ref))
{
}

void TranscriptDraftRestoreNotifier::resetRunForTests()
{
    g_offeredThisRun = false;
}

QCoro::Task<> TranscriptDraftRestoreNotifier::maybeRestore()
{
    if (g_offeredThisRun)
        co_return;
    // Tested before the run is claimed, so a check made while signed out leaves the offer open for
    // a later sign-in.
    if (!m_ref.read(sessionProvider).isAuthenticated())
        co_return;
    // Set before the first wait: the first frame and a sign-in arriving
    // together lead to one check.
    g_offeredThisRun = true;
    const AliveToken alive = m_alive.token();
    try {
        const std::shared_ptr<TranscriptDraftRepository> drafts =
            m_ref.read(transcriptDraftRepositoryProvider);
        // Without a store there is nothing to offer. The run stays claimed here, as it does after
        // an empty read or an exception, until reoffer().
        if (!drafts)
            co_return;
        auto reading = drafts->latestRestorable();
        std::optional<TranscriptDraft> draft = co_await std::move(reading);
        if (!alive || !draft)
            co_return;
        auto verifying = withVerifiedAudio(std::move(*draft));
        draft = co_await std::move(verifying);
        if (!alive || !draft)
            co_return;
        devLog(lcMeetingMinuteState(), kRestoreLogName,
               u"offering draft %1 (event=%2, transcript=%3 chars, audio=%4)"_s.arg(
                   draft->id, draft->eventId, QString::number(draft->transcript.size()),
                   draft->audioPath.isEmpty() ? u"-"_s : QFileInfo(draft->audioPath).fileName()));
        setState(std::move(draft));
    } catch (const std::exception &) {
        devWarn(lcMeetingMinuteState(), kRestoreLogName, u"restore check failed"_s);
    }
}

QCoro::Task<std::optional<TranscriptDraft>>
TranscriptDraftRestoreNotifier::withVerifiedAudio(TranscriptDraft draft)
{
    // A draft with text only needs no file access and passes unchanged.
    if (draft.audioPath.isEmpty())
        co_return draft;
    const AliveToken alive = m_alive.token();
    const LiveRecordingDirectory directory = m_ref.read(liveRecordingDirectoryProvider);
    auto locating = directory();
    const QString folder = co_await std::move(locating);
    if (!alive)
        co_return std::nullopt;
    if (!folder.isEmpty()) {
        // The repair must come before the length is read below, which relies on what the file says
        // about itself.
        auto patching = PcmWavWriter::patchOrphans(folder);
        co_await std::move(patching);
        if (!alive)
            co_return std::nullopt;
    }
    if (!QFileInfo::exists(draft.audioPath)) {
        devLog(lcMeetingMinuteState(), kRestoreLogName,
               u"audio file gone for draft %1 — restoring text only"_s.arg(draft.id));
        // Only this copy loses its path; the stored row is not rewritten, and the recorded length
        // stays.
        draft.audioPath.clear();
        co_return draft;
    }
    // A recording stopped between its file's sync and its row's update is
    // longer than the row says: the repaired file is what it holds.
    const std::optional<qint64> seconds = PcmWavWriter::describedSeconds(draft.audioPath);
    // The file wins over the row in either direction: with 120 seconds in the row and 125 in the
    // file, the draft and the row both become 125.
    if (seconds && *seconds != draft.recordingSeconds) {
        draft.recordingSeconds = *seconds;
        if (const auto journal = m_ref.read(transcriptDraftJournalProvider)) {
            // The answer is ignored, since the draft being offered already carries the corrected
            // length even if the row could not be written.
            auto updating = journal->updateRecording(draft.id, *seconds, draft.transcript);
            (void)co_await std::move(updating);
            if (!alive)
                co_return std::nullopt;
        }
    }
    co_return draft;
}

// Opens the run's single offer again and checks at once; the sign-in test in maybeRestore() still
// applies.
QCoro::Task<> TranscriptDraftRestoreNotifier::reoffer()
{
    g_offeredThisRun = false;
    auto restoring = maybeRestore();
    co_await std::move(restoring);
}

// Clears the offer but leaves the run claimed, so the same draft does not come back by itself.
void TranscriptDraftRestoreNotifier::consumeRestore()
{
    setState(std::nullopt);
}

const NotifierProvider<TranscriptDraftRestoreNotifier> transcriptDraftRestoreProvider{
    [](Ref &ref) { return std::make_unique<TranscriptDraftRestoreNotifier>(ref); },
    {.name = "transcriptDraftRestoreProvider"}};

} // namespace tavrin
