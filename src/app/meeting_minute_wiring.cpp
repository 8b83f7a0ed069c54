/*
 * Connects meeting minutes to the rest of the app in two ways: rows put into the area registry,
 * and provider overrides handed back to the caller. The rows carry functions that are given a
 * container or the stores when called, so registering reads and deletes nothing. The overrides
 * supply the repositories and bridge to translation, audio playback, company ownership and AI
 * keywords. The two helpers for unsaved work keep one order, a live recording before a stored
 * draft, so that the question asked and the action taken concern the same thing.
 */
#include "app/meeting_minute_wiring.h"

#include "app/keyword_wiring.h"
#include "app/logging.h"
#include "app/navigation_wiring.h"
#include "app/root/area_registry.h"
#include "app/session_cleaners.h"
#include "app/unsaved_work.h"
#include "base_repositories/local_persistence/cached_meeting_minutes_dao.h"
#include "base_repositories/local_persistence/transcript_drafts_dao.h"
#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/prefs/shared_pref_utils.h"
#include "features/ai_settings/domain/ai_mention_repository.h"
#include "features/chat/data/mpv_chat_audio_gateway.h"
#include "features/company/domain/company_providers.h"
#include "features/meeting_minutes/data/meeting_minute_data_providers.h"
#include "features/meeting_minutes/data/meeting_minute_repository_impl.h"
#include "features/meeting_minutes/data/meeting_minute_socket_check.h"
#include "features/meeting_minutes/data/meeting_minute_socket_router.h"
#include "features/meeting_minutes/data/plugin_meeting_minute_audio_gateway.h"
#include "features/meeting_minutes/domain/live_recording_notifier.h"
#include "features/meeting_minutes/domain/meeting_minute_audio_player_notifier.h"
#include "features/meeting_minutes/domain/meeting_minute_detail.h"
#include "features/meeting_minutes/domain/meeting_minute_providers.h"
#include "features/meeting_minutes/domain/transcript_draft_restore_notifier.h"
#include "features/meeting_minutes/presentation/detail/key_note_ports.h"
#include "features/meeting_minutes/presentation/meeting_minute_calendar_page.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// A recording in progress, or a draft of the signed-in user that can still
// be restored (the store logs its own faults and reads them as none).
QCoro::Task<bool> unsavedRecordingOf(ProviderContainer &session)
{
    // A live recording settles the answer at once; the draft store is asked only when none is
    // running.
    if (session.read(liveRecordingNotifierProvider).isActive())
        co_return true;
    // The shared pointer is held in the coroutine for the whole lookup, so the repository outlives
    // the wait below even if its provider is dropped meanwhile.
    const std::shared_ptr<TranscriptDraftRepository> drafts =
        session.read(transcriptDraftRepositoryProvider);
    // A session without a draft repository has nothing to restore, so this counts as no unsaved
    // work.
    if (!drafts)
        co_return false;
    auto lookingUp = drafts->latestRestorable();
    const std::optional<TranscriptDraft> draft = co_await std::move(lookingUp);
    co_return draft.has_value();
}

// "Save recording first": a running recording is stopped, which opens its
// record sheet; otherwise the restorable draft is offered again.
void saveRecordingFirst(ProviderContainer &session)
{
    // The state is read anew here rather than carried over from unsavedRecordingOf: a recording
    // that ended in between takes the draft path below.
    if (session.read(liveRecordingNotifierProvider).isActive()) {
        startDetached(session.read(liveRecordingNotifierProvider.notifier()).stop());
        return;
    }
    // Started and not waited for, like the stop above, so this function returns before the draft
    // has been offered.
    startDetached(session.read(transcriptDraftRestoreProvider.notifier()).reoffer());
}

/// Removes every company's sync cursor (keys that start with the prefix,
/// not ones that merely contain it), one after another; the keys not yet
/// removed stay when one fails.
StepsCleaner::Step removeSyncCursors(SharedPrefUtils *prefs)
{
    // The coroutine reads prefs through the lambda object itself, so the step must stay alive
    // until the task it returned has finished.
    return [prefs]() -> QCoro::Task<VoidResult> {
        // Without a preference store there are no cursors to remove, and the step succeeds so that
        // it does not fail the cleaner.
        if (!prefs)
            co_return VoidResult::success();
        for (const QString &key : prefs->keys()) {
            if (!key.startsWith(MeetingMinuteRepositoryImpl::kCursorPrefix))
                continue;
            auto removing = prefs->remove(key);
            if (!co_await std::move(removing))
                co_return VoidResult(Failure{u"cursor wipe failed"_s});
        }
        co_return VoidResult::success();
    };
}

} // namespace

