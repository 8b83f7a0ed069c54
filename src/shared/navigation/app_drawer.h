#pragma once

#include "core/state/provider.h"
#include "shared/navigation/zoom_drawer_controller.h"

#include <memory>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// The session's one drawer controller, created on first read and kept for
/// the container's lifetime.
inline const Provider<std::shared_ptr<ZoomDrawerController>> zoomDrawerControllerProvider{
    [](Ref &) { return std::make_shared<ZoomDrawerController>(); },
    ProviderOptions{.name = "zoomDrawerControllerProvider"}};

/// Opens the app drawer when closed and closes it when open: the bound
/// drawer above `context` if there is one, else the session's controller (which
/// only logs when no drawer is bound, as on desktop layouts). `container`
/// may be null when there is no session.
void toggleAppDrawer(const QWidget *context, ProviderContainer *container);

} // namespace tavrin
