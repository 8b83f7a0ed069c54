/*
 * Wires the profile into the app's state: it offers the repository, the fetched user, the notifier
 * for edits, and a repair step for a restored session that lacks its user. Fetching and editing
 * share the repository provider, which must be overridden before use. An edit reaches the fetched
 * user through the callback that invalidates fetchProfileProvider.
 */
#include "features/profile/domain/profile_providers.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/state/required_override.h"
#include "features/auth/domain/session_providers.h"
#include "features/profile/domain/logging.h"
#include "features/uploads/domain/upload_providers.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Reduces an upload to the id that a profile update sends. The probe is held by shared pointer, so
// it stays alive while the upload is awaited.
QCoro::Task<Result<QString>> uploadProfilePhoto(std::shared_ptr<QxUploadProbe> probe, QString path)
{
    auto uploading = probe->run(std::move(path), FileUploadType::userProfile);
    Result<UploadedFile> uploaded = co_await std::move(uploading);
    if (const Failure *failure = uploaded.failure())
        co_return *failure;
    co_return Success{uploaded.data()->id};
}

QCoro::Task<> healRestoredSessionUser(std::shared_ptr<ProfileRepository> repository,
                                      SessionNotifier *session, AliveToken sessionAlive)
{
    auto fetching = repository->getProfile();
    Result<User> user = co_await std::move(fetching);
    // Checked before the raw session pointer is touched, since the notifier may have gone while
    // the fetch was running.
    if (!sessionAlive)
        co_return;
    // A user with an empty id counts as not found, and the session is left as it was.
    if (user.isFailure() || user.data()->id.isEmpty()) {
        devWarn(lcProfile(), u"restoredSessionUser"_s,
                u"the restored session has no user and the service did not name one"_s);
        co_return;
    }
    // A sign-in or a sign-out meanwhile has its own user.
    if (!session->state().isAuthenticated() || session->state().user)
        co_return;
    devLog(lcProfile(), u"restoredSessionUser"_s,
           u"restored session's user read from the service: "_s + user.data()->id);
    session->updateUser(std::move(*user.data()));
}

} // namespace

// Exists for its side effect: the value is null. The fetch is started detached, so building the
// provider does not wait for the service.
const Provider<std::shared_ptr<void>> restoredSessionUserProvider{
    [](Ref &ref) -> std::shared_ptr<void> {
        const SessionState &session = ref.read(sessionProvider);
        if (session.isAuthenticated() && !session.user)
            startDetached(healRestoredSessionUser(ref.read(profileRepositoryProvider),
                                                  &ref.read(sessionProvider.notifier()),
                                                  ref.aliveToken()));
        return nullptr;
    },
    {.name = "restoredSessionUserProvider"}};

// Has no default of its own; profileRepositoryImplOverride supplies one.
const Provider<std::shared_ptr<ProfileRepository>> profileRepositoryProvider{
    mustBeOverridden<std::shared_ptr<ProfileRepository>>("profileRepositoryProvider")};

const NotifierProvider<ProfileUpdateNotifier> profileUpdateProvider{[](Ref &ref) {
    // The callbacks below run after this builder has returned, so they hold the container and not
    // the builder's Ref.
    ProviderContainer *container = &ref.container();
    return std::make_unique<ProfileUpdateNotifier>(
        ref.watch(profileRepositoryProvider), ref.read(sessionProvider.notifier()),
        [container] { container->invalidate(fetchProfileProvider); },
        // Read when a photo is picked: the uploader is built only when used.
        [container](QString path) {
            return uploadProfilePhoto(container->read(qxUploadProbeProvider), std::move(path));
        });
}};

const FutureProvider<std::optional<User>> fetchProfileProvider{
    [](Ref ref) -> QCoro::Task<std::optional<User>> {
        std::shared_ptr<ProfileRepository> repository = ref.watch(profileRepositoryProvider);
        auto fetching = repository->getProfile();
        Result<User> result = co_await std::move(fetching);
        // A failed fetch becomes an empty optional, not an error, so those who read this provider
        // must handle a missing user.
        if (result.isFailure()) {
            devLog(lcProfile(), u"fetchProfileProvider"_s, u"profile fetch failed"_s);
            co_return std::nullopt;
        }
        co_return result.takeData();
    }};

} // namespace tavrin
