/*
 * Toggles the drawer nearest above the calling widget, otherwise the session's shared controller,
 * and does nothing when neither a drawer nor a container is there.
 */
#include "shared/navigation/app_drawer.h"

#include "core/state/provider_container.h"

namespace tavrin {

void toggleAppDrawer(const QWidget *context, ProviderContainer *container)
{
    if (ZoomDrawerController *nearest = ZoomDrawerController::above(context)) {
        safeToggle(*nearest);
        return;
    }
    if (!container)
        return;
    const std::shared_ptr<ZoomDrawerController> &controller =
        container->read(zoomDrawerControllerProvider);
    if (controller)
        safeToggle(*controller);
}

} // namespace tavrin
