/*
 * Defines a background flag that starts false, and the state test for it, under which a merely
 * inactive application does not count.
 */
#include "core/lifecycle/app_in_background_provider.h"

namespace tavrin {

const StateProvider<bool> appInBackgroundProvider{[](Ref &) { return false; },
                                                  {.name = "appInBackgroundProvider"}};

bool isBackgroundApplicationState(Qt::ApplicationState state)
{
    return state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
}

} // namespace tavrin
