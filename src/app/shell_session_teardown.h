#pragma once

#include "app/session_cleaners.h"
#include "features/auth/domain/session_teardown.h"

namespace tavrin {

/// The shell's cleaner lists and scope reset, as the sign-in feature runs them.
class ShellSessionTeardown final : public SessionTeardown {
public:
    explicit ShellSessionTeardown(SessionCleanerLists lists);

    [[nodiscard]] LocalDataCleanerList serverCacheCleaners() override
    {
        return m_lists.serverCache;
    }
    [[nodiscard]] LocalDataCleanerList localWorkCleaners() override { return m_lists.localWork; }
    [[nodiscard]] LocalDataCleanerList signOutCleaners() override { return m_lists.signOut; }
    [[nodiscard]] LocalDataCleanerList forcedLogoutCleaners() override
    {
        return m_lists.forcedLogout;
    }
    [[nodiscard]] QCoro::Task<> clearSessionPreferences() override;
    /// Through the session scope controller (logs when no scope is mounted).
    void resetSessionScope() override;

    [[nodiscard]] const SessionCleanerLists &lists() const { return m_lists; }

private:
    SessionCleanerLists m_lists;
};

} // namespace tavrin
