/*
 * Binds the meeting minute providers of the domain to their implementations, as overrides for a
 * provider container. The two remote repositories are built over the session's API service, while
 * the draft repository and the draft journal are two interfaces of one store. The check overrides
 * join the list and the socket coordinator in both directions. Callbacks that run after the build
 * keep the container and look providers up when called, so they work with the state of that
 * moment.
 */
#include "features/meeting_minutes/data/meeting_minute_data_providers.h"

#include "base_repositories/api/base_api_providers.h"
#include "base_repositories/local_persistence/app_database_provider.h"
#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_environment.h"
#include "features/auth/domain/session_providers.h"
#include "features/meeting_minutes/data/meeting_minute_repository_impl.h"
#include "features/meeting_minutes/data/meeting_minute_socket_check.h"
#include "features/meeting_minutes/data/meeting_note_remote_datasource.h"
#include "features/meeting_minutes/data/transcript_draft_repository_impl.h"
#include "features/meeting_minutes/domain/meeting_minute_providers.h"
#include "features/meeting_minutes/domain/transcript_draft_repository.h"

namespace tavrin {

// The URL is captured by value because the repository is built later, when the provider is first
// needed, and possibly more than once.
Override meetingMinuteRepositoryImplOverride(QString baseUrl)
{
    return meetingMinuteRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<MeetingMinuteRepository> {
            return overSessionApi<MeetingMinuteRepositoryImpl>(
                ref, baseUrl, [&ref](BaseAPIService &api) {
                    // The inner function borrows `ref`, so it may only run while that Ref is
                    // alive.
                    return std::make_shared<MeetingMinuteRepositoryImpl>(
                        std::make_unique<MeetingMinuteRemoteDatasource>(api),
                        *ref.watch(appDatabaseProvider), *ref.watch(sessionPrefsProvider),
                        ref.clock());
                });
        });
}

Override meetingNoteRepositoryImplOverride(QString baseUrl)
{
    return meetingNoteRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<MeetingNoteRepository> {
            return overSessionApi<MeetingNoteRepositoryImpl>(ref, baseUrl, [](BaseAPIService &api) {
                return std::make_shared<MeetingNoteRepositoryImpl>(
                    std::make_unique<MeetingNoteRemoteDatasource>(api));
            });
        });
}

namespace {

// One store serves the record flow's reads and the recorder's writes.
const Provider<std::shared_ptr<TranscriptDraftRepositoryImpl>> transcriptDraftStoreProvider{
    [](Ref &ref) -> std::shared_ptr<TranscriptDraftRepositoryImpl> {
        AppDatabase *database = ref.watch(appDatabaseProvider);
        // Without a database there is no store, and both draft overrides below then hand out null,
        // so their users must check for it.
        if (!database)
            return nullptr;
        ProviderContainer *container = &ref.container();
        // Asked at each read: the session changes under a living store.
        auto owner = [container]() -> std::optional<TranscriptDraftOwner> {
            SharedPrefUtils *prefs = container->read(sessionPrefsProvider);
            // Without preferences no owner can be worked out, which the store is told as an empty
            // optional.
            if (!prefs)
                return std::nullopt;
            return transcriptDraftOwnerOf(container->read(sessionProvider), *prefs);
        };
        return std::make_shared<TranscriptDraftRepositoryImpl>(*database, ref.clock(),
                                                               std::move(owner));
    },
    {.name = "transcriptDraftStoreProvider"}};

} // namespace

// The store pointer converts to the reading interface and shares ownership with the journal
// override. Giving either one a store of its own would part the reads from the writes.
Override transcriptDraftRepositoryImplOverride()
{
    return transcriptDraftRepositoryProvider.overrideWith(
        [](Ref &ref) -> std::shared_ptr<TranscriptDraftRepository> {
            return ref.watch(transcriptDraftStoreProvider);
        });
}

Override transcriptDraftJournalImplOverride()
{
    return transcriptDraftJournalProvider.overrideWith(
        [](Ref &ref) -> std::shared_ptr<TranscriptDraftJournal> {
            return ref.watch(transcriptDraftStoreProvider);
        });
}

// Two overrides that belong together: the first lets the list ask for a check, the second gives
// the coordinator what it needs to carry one out.
std::vector<Override> meetingMinuteCheckOverrides()
{
    std::vector<Override> overrides;
    overrides.push_back(meetingMinuteRequestCheckProvider.overrideWith([](Ref &ref) {
        ProviderContainer *container = &ref.container();
        return std::function<void()>([container] {
            // Started detached, so the caller neither waits nor learns the outcome. The
            // coordinator is looked up on each call, not when the override is built.
            startDetached(container->read(meetingMinuteSocketCheckProvider)->requestCheck());
        });
    }));
    overrides.push_back(meetingMinuteCheckPortProvider.overrideWith([](Ref &ref) {
        ProviderContainer *container = &ref.container();
        ListCheckPort port;
        // The captured container belongs to the lambda object and not to the coroutine frame, so
        // it is used only before the first suspension. Keep any later use of it out of this body.
        port.cachedSince = [container](QString companyId) -> QCoro::Task<std::optional<QString>> {
            std::shared_ptr<MeetingMinuteRepository> repository =
                container->read(meetingMinuteRepositoryProvider);
            // The local `repository` stays in the coroutine frame and so keeps the repository
            // alive until its read has finished.
            auto read = repository->cachedMinuteSince(std::move(companyId));
            co_return co_await std::move(read);
        };
        // Only a list that is shown: nothing is built for the check.
        port.recheck = [container] {
            if (container->exists(meetingMinuteListProvider))
                startDetached(container->read(meetingMinuteListProvider.notifier()).recheck());
        };
        return port;
    }));
    return overrides;
}

} // namespace tavrin
