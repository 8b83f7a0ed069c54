/*
 * Holds the inhibitor's defaulted destructor, defined here outside its class.
 */
#include "core/lifecycle/screen_awake_inhibitor.h"

namespace tavrin {

ScreenAwakeInhibitor::~ScreenAwakeInhibitor() = default;

} // namespace tavrin
