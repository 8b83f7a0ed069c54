/*
 * Keeps one history list for pages and modal routes, while the widgets live in two places: pages
 * in the stacked widget, modals in the overlay host. add() lists and shows a route and returns the
 * completion that the push functions turn into a task; discard() takes the widget down and
 * completes that same object. An entry must leave m_routes before it goes to discard(), because
 * the page to show next is picked from what remains in the list. A process-wide root pointer and a
 * callback queue serve code that runs before a navigator exists.
 */
#include "shared/navigation/navigator.h"

#include "shared/navigation/modal_route.h"
#include "shared/overlay/overlay_host.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace tavrin {

namespace {

// A QPointer, so root() gives null again once the root navigator is destroyed.
QPointer<Navigator> &rootNavigator()
{
    static QPointer<Navigator> root;
    return root;
}

// The awaiter is named, not a temporary of the co_await expression: g++ 12
// destroys such a temporary twice.
QCoro::Task<std::optional<QVariant>> awaitRoute(std::shared_ptr<RouteCompletion> completion)
{
    // The awaiter holds its own share of the completion, so the result outlives the route entry,
    // which has left the history by the time the coroutine resumes.
    RouteCompletion::Awaiter awaiter{std::move(completion)};
    co_return co_await awaiter;
}

std::vector<std::function<void()>> &waitingForRoot()
{
    static std::vector<std::function<void()>> waiting;
    return waiting;
}

} // namespace

Navigator::Navigator(QWidget *parent)
    : QWidget(parent)
    , m_stack(new QStackedWidget(this))
    , m_overlay(new OverlayHost(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->setSpacing(0);
    layout->addWidget(m_stack);
}

Navigator::~Navigator()
{
    // Whoever still waits gets "no value"; their coroutines resume later and
    // must not assume the navigator is alive.
    for (RouteEntry &e : m_routes)
        e.completion->complete(std::nullopt);
}

void Navigator::setAsRoot()
{
    rootNavigator() = this;
    // The queue is emptied before the callbacks run, so one that calls whenRootExists() again
    // cannot change the vector being iterated; the root is already set, so its callback runs at
    // once.
    const std::vector<std::function<void()>> waiting = std::exchange(waitingForRoot(), {});
    for (const auto &callback : waiting)
        callback();
}

void Navigator::whenRootExists(std::function<void()> callback)
{
    if (!callback)
        return;
    if (rootNavigator())
        callback();
    else
        waitingForRoot().push_back(std::move(callback));
}

Navigator *Navigator::root()
{
    return rootNavigator();
}

Navigator *Navigator::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *nav = qobject_cast<const Navigator *>(w))
            return const_cast<Navigator *>(nav);
    }
    return nullptr;
}

std::shared_ptr<RouteCompletion> Navigator::add(QWidget *widget, bool isPage)
{
    auto completion = std::make_shared<RouteCompletion>();
    // Listed before anything is shown, since showTopPage() picks the page from m_routes.
    m_routes.append(RouteEntry{widget, isPage, completion});
    if (isPage) {
        m_stack->addWidget(widget);
        showTopPage();
    } else {
        auto *route = static_cast<ModalRoute *>(widget);
        m_overlay->addModal(route, [guard = QPointer<ModalRoute>(route)] {
            if (guard)
                guard->dismiss();
        });
        route->setFocus();
        route->enter(this);
    }
    // The push function has not made its task yet. If a slot pops the route here, the completion
    // is already done when it is awaited, and the caller gets the result without suspending.
    emit routePushed(widget);
    return completion;
}

// Each route's awaiter is a named local: GCC 12 destroys a brace-initialised
// temporary of a co_await expression twice (docs/storage.md).
QCoro::Task<std::optional<QVariant>> Navigator::push(QWidget *page)
{
    return awaitRoute(add(page, true));
}

QCoro::Task<std::optional<QVariant>> Navigator::pushModal(ModalRoute *route)
{
    return awaitRoute(add(route, false));
}

