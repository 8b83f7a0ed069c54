/*
 * Defines a foreground flag that starts true until something sets it.
 */
#include "core/lifecycle/app_resumed_provider.h"

namespace tavrin {

const StateProvider<bool> appResumedProvider{[](Ref &) { return true; },
                                             {.name = "appResumedProvider"}};

} // namespace tavrin
