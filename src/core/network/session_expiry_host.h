#pragma once

#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

namespace tavrin {

/// What the session-expired teardown needs of the rest of the program: the
/// stored token, the forced sign-out and the root navigator. The sign-in
/// feature provides the real one; until it is installed nothing happens.
class SessionExpiryHost {
public:
    SessionExpiryHost() = default;
    SessionExpiryHost(const SessionExpiryHost &) = delete;
    SessionExpiryHost &operator=(const SessionExpiryHost &) = delete;
    virtual ~SessionExpiryHost();

    /// The stored session token ("" when signed out).
    [[nodiscard]] virtual QString sessionToken() const = 0;
    /// Runs the forced-logout clean-up of the live session (or clears the
    /// session preferences when no session is mounted).
    [[nodiscard]] virtual QCoro::Task<VoidResult> runForcedLogout() = 0;
    /// Whether the root navigator already shows the sign-in screen.
    [[nodiscard]] virtual bool isOnLoginScreen() const = 0;
    /// Replaces the root navigator's whole stack with the sign-in screen;
    /// false when there is no mounted navigator.
    [[nodiscard]] virtual bool replaceStackWithLogin() = 0;
    /// Shows the session-expired toast after the next frame.
    virtual void showSessionExpiredToast() = 0;
};

} // namespace tavrin
