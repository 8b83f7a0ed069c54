#pragma once

#include "core/network/session_expiry_host.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace tavrin {

class AuthRedirectService;
class Navigator;
class ProviderContainer;
class SessionTokenSource;
class SharedPrefUtils;
class SignOutNotice;

/// How the session-expiry host reaches the window and the session.
struct AuthSessionExpiryOptions {
    /// The live session container; default the mounted session scope's.
    std::function<ProviderContainer *()> container;
    /// The navigator that gets the sign-in screen; default the root one.
    std::function<Navigator *()> navigator;
    /// Leaves the sign-in screen as the only route; false when it cannot.
    /// Default: pop to the first route, the root screen, which shows the
    /// sign-in screen once the fresh container holds no session.
    std::function<bool(Navigator &)> showLogin;
    /// Cleared when no container is mounted; default the process's store.
    SharedPrefUtils *prefs = nullptr;
    /// The token source read when no container is mounted (a mounted one's
    /// sessionTokenSourceProvider otherwise); none: no token.
    std::shared_ptr<const SessionTokenSource> tokens;
    /// Told why the session ended, for the sign-in screen that follows;
    /// default the live container's notice.
    std::shared_ptr<SignOutNotice> notice;
};

/// What a forced sign-out shows after the service rejected the session
/// token: it leaves the reason for the sign-in screen, runs the forced
/// clean-up of the live session, brings the navigator back to the sign-in
/// screen and shows "Session expired. Please login again." after the next frame. The root view owns
/// one and installs it into the session-expired redirect; however many requests fail with 401
/// together, the redirect runs it once. UI thread only.
class AuthSessionExpiryHost final
    : public QObject
    , public SessionExpiryHost {
    Q_OBJECT
public:
    explicit AuthSessionExpiryHost(AuthSessionExpiryOptions options = {},
                                   QObject *parent = nullptr);
    /// Leaves the redirect it was installed into.
    ~AuthSessionExpiryHost() override;

    /// Becomes the host of `service` until destroyed (or another host is set).
    void install(AuthRedirectService &service);

    [[nodiscard]] QString sessionToken() const override;
    [[nodiscard]] QCoro::Task<VoidResult> runForcedLogout() override;
    [[nodiscard]] bool isOnLoginScreen() const override;
    [[nodiscard]] bool replaceStackWithLogin() override;
    void showSessionExpiredToast() override;

signals:
    /// A forced sign-out brought the user back to the sign-in screen.
    void sessionExpired();

private:
    [[nodiscard]] ProviderContainer *liveContainer() const;
    [[nodiscard]] Navigator *targetNavigator() const;
    [[nodiscard]] SharedPrefUtils *preferences() const;

    AuthSessionExpiryOptions m_options;
    QPointer<AuthRedirectService> m_service;
};

} // namespace tavrin
