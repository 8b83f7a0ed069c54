/*
 * Carries out the single steps of a forced sign-out for the AuthRedirectService it is installed
 * in. The service reaches it through the SessionExpiryHost interface: it can read the token, run
 * the clean-up, ask whether the sign-in screen is already up, bring that screen back and show the
 * toast. The steps keep no state between them. Each one looks up the container, navigator or
 * preferences afresh through the private getters, where an entry in the options wins over the
 * process-wide default.
 */
#include "features/auth/presentation/auth_session_expiry_host.h"

#include "core/logging/dev_log.h"
#include "core/network/auth_redirect_service.h"
#include "core/prefs/session_token_source.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/auth_use_case_providers.h"
#include "features/auth/domain/preference_keys_cleaner.h"
#include "features/auth/domain/session_providers.h"
#include "features/auth/domain/sign_out_notice.h"
#include "features/auth/presentation/logging.h"
#include "features/auth/presentation/login_screen.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"

#include <QTimer>

#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

void expiryLog(const QString &text)
{
    devLog(lcAuthPresentation(), u"AuthSessionExpiryHost", text);
}

} // namespace

AuthSessionExpiryHost::AuthSessionExpiryHost(AuthSessionExpiryOptions options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
}

AuthSessionExpiryHost::~AuthSessionExpiryHost()
{
    // m_service is a QPointer, so it is null when the service went first. Otherwise the service
    // must drop its pointer before this host is gone.
    if (m_service)
        m_service->setHost(nullptr);
}

void AuthSessionExpiryHost::install(AuthRedirectService &service)
{
    // Moving to another service first leaves the old one, which would otherwise keep calling this
    // host. Installing into the same service again skips that step.
    if (m_service && m_service != &service)
        m_service->setHost(nullptr);
    m_service = &service;
    service.setHost(this);
}

ProviderContainer *AuthSessionExpiryHost::liveContainer() const
{
    // Asked for on each call and not cached, because a clean-up can lead to a fresh container. The
    // result may be null, so callers check it.
    return m_options.container ? m_options.container() : currentSessionContainer();
}

Navigator *AuthSessionExpiryHost::targetNavigator() const
{
    return m_options.navigator ? m_options.navigator() : Navigator::root();
}

SharedPrefUtils *AuthSessionExpiryHost::preferences() const
{
    return m_options.prefs ? m_options.prefs : processPreferences();
}

QString AuthSessionExpiryHost::sessionToken() const
{
    // The stored token, not the session in memory: once the forced clean-up
    // removed it, a late 401 of the same session starts nothing more.
    std::shared_ptr<const SessionTokenSource> tokens = m_options.tokens;
    if (ProviderContainer *container = liveContainer())
        tokens = container->read(sessionTokenSourceProvider);
    return tokens ? tokens->token() : QString();
}

QCoro::Task<VoidResult> AuthSessionExpiryHost::runForcedLogout()
{
    try {
        // Before the clean-up: the fresh container it leads to shows the reason.
        std::shared_ptr<SignOutNotice> notice = m_options.notice;
        // With neither a notice in the options nor a live container, no reason is posted and the
        // clean-up still runs.
        if (!notice)
            if (ProviderContainer *container = liveContainer())
                notice = container->read(signOutNoticeProvider);
        if (notice)
            notice->post(SignOutReason::tokenRefused);
        if (ProviderContainer *container = liveContainer()) {
            std::shared_ptr<ForcedLogoutUseCase> forcedLogout =
                container->read(forcedLogoutUseCaseProvider);
            // The local shared_ptr lives in the coroutine frame, so the use case survives the
            // suspension even if its container does not.
            co_await forcedLogout->call();
            co_return VoidResult::success();
        }
        // No session mounted yet: only the session preferences go.
        if (SharedPrefUtils *prefs = preferences()) {
            auto cleaner = std::make_shared<PreferenceKeysCleaner>(
                *prefs, PreferenceKeysCleaner::Scope::session);
            co_await cleaner->clear();
        }
        // Also reached with neither a container nor preferences: having nothing to clear counts as
        // success.
        co_return VoidResult::success();
    } catch (const std::exception &error) {
        // A standard exception from any step above, awaited ones included, becomes a Failure, so
        // the caller gets a result instead of a throw.
        expiryLog(u"forced logout failed: "_s + QString::fromUtf8(error.what()));
        co_return Failure{QString::fromUtf8(error.what())};
    }
}

bool AuthSessionExpiryHost::isOnLoginScreen() const
{
    const Navigator *navigator = targetNavigator();
    // More than one route means something lies over the root page, so the answer is no even if the
    // sign-in screen is underneath.
    if (!navigator || navigator->depth() > 1)
        return false;
    const QWidget *page = navigator->currentPage();
    if (!page)
        return false;
    if (qobject_cast<const LoginScreen *>(page))
        return true;
    // The root page may hold the sign-in screen deeper down. isVisibleTo(page) ignores whether the
    // window itself is shown, but rules out a screen hidden inside the page.
    const auto *login = page->findChild<LoginScreen *>();
    return login && login->isVisibleTo(page);
}

bool AuthSessionExpiryHost::replaceStackWithLogin()
{
    Navigator *navigator = targetNavigator();
    if (!navigator)
        return false;
    // Without showLogin the comma expression pops to the first route and yields true, so the
    // default counts as shown and the signal follows.
    const bool shown =
        m_options.showLogin ? m_options.showLogin(*navigator) : (navigator->popUntilFirst(), true);
    if (shown)
        emit sessionExpired();
    return shown;
}

// The host is the timer's context object, so a toast still pending when the host is destroyed is
// dropped.
void AuthSessionExpiryHost::showSessionExpiredToast()
{
    // After the frame that brings the sign-in screen in.
    QTimer::singleShot(0, this, [] { AppToast::showSessionExpired(); });
}

} // namespace tavrin

#include "moc_auth_session_expiry_host.cpp"
