#include "app/root/root_screen.h"

#include "app/root/area_registry.h"
#include "app/root/main_layout.h"
#include "core/state/provider_container.h"
#include "shared/layout/page_slot.h"
#include "shared/states/app_loading_indicator.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

RootScreen::RootScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(u"rootScreen"_s);
    m_layout->setContentsMargins(QMargins());
    m_binding = bindView(
        this, m_container, [this] { decide(); }, rootRouteProvider, shellSessionProvider);
}

RootScreen::~RootScreen() = default;

void RootScreen::decide()
{
    const RootRoute next = m_container.read(rootRouteProvider);
    const bool signedIn = m_container.read(shellSessionProvider).signedIn;
    // What the areas load once per signed-in session.
    if (signedIn && !m_signedIn) {
        for (const AreaRegistry::KeptProvider &kept :
             m_container.read(areaRegistryProvider)->keptWhileSignedIn())
            m_keptWhileSignedIn.push_back(kept.keep(m_container));
    } else if (!signedIn) {
        m_keptWhileSignedIn.clear();
    }
    m_signedIn = signedIn;
    if (m_route == next)
        return;
    showRoute(next);
}

void RootScreen::showRoute(const RootRoute &route)
{
    m_route = route;
    QWidget *next = nullptr;
    switch (route.kind()) {
    case RootRoute::Kind::loading:
        next = AppLoadingIndicator::fullScreen(this);
        next->setObjectName(u"rootLoading"_s);
        break;
    case RootRoute::Kind::mainLayout: next = new MainLayout(m_container, this); break;
    case RootRoute::Kind::entryPage:
        next = buildEntryPage(m_container, route.pageName(), this);
        break;
    }
    setPage(next);
}

void RootScreen::setPage(QWidget *next)
{
    replacePage(*m_layout, m_page, next);
}

} // namespace tavrin

#include "moc_root_screen.cpp"
