#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tavrin {

/// Tells a page that it became visible again because a route pushed above
/// it was popped. Only page routes and side-sheet routes are observed;
/// dialogs and menus are not. A child of the page's content.
class RouteRevealListener final : public QObject {
    Q_OBJECT
public:
    RouteRevealListener(QWidget *content, std::function<void()> onReveal);
    ~RouteRevealListener() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void subscribe();

    QWidget *m_content;
    std::function<void()> m_onReveal;
    QPointer<QWidget> m_route;
    QMetaObject::Connection m_connection;
};

} // namespace tavrin
