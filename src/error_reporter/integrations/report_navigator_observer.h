#pragma once

#include <QObject>

namespace tavrin {

/// Navigation breadcrumbs and the scope's transaction, fed by the route
/// observer's didPush and didPop (a page's objectName() is its route name; an
/// empty one is none). Records only while the reporter runs with navigation
/// breadcrumbs on; holds no reporter state. UI thread.
class ReportNavigatorObserver final : public QObject {
    Q_OBJECT
public:
    explicit ReportNavigatorObserver(QObject *parent = nullptr);
    ~ReportNavigatorObserver() override;

    void didPush(QObject *route, QObject *previous);
    void didPop(QObject *route, QObject *revealed);
};

} // namespace tavrin
