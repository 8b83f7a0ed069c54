#pragma once

#include "core/state/provider.h"
#include "core/state/required_override.h"

#include <QString>
#include <QtGlobal>

#include <memory>

namespace tavrin {

/// Keeps the display awake (no screen saver, no blanking) while something the
/// user watches plays. Each inhibit() starts a hold that lasts until its
/// release(); the implementation asks the desktop without waiting on the UI
/// thread, and a desktop without such a service makes both calls do nothing.
/// UI thread only.
class ScreenAwakeInhibitor {
public:
    ScreenAwakeInhibitor() = default;
    ScreenAwakeInhibitor(const ScreenAwakeInhibitor &) = delete;
    ScreenAwakeInhibitor &operator=(const ScreenAwakeInhibitor &) = delete;
    virtual ~ScreenAwakeInhibitor();

    /// Starts a hold for `reason` (shown by some desktops); returns its id, never 0.
    [[nodiscard]] virtual quint64 inhibit(QString reason) = 0;
    /// Ends the hold `id`; an unknown or already released id is ignored.
    virtual void release(quint64 id) = 0;
};

/// Set by the composition (the desktop's screen saver on the session bus).
inline const Provider<std::shared_ptr<ScreenAwakeInhibitor>> screenAwakeInhibitorProvider{
    mustBeOverridden<std::shared_ptr<ScreenAwakeInhibitor>>("screenAwakeInhibitorProvider")};

} // namespace tavrin
