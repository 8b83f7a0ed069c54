/*
 * Calls a function when the route that holds the content is on top again after a page-like route
 * above it was popped. The route is looked up at construction and again when the content is shown
 * or reparented, since content may be built before it is placed in a navigator.
 */
#include "shared/navigation/route_reveal_listener.h"

#include "shared/navigation/modal_route.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/right_side_sheet_route.h"

#include <QEvent>

namespace tavrin {

namespace {

bool isPageLike(const QWidget *route)
{
    return !qobject_cast<const ModalRoute *>(route) ||
           qobject_cast<const RightSideSheetRoute *>(route);
}

} // namespace

RouteRevealListener::RouteRevealListener(QWidget *content, std::function<void()> onReveal)
    : QObject(content)
    , m_content(content)
    , m_onReveal(std::move(onReveal))
{
    content->installEventFilter(this);
    subscribe();
}

RouteRevealListener::~RouteRevealListener()
{
    disconnect(m_connection);
}

bool RouteRevealListener::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content &&
        (event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
        subscribe();
    return QObject::eventFilter(watched, event);
}

void RouteRevealListener::subscribe()
{
    Navigator *nav = Navigator::of(m_content);
    QWidget *route = nav ? nav->routeOf(m_content) : nullptr;
    // Repeated Show events for the same route end here, which keeps one connection and so one call
    // per pop.
    if (!route || route == m_route || !isPageLike(route))
        return;
    disconnect(m_connection);
    m_route = route;
    m_connection = connect(
        nav, &Navigator::routePopped, this, [this](QWidget *popped, QWidget *revealed, bool) {
            // With pages A and B, popping B calls A's listener; popping a dialog over A does not.
            if (revealed == m_route && popped != m_route && isPageLike(popped) && m_onReveal)
                m_onReveal();
        });
}

} // namespace tavrin

#include "moc_route_reveal_listener.cpp"
