/*
 * Turns refused session tokens into a single sign-out. handle401Response drops refusals of an
 * outdated token and passes the rest to handleSessionExpired, which lets one teardown run at a
 * time and makes further callers wait for teardownFinished. runSessionExpiredTeardown does the
 * work through the host: clear the session first, then show the sign-in screen and the toast.
 * Since the service or its host can go away during a logout, both are checked again after each
 * one.
 */
#include "core/network/auth_redirect_service.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/network/http_request.h"
#include "core/network/logging.h"

#include <QPointer>

#include <QCoroSignal>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

void redirectLog(const QString &text)
{
    devLog(lcAuthRedirect(), u"AuthRedirectService", text);
}

} // namespace

SessionExpiryHost::~SessionExpiryHost() = default;

AuthRedirectService::AuthRedirectService() = default;

AuthRedirectService::~AuthRedirectService() = default;

AuthRedirectService &AuthRedirectService::instance()
{
    static AuthRedirectService service;
    return service;
}

QCoro::Task<> AuthRedirectService::handle401Response(QByteArray sentToken)
{
    // Example: a request sent with token A is refused after the user signed in again with token B;
    // the digests differ, so B's session survives. Without a digest or a host there is nothing to
    // compare, and the teardown's own checks decide.
    if (!sentToken.isEmpty() && m_host) {
        const QString stored = m_host->sessionToken();
        if (!stored.isEmpty() && sessionTokenDigest(stored) != sentToken) {
            redirectLog(u"401 answered a token no longer in use — the current session stays"_s);
            co_return;
        }
    }
    auto expiring = handleSessionExpired();
    co_await std::move(expiring);
}

bool AuthRedirectService::isOnLoginScreen() const
{
    return m_host && m_host->isOnLoginScreen();
}

QCoro::Task<> AuthRedirectService::handleSessionExpired()
{
    QPointer<AuthRedirectService> self(this);
    if (m_inFlight) {
        redirectLog(u"Session expiry already being handled — joining in-flight teardown."_s);
        co_await qCoro(this, &AuthRedirectService::teardownFinished);
        co_return;
    }
    // Set before the logout can suspend, so a second 401 arriving meanwhile joins instead of
    // starting another teardown.
    m_inFlight = true;
    co_await runSessionExpiredTeardown();
    if (!self)
        co_return;
    // Cleared before the signal, so a waiter it resumes can start a new teardown.
    m_inFlight = false;
    emit teardownFinished();
}

QCoro::Task<> AuthRedirectService::runSessionExpiredTeardown()
{
    QPointer<AuthRedirectService> self(this);
    SessionExpiryHost *host = m_host;
    if (!host || host->sessionToken().isEmpty()) {
        redirectLog(
            u"Session expired called but no local token — already logged out, skipping redirect "
            "(RootScreen handles login display reactively)."_s);
        co_return;
    }
    redirectLog(u"Session expired detected - handling logout BEFORE redirect"_s);
    VoidResult logout = co_await host->runForcedLogout();
    // A replaced host may already be destroyed; comparing the pointers does not touch it.
    if (!self || m_host != host)
        co_return;
    if (logout.isSuccess()) {
        redirectLog(u"Forced logout completed - session data cleared"_s);
        if (host->isOnLoginScreen()) {
            redirectLog(u"Already on login screen - teardown done, skipping redirect"_s);
            co_return;
        }
        if (!host->replaceStackWithLogin()) {
            redirectLog(u"No valid context found for redirect after logout"_s);
            co_return;
        }
        host->showSessionExpiredToast();
        co_return;
    }
    // The clean-up failed part-way: run it once more, then bring the window to
    // the sign-in screen by the fallback path.
    redirectLog(u"Critical error in handleSessionExpired: "_s + failureLogText(*logout.failure()));
    VoidResult again = co_await host->runForcedLogout();
    if (!self || m_host != host)
        co_return;
    if (again.isFailure())
        redirectLog(u"Critical error in handleSessionExpired: "_s +
                    failureLogText(*again.failure()));
    // Tried whatever the second logout gave, and the toast below does not depend on the
    // navigation, unlike on the success path.
    if (!host->replaceStackWithLogin())
        redirectLog(u"Fallback navigation also failed: no mounted navigator"_s);
    host->showSessionExpiredToast();
}

} // namespace tavrin

#include "moc_auth_redirect_service.cpp"
