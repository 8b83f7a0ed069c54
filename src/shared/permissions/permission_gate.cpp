/*
 * Ties the visibility of a child widget and an optional fallback to one permission of the current
 * role. Both the one-off check and the gate go through the same selector, which boils the
 * permission set down to a bool. The gate subscribes to that bool in its constructor, and each
 * answer goes through render.
 */
#include "shared/permissions/permission_gate.h"

#include "core/state/provider_container.h"
#include "shared/permissions/current_permissions_provider.h"

#include <QVBoxLayout>

namespace tavrin {

namespace {

auto permissionHeld(QString permission)
{
    return currentPermissionsProvider.select(
        [permission = std::move(permission)](const QSet<QString> &held) {
            return held.contains(permission);
        });
}

} // namespace

bool hasPermission(ProviderContainer &container, const QString &permission)
{
    return container.read(permissionHeld(permission));
}

PermissionGate::PermissionGate(ProviderContainer &container, QString permission, QWidget *child,
                               QWidget *fallback, QWidget *parent)
    : QWidget(parent)
    , m_permission(std::move(permission))
    , m_child(child)
    , m_fallback(fallback)
{
    setObjectName(QStringLiteral("permissionGate"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->setSpacing(0);
    if (m_child)
        layout->addWidget(m_child);
    if (m_fallback)
        layout->addWidget(m_fallback);
    // Subscribing comes last because the immediate first call runs render inside the constructor.
    // By then both widgets must have the gate as their parent, or making them visible would open
    // them as separate windows.
    m_subscription = container.listen(
        permissionHeld(m_permission), [this](bool granted) { render(granted); },
        FireImmediately::Yes);
}

PermissionGate::~PermissionGate() = default;

void PermissionGate::render(bool granted)
{
    ++m_renders;
    m_granted = granted;
    if (m_child)
        m_child->setVisible(granted);
    if (m_fallback)
        m_fallback->setVisible(!granted);
    // Without a fallback a closed gate takes no space at all. Only undo our own
    // hiding: showing a gate that has no parent yet would open a window.
    if (!granted && !m_fallback) {
        // Remembers that the gate hid itself, so a later grant does not show a gate that its owner
        // had hidden.
        m_hiddenByGate = true;
        hide();
    } else if (m_hiddenByGate) {
        m_hiddenByGate = false;
        show();
    }
}

} // namespace tavrin

#include "moc_permission_gate.cpp"
