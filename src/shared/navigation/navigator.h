#pragma once

#include "shared/navigation/route_completion.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QStackedWidget;
QT_END_NAMESPACE

namespace tavrin {

class ModalRoute;
class OverlayHost;

/// The window's page stack and its overlay layer. Pages sit in a
/// QStackedWidget; modal routes (side sheets, dialogs) sit in the overlay and
/// count in the history like pages. Every pushed route gives a task of the
/// value it is popped with (none when dismissed). One per window. UI thread
/// only.
class Navigator final : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    [[nodiscard]] OverlayHost &overlay() const { return *m_overlay; }

    /// Makes this the process's root navigator (the one toasts use), then
    /// runs what waited for one.
    void setAsRoot();
    [[nodiscard]] static Navigator *root();
    /// Runs `callback` once a root navigator exists: at once when one does,
    /// else from within the next setAsRoot().
    static void whenRootExists(std::function<void()> callback);
    /// The navigator `widget` is shown in, or nullptr.
    [[nodiscard]] static Navigator *of(const QWidget *widget);

    /// Pushes a page (taking ownership); completes when it is popped.
    [[nodiscard]] QCoro::Task<std::optional<QVariant>> push(QWidget *page);
    /// Pushes a modal route into the overlay (taking ownership).
    [[nodiscard]] QCoro::Task<std::optional<QVariant>> pushModal(ModalRoute *route);
    /// Replaces the top route; the replaced one completes without a value.
    [[nodiscard]] QCoro::Task<std::optional<QVariant>> replace(QWidget *page);
    [[nodiscard]] QCoro::Task<std::optional<QVariant>> replaceModal(ModalRoute *route);
    /// Pushes a page and removes every route below it.
    [[nodiscard]] QCoro::Task<std::optional<QVariant>> pushAndRemoveAll(QWidget *page);

    /// A typed form of push: none when popped without a value of type T.
    template <class T>
    [[nodiscard]] QCoro::Task<std::optional<T>> pushFor(QWidget *page)
    {
        co_return typed<T>(co_await push(page));
    }
    template <class T>
    [[nodiscard]] QCoro::Task<std::optional<T>> pushModalFor(ModalRoute *route)
    {
        co_return typed<T>(co_await pushModal(route));
    }

    /// Pops the top route with `result`; the first route is never popped.
    /// Returns false when nothing was popped.
    bool pop(std::optional<QVariant> result = std::nullopt);
    /// Pops `route` when it is the top route (a barrier tap during a closing
    /// animation finds it gone and does nothing).
    bool popRoute(const QWidget *route, std::optional<QVariant> result = std::nullopt);
    /// Pops every route above the first.
    void popUntilFirst();

    [[nodiscard]] bool canPop() const { return m_routes.size() > 1; }
    [[nodiscard]] int depth() const { return int(m_routes.size()); }
    [[nodiscard]] QWidget *topRoute() const;
    [[nodiscard]] bool isTop(const QWidget *route) const { return topRoute() == route; }
    /// The route `widget` lies in, or nullptr.
    [[nodiscard]] QWidget *routeOf(const QWidget *widget) const;
    /// True when `widget` lies in a route that is not the first one.
    [[nodiscard]] bool isPushedRoute(const QWidget *widget) const;
    /// The page currently shown in the stack (modal routes aside).
    [[nodiscard]] QWidget *currentPage() const;

signals:
    /// `route` was popped; `revealed` is the route now on top.
    void routePopped(QWidget *route, QWidget *revealed, bool wasPage);
    void routePushed(QWidget *route);

private:
    template <class T>
    static std::optional<T> typed(const std::optional<QVariant> &value)
    {
        if (!value || !value->canConvert<T>())
            return std::nullopt;
        return value->value<T>();
    }

    struct RouteEntry {
        QPointer<QWidget> widget;
        bool isPage = true;
        std::shared_ptr<RouteCompletion> completion;
    };
    std::shared_ptr<RouteCompletion> add(QWidget *widget, bool isPage);
    void discard(RouteEntry entry, std::optional<QVariant> result);
    void showTopPage();

    QStackedWidget *m_stack;
    OverlayHost *m_overlay;
    QList<RouteEntry> m_routes;
};

/// `isPushedRoute` of the navigator `widget` is shown in (false outside one).
[[nodiscard]] bool isPushedRoute(const QWidget *widget);

} // namespace tavrin
