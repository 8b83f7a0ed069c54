#include "app/root/root_screen.h"

#include "app/root/main_layout.h"
#include "app/root/session_company_providers.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_providers.h"
#include "features/auth/presentation/login_screen.h"
#include "features/company/presentation/company_page.h"
#include "shared/states/app_loading_indicator.h"

#include <QVBoxLayout>

#if __has_include("features/auth/presentation/register_screen.h")
#include "features/auth/presentation/register_screen.h"
#define TAVRIN_HAS_REGISTER_SCREEN 1
#endif

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

bool storedRoleHasPermissions(const SessionState &session)
{
    const std::optional<Company> &company = session.currentCompany;
    return company && company->role && company->role->permissions &&
           !company->role->permissions->isEmpty();
}

} // namespace

RootScreen::RootScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(u"rootScreen"_s);
    m_layout->setContentsMargins(QMargins());
    m_binding = bindView(
        this, m_container, [this] { decide(); }, isAuthenticatedProvider, hasCompanyProvider,
        sessionProvider.select([](const SessionState &s) { return s.hasExternalConversation; }),
        sessionProvider.select([](const SessionState &s) { return storedRoleHasPermissions(s); }),
        currentRoleProvider);
}

RootScreen::~RootScreen() = default;

void RootScreen::decide()
{
    const SessionState &session = m_container.read(sessionProvider);
    RootRouteInputs inputs{m_container.read(isAuthenticatedProvider),
                           m_container.read(hasCompanyProvider), session.hasExternalConversation,
                           m_container.read(currentRoleProvider),
                           storedRoleHasPermissions(session)};
    const RootRoute next = decideRootRoute(inputs);
    const bool authenticated = inputs.authenticated.value() && *inputs.authenticated.value();
    // The account settings load once per signed-in session.
    if (authenticated && !m_hydrating)
        m_hydration =
            m_container.listen(settingsHydrationProvider, [](const AsyncValue<bool> &) {});
    else if (!authenticated)
        m_hydration = Subscription();
    m_hydrating = authenticated;
    if (m_route == next)
        return;
    showRoute(next);
}

void RootScreen::showRoute(RootRoute route)
{
    m_route = route;
    QWidget *next = nullptr;
    switch (route) {
    case RootRoute::loading:
        next = AppLoadingIndicator::fullScreen(this);
        next->setObjectName(u"rootLoading"_s);
        break;
    case RootRoute::signIn:
        m_registering = false;
        next = buildSignIn();
        break;
    case RootRoute::companyPage: next = buildCompanyPage(); break;
    case RootRoute::mainLayout: next = new MainLayout(m_container, this); break;
    }
    setPage(next);
}

void RootScreen::setPage(QWidget *next)
{
    // The old page may be the sender of what led here: it goes on the next turn.
    if (m_page) {
        m_layout->removeWidget(m_page);
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = next;
    m_layout->addWidget(next);
    next->show();
}

QWidget *RootScreen::buildCompanyPage()
{
    // Left by creating a company, being added to one, or signing out.
    return new CompanyPage(m_container, true, this);
}

QWidget *RootScreen::buildSignIn()
{
    auto *login = new LoginScreen(m_container, this);
    connect(login, &LoginScreen::registerRequested, this, [this] {
        QWidget *registration = buildRegistration();
        if (!registration)
            return;
        m_registering = true;
        setPage(registration);
    });
    return login;
}

QWidget *RootScreen::buildRegistration()
{
#ifdef TAVRIN_HAS_REGISTER_SCREEN
    auto *registration = new RegisterScreen(m_container, this);
    connect(registration, &RegisterScreen::signInRequested, this, [this] {
        m_registering = false;
        setPage(buildSignIn());
    });
    return registration;
#else
    // The sign-in area has no registration screen yet: the form stays on the
    // sign-in screen, already switched to registration.
    return nullptr;
#endif
}

} // namespace tavrin

#include "moc_root_screen.cpp"
