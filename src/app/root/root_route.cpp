#include "app/root/root_route.h"

#include "shared/states/async_value_widget.h"

namespace tavrin {

RootRoute decideRootRoute(const RootRouteInputs &inputs)
{
    switch (asyncBranch(inputs.authenticated, AsyncBranchFlags{.skipLoadingOnRefresh = false,
                                                               .skipLoadingOnReload = true})) {
    case AsyncBranch::Loading: return RootRoute::loading;
    case AsyncBranch::Error: return RootRoute::signIn;
    case AsyncBranch::Data: break;
    }
    if (!*inputs.authenticated.value())
        return RootRoute::signIn;

    bool hasCompany = false;
    switch (asyncBranch(inputs.hasCompany, AsyncBranchFlags{.skipLoadingOnRefresh = true,
                                                            .skipLoadingOnReload = true})) {
    case AsyncBranch::Loading: return RootRoute::loading;
    case AsyncBranch::Error:
        // As if the user had no company: the outside-conversation rule decides.
        hasCompany = false;
        break;
    case AsyncBranch::Data: hasCompany = *inputs.hasCompany.value(); break;
    }
    if (!hasCompany && !inputs.hasExternalConversation)
        return RootRoute::companyPage;

    if (!inputs.currentRole.isLoading())
        return RootRoute::mainLayout;
    return inputs.storedRoleHasPermissions ? RootRoute::mainLayout : RootRoute::loading;
}

} // namespace tavrin
