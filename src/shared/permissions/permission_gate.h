#pragma once

#include "core/state/subscription.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace tavrin {

class ProviderContainer;

/// Whether the current role holds `permission`: exact membership, no prefix,
/// wildcard or case folding.
[[nodiscard]] bool hasPermission(ProviderContainer &container, const QString &permission);

/// Shows its child only while the current role holds the permission; else the
/// fallback, or nothing at all (the gate hides itself and leaves no gap). It
/// reacts when the answer changes, not on every change of the set.
class PermissionGate final : public QWidget {
    Q_OBJECT
public:
    PermissionGate(ProviderContainer &container, QString permission, QWidget *child,
                   QWidget *fallback = nullptr, QWidget *parent = nullptr);
    ~PermissionGate() override;

    [[nodiscard]] bool isGranted() const { return m_granted; }
    [[nodiscard]] const QString &permission() const { return m_permission; }
    /// How often the gate has re-rendered (tests check that an unrelated
    /// change of the set does not reach it).
    [[nodiscard]] int renderCount() const { return m_renders; }

private:
    void render(bool granted);

    QString m_permission;
    QPointer<QWidget> m_child;
    QPointer<QWidget> m_fallback;
    bool m_granted = false;
    int m_renders = 0;
    bool m_hiddenByGate = false;
    Subscription m_subscription;
};

} // namespace tavrin
