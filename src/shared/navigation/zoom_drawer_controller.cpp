/*
 * Drives a drawer through the callbacks given to bind() and marks the drawer widget with a dynamic
 * property that points back to the controller. above() looks for that mark on the way up the
 * parents, so a widget inside the drawer needs no reference to the controller. Opening and closing
 * report whether they could act, and safeToggle() logs it when they could not.
 */
#include "shared/navigation/zoom_drawer_controller.h"

#include "shared/logging.h"

#include <QVariant>

namespace tavrin {

namespace {

constexpr char kDrawerControllerProperty[] = "tavrinDrawerController";

} // namespace

ZoomDrawerController::ZoomDrawerController(QObject *parent)
    : QObject(parent)
{
}

ZoomDrawerController::~ZoomDrawerController() = default;

void ZoomDrawerController::bind(QWidget *drawer, DrawerOps ops)
{
    if (m_drawer && m_drawer != drawer)
        m_drawer->setProperty(kDrawerControllerProperty, QVariant());
    m_drawer = drawer;
    m_ops = std::move(ops);
    if (drawer) {
        drawer->setProperty(kDrawerControllerProperty,
                            QVariant::fromValue(static_cast<QObject *>(this)));
    }
}

std::optional<bool> ZoomDrawerController::isOpen() const
{
    // The callbacks stay in m_ops after the drawer is destroyed, so the drawer is checked before
    // they are called.
    if (!m_drawer || !m_ops.isOpen)
        return std::nullopt;
    return m_ops.isOpen();
}

bool ZoomDrawerController::open()
{
    if (!m_drawer || !m_ops.open)
        return false;
    m_ops.open();
    return true;
}

bool ZoomDrawerController::close()
{
    if (!m_drawer || !m_ops.close)
        return false;
    m_ops.close();
    return true;
}

ZoomDrawerController *ZoomDrawerController::above(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant mark = w->property(kDrawerControllerProperty);
        // A mark counts only while its controller still names this widget as its drawer; otherwise
        // the search goes on upwards.
        if (auto *controller = qobject_cast<ZoomDrawerController *>(mark.value<QObject *>());
            controller && controller->drawer() == w)
            return controller;
    }
    return nullptr;
}

void safeToggle(ZoomDrawerController &controller)
{
    // An unknown state counts as closed, so open() is tried and its false return leads to the log
    // line.
    const bool wasOpen = controller.isOpen().value_or(false);
    const bool done = wasOpen ? controller.close() : controller.open();
    if (!done) {
        qCInfo(lcUiKit).nospace()
            << "drawer toggle dropped: the controller is bound to an unmounted or unattached "
               "drawer (open: "
            << wasOpen << "); prefer toggleAppDrawer";
    }
}

} // namespace tavrin

#include "moc_zoom_drawer_controller.cpp"
