#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class Navigator;

/// Tells views when their page is covered by another page or uncovered
/// again. Only page routes count; sheets and dialogs do not. The app view
/// attaches the root navigator.
class AppRouteObserver final : public QObject {
    Q_OBJECT
public:
    explicit AppRouteObserver(QObject *parent = nullptr);
    ~AppRouteObserver() override;

    void attach(Navigator *navigator);

    /// Calls `didPushNext` when a page is pushed over `route` and
    /// `didPopNext` when the page above it is popped, while `receiver` lives.
    void subscribe(QObject *receiver, QWidget *route, std::function<void()> didPushNext,
                   std::function<void()> didPopNext);

signals:
    void didPush(QWidget *route, QWidget *previous);
    void didPop(QWidget *route, QWidget *revealed);

private:
    QHash<Navigator *, QPointer<QWidget>> m_topPage;
};

/// The process's route observer.
[[nodiscard]] AppRouteObserver &appRouteObserver();

} // namespace tavrin
