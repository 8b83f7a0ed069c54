#pragma once

#include <QCoroTask>

namespace tavrin {

/// Whether the camera may be used. Desktop systems ask no camera permission of
/// an application (on Linux access is the device node's, decided when the
/// camera is opened), so the answer is always yes and comes at once.
class CameraPermissionUtil final {
public:
    CameraPermissionUtil() = delete;

    [[nodiscard]] static QCoro::Task<bool> ensureGranted();
};

} // namespace tavrin
