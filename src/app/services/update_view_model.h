#pragma once

#include "app/services/update_repository.h"
#include "app/services/update_state.h"
#include "core/async/alive_guard.h"

#include <QMap>
#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

/// One update check over one manifest: publishes each state to its listener
/// and keeps the latest. UI thread.
class UpdateViewModel final {
public:
    UpdateViewModel(std::unique_ptr<UpdateRepository> repository, QString installedVersion);
    ~UpdateViewModel();
    UpdateViewModel(const UpdateViewModel &) = delete;
    UpdateViewModel &operator=(const UpdateViewModel &) = delete;

    /// Checking, then skipped (no manifest, no version or no link, or an
    /// error), not available or available. Never fails.
    [[nodiscard]] QCoro::Task<> checkForUpdate();

    [[nodiscard]] const UpdateState &state() const { return m_state; }
    /// Hears every state published from now on, until dispose().
    void setStateListener(std::function<void(const UpdateState &)> listener);
    /// Stops publishing and closes the repository's client.
    void dispose();

    /// −1, 0 or 1 by the numeric pieces before any "+" or "-"; a piece that is
    /// not a whole number, and a missing one, counts as 0.
    [[nodiscard]] static int compareVersionNames(QStringView a, QStringView b);
    /// True when there is no map or it has no "google_play" entry; else that entry.
    [[nodiscard]] static bool isMarketEnabled(const std::optional<QMap<QString, bool>> &markets);

private:
    void emitState(UpdateState state);

    std::unique_ptr<UpdateRepository> m_repository;
    QString m_installedVersion;
    UpdateState m_state = UpdateInitial{};
    std::function<void(const UpdateState &)> m_listener;
    bool m_disposed = false;
    AliveGuard m_alive;
};

} // namespace tavrin
