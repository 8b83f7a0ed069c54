#include "app/root/root_screen.h"

#include "app/root/area_registry.h"
#include "app/root/main_layout.h"
#include "core/state/provider_container.h"
#include "shared/layout/page_slot.h"
#include "shared/states/app_loading_indicator.h"

#include <QApplication>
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
    const QString owner = m_container.read(shellSessionProvider).owner;
    // A layout gate that waits again over a shown main layout (something the
    // layout needs first is read anew: the service is back, the connection
    // changed) covers the layout instead of ending it, so every page's place
    // and unsent text are still there once it has arrived. Another owner gets
    // a new layout.
    const bool keepsLayout =
        (route.kind() == RootRoute::Kind::loading || route.kind() == RootRoute::Kind::mainLayout) &&
        !owner.isEmpty() && m_mainLayoutOwner == owner;
    if (!keepsLayout)
        replacePage(*m_layout, m_mainLayout, nullptr);
    switch (route.kind()) {
    case RootRoute::Kind::loading: {
        coverMainLayout();
        QWidget *loader = AppLoadingIndicator::fullScreen(this);
        loader->setObjectName(u"rootLoading"_s);
        setPage(loader);
        break;
    }
    case RootRoute::Kind::mainLayout: showMainLayout(owner); break;
    case RootRoute::Kind::entryPage:
        setPage(buildEntryPage(m_container, route.pageName(), this));
        break;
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

void RootScreen::showMainLayout(const QString &owner)
{
    setPage(nullptr);
    if (!m_mainLayout) {
        m_mainLayout = new MainLayout(m_container, this);
        m_mainLayoutOwner = owner;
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
