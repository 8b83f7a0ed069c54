#pragma once

#include "features/auth/domain/local_data_cleaner.h"

namespace tavrin {

/// What the application shell provides for ending and handing over a session:
/// its ordered cleaner lists and the reset of the session scope. The sign-in
/// feature only runs them.
class SessionTeardown {
public:
    SessionTeardown() = default;
    SessionTeardown(const SessionTeardown &) = delete;
    SessionTeardown &operator=(const SessionTeardown &) = delete;
    virtual ~SessionTeardown();

    /// Copies of server data: always dropped at sign-in.
    [[nodiscard]] virtual LocalDataCleanerList serverCacheCleaners() = 0;
    /// Work that exists only on this device: dropped when another user signs in.
    [[nodiscard]] virtual LocalDataCleanerList localWorkCleaners() = 0;
    /// The full sign-out list.
    [[nodiscard]] virtual LocalDataCleanerList signOutCleaners() = 0;
    /// The forced sign-out list (local work survives).
    [[nodiscard]] virtual LocalDataCleanerList forcedLogoutCleaners() = 0;
    /// Removes every session preference (all but the draft and the kept keys).
    [[nodiscard]] virtual QCoro::Task<> clearSessionPreferences() = 0;
    /// Swaps in a fresh session container; called after the next frame.
    virtual void resetSessionScope() = 0;
};

} // namespace tavrin
