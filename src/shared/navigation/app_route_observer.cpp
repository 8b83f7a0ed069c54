/*
 * Turns a navigator's push and pop signals into page-only notices. attach records the current top
 * page per navigator, so a push can name the page it covers, and subscribe narrows the resulting
 * signals to one route. Pushing B over A runs A's didPushNext, and popping B runs its didPopNext.
 */
#include "shared/navigation/app_route_observer.h"

#include "shared/navigation/modal_route.h"
#include "shared/navigation/navigator.h"

#include <QCoreApplication>

namespace tavrin {

AppRouteObserver::AppRouteObserver(QObject *parent)
    : QObject(parent)
{
}

AppRouteObserver::~AppRouteObserver() = default;

void AppRouteObserver::attach(Navigator *navigator)
{
    // A second attach would connect again and report every change twice.
    if (!navigator || m_topPage.contains(navigator))
        return;
    m_topPage.insert(navigator, navigator->topRoute());
    // The pointer serves only as a hash key here; removing it stops a later navigator at the same
    // address from being taken as attached.
    connect(navigator, &QObject::destroyed, this,
            [this, navigator] { m_topPage.remove(navigator); });
    connect(navigator, &Navigator::routePushed, this, [this, navigator](QWidget *route) {
        if (qobject_cast<ModalRoute *>(route))
            return;
        // Read before the insert below overwrites it.
        QPointer<QWidget> previous = m_topPage.value(navigator);
        m_topPage.insert(navigator, route);
        emit didPush(route, previous);
    });
    connect(navigator, &Navigator::routePopped, this,
            [this, navigator](QWidget *route, QWidget *revealed, bool wasPage) {
                if (!wasPage)
                    return;
                m_topPage.insert(navigator, revealed);
                emit didPop(route, revealed);
            });
}

void AppRouteObserver::subscribe(QObject *receiver, QWidget *route,
                                 std::function<void()> didPushNext,
                                 std::function<void()> didPopNext)
{
    QPointer<QWidget> watched(route);
    connect(this, &AppRouteObserver::didPush, receiver,
            [watched, didPushNext = std::move(didPushNext)](QWidget *, QWidget *previous) {
                // Without the null test, a destroyed route would equal a null previous page and
                // fire.
                if (watched && previous == watched && didPushNext)
                    didPushNext();
            });
    connect(this, &AppRouteObserver::didPop, receiver,
            [watched, didPopNext = std::move(didPopNext)](QWidget *, QWidget *revealed) {
                if (watched && revealed == watched && didPopNext)
                    didPopNext();
            });
}

AppRouteObserver &appRouteObserver()
{
    // The application owns the observer, and the QPointer turns null once it is destroyed.
    static QPointer<AppRouteObserver> observer;
    if (!observer)
        observer = new AppRouteObserver(QCoreApplication::instance());
    return *observer;
}

} // namespace tavrin

#include "moc_app_route_observer.cpp"
