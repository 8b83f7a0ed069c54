/*
 * Reports the camera as usable without ever suspending the caller.
 */
#include "utils/permissions/camera_permission_util.h"

namespace tavrin {

QCoro::Task<bool> CameraPermissionUtil::ensureGranted()
{
    co_return true;
}

} // namespace tavrin