QCoro::Task<std::optional<QVariant>> Navigator::replace(QWidget *page)
{
    // Unlike pop(), this may take the first route and emits no routePopped. The old route goes
    // before the new one is added, so the depth stays the same.
    if (!m_routes.isEmpty())
        discard(m_routes.takeLast(), std::nullopt);
    return awaitRoute(add(page, true));
}

QCoro::Task<std::optional<QVariant>> Navigator::replaceModal(ModalRoute *route)
{
    if (!m_routes.isEmpty())
        discard(m_routes.takeLast(), std::nullopt);
    return awaitRoute(add(route, false));
}

QCoro::Task<std::optional<QVariant>> Navigator::pushAndRemoveAll(QWidget *page)
{
    while (!m_routes.isEmpty())
        discard(m_routes.takeLast(), std::nullopt);
    return awaitRoute(add(page, true));
}

bool Navigator::pop(std::optional<QVariant> result)
{
    if (!canPop())
        return false;
    RouteEntry entry = m_routes.takeLast();
    // Copied out because the entry is moved into discard(), and routePopped still needs both.
    QWidget *popped = entry.widget;
    const bool wasPage = entry.isPage;
    discard(std::move(entry), std::move(result));
    emit routePopped(popped, topRoute(), wasPage);
    return true;
}

bool Navigator::popRoute(const QWidget *route, std::optional<QVariant> result)
{
    // The null test matters: topRoute() is null for an empty history or a destroyed top widget, so
    // a null route would count as the top one.
    if (!route || !isTop(route))
        return false;
    return pop(std::move(result));
}

void Navigator::popUntilFirst()
{
    // Going through pop() reports each route: from A, B, C it emits routePopped for C, then B, and
    // leaves A.
    while (canPop())
        pop(std::nullopt);
}

void Navigator::discard(RouteEntry entry, std::optional<QVariant> result)
{
    if (entry.widget) {
        if (entry.isPage) {
            // removeWidget() does not delete the page. deleteLater() lets a page pop itself from
            // one of its own event handlers.
            m_stack->removeWidget(entry.widget);
            entry.widget->deleteLater();
            showTopPage();
        } else {
            auto *route = static_cast<ModalRoute *>(entry.widget.data());
            QPointer<ModalRoute> guard(route);
            // The route has already left the history here, but stays in the overlay until leave()
            // calls back.
            route->leave([this, guard] {
                if (guard)
                    m_overlay->remove(guard);
            });
        }
    }
    // Reached even when the widget is already gone, so the awaiting caller is not left suspended.
    entry.completion->complete(std::move(result));
}

void Navigator::showTopPage()
{
    // Passes over modals and destroyed widgets: with page A, page B and a dialog on top, B is
    // shown. With no page left the stack is not touched.
    for (qsizetype i = m_routes.size() - 1; i >= 0; --i) {
        if (m_routes[i].isPage && m_routes[i].widget) {
            m_stack->setCurrentWidget(m_routes[i].widget);
            return;
        }
    }
}

QWidget *Navigator::topRoute() const
{
    return m_routes.isEmpty() ? nullptr : m_routes.last().widget.data();
}

QWidget *Navigator::routeOf(const QWidget *widget) const
{
    for (const QWidget *w = widget; w && w != this; w = w->parentWidget()) {
        for (const RouteEntry &e : m_routes) {
            if (e.widget == w)
                return e.widget;
        }
    }
    return nullptr;
}

bool Navigator::isPushedRoute(const QWidget *widget) const
{
    const QWidget *route = routeOf(widget);
    return route && !m_routes.isEmpty() && m_routes.first().widget != route;
}

QWidget *Navigator::currentPage() const
{
    return m_stack->currentWidget();
}

bool isPushedRoute(const QWidget *widget)
{
    const Navigator *nav = Navigator::of(widget);
    return nav && nav->isPushedRoute(widget);
}

} // namespace tavrin

#include "moc_navigator.cpp"