void addMeetingMinuteRows(AreaRegistry &rows)
{
    rows.addTabPage({u"meeting_minutes"_s, app_tabs::kMeetingMinute,
                     [](ProviderContainer &container, QWidget *parent) -> QWidget * {
                         auto *page = new MeetingMinuteCalendarPage(container, parent);
                         page->setObjectName(u"tabPage_meetingMinute"_s);
                         return page;
                     }});
    rows.keepWhileShown(u"meeting_minutes"_s, meetingMinuteSocketCheckProvider);
    rows.addSocketRouter(u"meeting_minutes"_s, meetingMinuteSocketProvider);
    // Rows and cursors are cleared by the same cleaner because they belong together: a sync cursor
    // that outlived its cached minutes would describe a position in data that is no longer held
    // here.
    rows.add(stepsCleanerRow(
        u"meeting_minutes"_s, u"meeting_minute_cache"_s, u"MeetingMinuteCacheCleaner"_s,
        CleanerStage::serverCache, [](const AreaStores &stores) {
            return std::vector<StepsCleaner::Step>{
                deleteAllRowsOf(stores.database, &AppDatabase::cachedMeetingMinutesDao),
                removeSyncCursors(stores.prefs)};
        }));
    // Drafts are the user's own unfinished work and not a copy of server data, so they have a
    // cleaner of their own in the local-work stage.
    rows.add(stepsCleanerRow(u"meeting_minutes"_s, u"transcript_drafts"_s,
                             u"TranscriptDraftCleaner"_s, CleanerStage::localWork,
                             [](const AreaStores &stores) {
                                 return std::vector<StepsCleaner::Step>{deleteAllRowsOf(
                                     stores.database, &AppDatabase::transcriptDraftsDao)};
                             }));
    // The two functions work as a pair: the first tells whether something would be lost, the
    // second saves it. A new kind of unsaved work has to be added to both, or the user is asked
    // about something the save action ignores.
    rows.add(UnsavedWorkRow{u"meeting_minutes"_s,
                            &LogoutUnsavedWork::transcriptDraft,
                            {},
                            &unsavedRecordingOf,
                            &saveRecordingFirst});
}

std::vector<Override> meetingMinuteOverrides(QString baseUrl)
{
    // The check's overrides form the start of the list, and everything below is appended to it.
    std::vector<Override> overrides = meetingMinuteCheckOverrides();
    overrides.push_back(meetingMinuteRepositoryImplOverride(baseUrl));
    overrides.push_back(meetingNoteRepositoryImplOverride(baseUrl));
    overrides.push_back(transcriptDraftRepositoryImplOverride());
    overrides.push_back(transcriptDraftJournalImplOverride());
    // The key notes' "Translate" through the session's translations.
    overrides.push_back(meetingMinuteTranslateProvider.overrideWith([](Ref &ref) {
        // The opener can be called long after this builder has returned, so it keeps the
        // container's address and not the Ref. The container must outlive the opener.
        ProviderContainer *container = &ref.container();
        return MeetingMinuteTranslateOpener([container](QWidget *context, QString key,
                                                        QString sourceText) {
            // No request text is given, so the source text itself is what is sent for translation.
            chooseLanguageAndTranslate(context, *container, std::move(key), std::move(sourceText));
        });
    }));
    // A recording's segments each on a fresh libmpv player (audio only), whose
    // own wait for a segment outlasts the playback's load watchdog.
    overrides.push_back(meetingMinuteAudioGatewayFactoryProvider.overrideWith([](Ref &ref) {
        // Taken as a pointer for the same reason as the container above: the factory runs after
        // the builder's Ref is gone, and the clock must outlive each gateway made with it.
        Clock *clock = &ref.clock();
        return MeetingMinuteAudioGatewayFactory(
            [clock]() -> std::shared_ptr<MeetingMinuteAudioGateway> {
                MpvChatAudioGateway::Options options;
                // The player waits ten seconds longer than the notifier does, so on a stalled
                // segment the notifier's limit runs out first and the notifier decides what
                // happens. If its limit were 20 seconds, the player's would be 30. Raising only
                // one of the two by hand would break this order, which is why the value is
                // derived.
                options.loadTimeout = MeetingMinuteAudioPlayerNotifier::kSegmentLoadTimeout +
                                      std::chrono::seconds(10);
                return std::make_shared<PluginMeetingMinuteAudioGateway>(
                    std::make_unique<MpvChatAudioGateway>(*clock, options));
            });
    }));
    // The company's owner may edit every minute and summarise its notes.
    overrides.push_back(meetingMinuteViewerIsOwnerProvider.overrideWith(
        [](Ref &ref) { return ref.watch(isCurrentCompanyOwnerProvider); }));
    // "Project Name" offers the company's AI keywords.
    overrides.push_back(meetingMinuteProjectOptionsProvider.overrideWith(
        [](Ref ref) -> QCoro::Task<Result<QList<MeetingMinuteProjectKeyword>>> {
            (void)ref.watch(companyMentionableKeywordsProvider);
            // The watch above makes this provider run again when the keywords change, while the
            // future is what waits for their loaded result. The Ref is taken by value so that it
            // lives in the coroutine across that wait.
            auto reading = ref.future(companyMentionableKeywordsProvider);
            Result<QList<MentionableKeyword>> keywords = co_await std::move(reading);
            // A failed keyword read is passed on unchanged and does not turn into an empty list,
            // which would look like a company without keywords.
            if (const Failure *failure = keywords.failure())
                co_return *failure;
            // Keeps the keywords' order and carries over only id and name; no keywords give a
            // success with an empty list.
            QList<MeetingMinuteProjectKeyword> options;
            options.reserve(keywords.data()->size());
            for (const MentionableKeyword &keyword : *keywords.data())
                options.append({keyword.id, keyword.name});
            co_return Result<QList<MeetingMinuteProjectKeyword>>::success(std::move(options));
        }));
    return overrides;
}

} // namespace tavrin
