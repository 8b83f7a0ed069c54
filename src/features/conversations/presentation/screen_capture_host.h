#pragma once

#include "core/state/provider.h"

#include <memory>

namespace tavrin {

class ScreenCaptureGuard;

/// The process's capture guard; the composition sets it. None leaves capture alone.
inline const Provider<ScreenCaptureGuard *> screenCaptureGuardProvider{
    [](Ref &) { return static_cast<ScreenCaptureGuard *>(nullptr); },
    {.name = "screenCaptureGuardProvider"}};

/// Follows screenCaptureProtectionProvider for one session: blocks capture
/// when it turns true, releases when it turns false, and releases a block
/// still held when the session container goes. Reacts to changes only, so
/// moving between two confidential conversations asks the system nothing.
/// Where the platform cannot block (Linux desktops), the guard's requests
/// succeed without effect: the watermark is what holds there.
class ScreenCaptureHost;
extern const Provider<std::shared_ptr<ScreenCaptureHost>> screenCaptureSessionReleaseProvider;

} // namespace tavrin
