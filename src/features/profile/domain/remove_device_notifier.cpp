/*
 * Signs a device out through the repository and leaves the course of it in the state: removing,
 * then a failure's message or success. A success also calls the refresh callback, which the
 * provider at the end sets up to invalidate the fetched profile.
 */
#include "features/profile/domain/remove_device_notifier.h"

#include "core/logging/dev_log.h"
#include "core/state/ref.h"
#include "features/profile/domain/logging.h"
#include "features/profile/domain/profile_providers.h"

using namespace Qt::StringLiterals;

namespace tavrin {

RemoveDeviceNotifier::RemoveDeviceNotifier(std::shared_ptr<ProfileRepository> repository,
                                           std::function<void()> refreshProfile)
    : StateNotifier(RemoveDeviceState{})
    , m_repository(std::move(repository))
    , m_refreshProfile(std::move(refreshProfile))
{
}

RemoveDeviceNotifier::~RemoveDeviceNotifier() = default;

QCoro::Task<bool> RemoveDeviceNotifier::removeDevice(QString deviceId)
{
    const AliveToken notifierAlive = m_alive.token();
    // A refused second call leaves the state alone, so false can also come without an error.
    if (state().isRemoving)
        co_return false;
    devLog(lcProfile(), u"RemoveDeviceNotifier"_s, u"removing device "_s + deviceId);
    setState(RemoveDeviceState{true, std::nullopt, false});
    std::shared_ptr<ProfileRepository> repository = m_repository;
    // Copied, and called before the alive check, so that a removal that succeeds after its list
    // has closed still refreshes the profile.
    std::function<void()> refresh = m_refreshProfile;
    auto removing = repository->removeDevice(deviceId);
    VoidResult removed = co_await std::move(removing);
    if (removed.isSuccess() && refresh)
        refresh();
    if (!notifierAlive)
        co_return removed.isSuccess();
    if (const Failure *failure = removed.failure()) {
        setState(RemoveDeviceState{false, failure->message, false});
        co_return false;
    }
    setState(RemoveDeviceState{false, std::nullopt, true});
    co_return true;
}

const NotifierProvider<RemoveDeviceNotifier> removeDeviceProvider{
    [](Ref &ref) {
        // The callback runs long after this builder has returned, so it holds the container
        // itself, which must outlive a removal under way.
        ProviderContainer *container = &ref.container();
        return std::make_unique<RemoveDeviceNotifier>(
            ref.read(profileRepositoryProvider),
            [container] { container->invalidate(fetchProfileProvider); });
    },
    kAutoDispose};

} // namespace tavrin
