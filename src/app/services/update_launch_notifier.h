#pragma once

#include "app/services/store_launcher.h"
#include "app/services/update_state.h"
#include "core/state/state_notifier.h"

#include <QCoroTask>

#include <memory>

namespace tavrin {

/// Whether the update's download link is being or has been opened; one per
/// open update dialog. UI thread.
class UpdateLaunchNotifier final : public StateNotifier<UpdateLaunchStatus> {
public:
    explicit UpdateLaunchNotifier(std::shared_ptr<const StoreLauncher> launcher);

    /// Only while idle: opens the link of an available update; launched when
    /// the system took it, back to idle (logged) when not.
    [[nodiscard]] QCoro::Task<> start(UpdateState state);

private:
    std::shared_ptr<const StoreLauncher> m_launcher;
};

} // namespace tavrin
