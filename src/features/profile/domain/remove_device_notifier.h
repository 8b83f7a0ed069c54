#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class ProfileRepository;

struct RemoveDeviceState {
    bool isRemoving = false;
    std::optional<QString> error;
    bool isSuccess = false;

    bool operator==(const RemoveDeviceState &) const = default;
};

/// Signs one of the user's other devices out; a success has the profile, and
/// with it the device list, read again. One removal at a time.
class RemoveDeviceNotifier final : public StateNotifier<RemoveDeviceState> {
public:
    RemoveDeviceNotifier(std::shared_ptr<ProfileRepository> repository,
                         std::function<void()> refreshProfile);
    ~RemoveDeviceNotifier() override;

    /// The outcome is left in the state; true on success.
    [[nodiscard]] QCoro::Task<bool> removeDevice(QString deviceId);

private:
    std::shared_ptr<ProfileRepository> m_repository;
    std::function<void()> m_refreshProfile;
    AliveGuard m_alive;
};

/// Lives while a device list shows it.
extern const NotifierProvider<RemoveDeviceNotifier> removeDeviceProvider;

} // namespace tavrin
