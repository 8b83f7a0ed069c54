#include "app/root/root_screen.h"

#include "app/root/area_registry.h"
#include "app/root/main_layout.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_providers.h"
#include "features/roles/domain/role_providers.h"
#include "shared/layout/page_slot.h"
#include "shared/states/app_loading_indicator.h"

#include <QVBoxLayout>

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
    // What the areas load once per signed-in session (the account settings).
    if (authenticated && !m_signedIn) {
        for (const AreaRegistry::KeptProvider &kept :
             m_container.read(areaRegistryProvider)->keptWhileSignedIn())
            m_keptWhileSignedIn.push_back(kept.keep(m_container));
    } else if (!authenticated) {
        m_keptWhileSignedIn.clear();
    }
    m_signedIn = authenticated;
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
    case RootRoute::mainLayout: next = new MainLayout(m_container, this); break;
    // Signing in (and registering) and the first company are their areas' pages.
    case RootRoute::signIn:
    case RootRoute::companyPage: next = buildRootPage(m_container, route, this); break;
    }
    setPage(next);
}

void RootScreen::setPage(QWidget *next)
{
    replacePage(*m_layout, m_page, next);
}

} // namespace tavrin

#include "moc_root_screen.cpp"
