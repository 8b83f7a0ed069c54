#include "app/root/root_screen.h"

#include "app/root/area_registry.h"
#include "app/root/main_layout.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_providers.h"
#include "features/roles/domain/role_providers.h"
#include "shared/layout/page_slot.h"
#include "shared/states/app_loading_indicator.h"

#include <QApplication>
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
    const SessionState &session = m_container.read(sessionProvider);
    LayoutOwner owner{session.user ? std::optional<QString>(session.user->id) : std::nullopt,
                      session.currentCompany ? session.currentCompany->id : std::nullopt};
    // A wait for the role read again (the service is back, the connection
    // changed) covers the main layout instead of ending it: the open
    // conversation, the unsent text and every page's place are still there
    // once the role has arrived. Another user or company gets a new one.
    const bool keepsLayout = (route == RootRoute::loading || route == RootRoute::mainLayout) &&
                             m_mainLayoutOwner == owner;
    if (!keepsLayout)
        replacePage(*m_layout, m_mainLayout, nullptr);
    switch (route) {
    case RootRoute::loading: {
        coverMainLayout();
        QWidget *loader = AppLoadingIndicator::fullScreen(this);
        loader->setObjectName(u"rootLoading"_s);
        setPage(loader);
        break;
    }
    case RootRoute::mainLayout: showMainLayout(std::move(owner)); break;
    // Signing in (and registering) and the first company are their areas' pages.
    case RootRoute::signIn:
    case RootRoute::companyPage: setPage(buildRootPage(m_container, route, this)); break;
    }
}

void RootScreen::coverMainLayout()
{
    if (!m_mainLayout)
        return;
    QWidget *focused = QApplication::focusWidget();
    m_mainLayoutFocus = focused && m_mainLayout->isAncestorOf(focused) ? focused : nullptr;
    m_mainLayout->hide();
}

void RootScreen::showMainLayout(LayoutOwner owner)
{
    setPage(nullptr);
    if (!m_mainLayout) {
        m_mainLayout = new MainLayout(m_container, this);
        m_mainLayoutOwner = std::move(owner);
        m_layout->addWidget(m_mainLayout);
    }
    m_mainLayout->show();
    if (m_mainLayoutFocus && m_mainLayoutFocus->isVisible())
        m_mainLayoutFocus->setFocus(Qt::OtherFocusReason);
    m_mainLayoutFocus = nullptr;
}

void RootScreen::setPage(QWidget *next)
{
    replacePage(*m_layout, m_page, next);
}

} // namespace tavrin

#include "moc_root_screen.cpp"
