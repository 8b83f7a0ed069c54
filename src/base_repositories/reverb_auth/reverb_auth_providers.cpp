#include "base_repositories/reverb_auth/reverb_auth_providers.h"

#include "core/socket/reverb_providers.h"
#include "core/state/ref.h"
#include "core/state/required_override.h"

namespace tavrin {

// Channel authorisation needs DEFAULT_URL and the session's headers: only the
// program's composition has them.
const Provider<std::shared_ptr<BaseAPIService>> reverbAuthApiProvider{
    mustBeOverridden<std::shared_ptr<BaseAPIService>>("reverbAuthApiProvider"),
    {.name = "reverbAuthApiProvider"}};

const Provider<std::shared_ptr<ReverbAuthService>> reverbAuthServiceProvider{
    [](Ref &ref) {
        std::shared_ptr<BaseAPIService> api = ref.watch(reverbAuthApiProvider);
        BaseAPIService &client = *api;
        // The authoriser only refers to its client: the client goes with it.
        return std::shared_ptr<ReverbAuthService>(new ReverbAuthService(client),
                                                  [api](ReverbAuthService *auth) { delete auth; });
    },
    {.name = "reverbAuthServiceProvider"}};

Override reverbChannelAuthorizerOverride()
{
    return channelAuthorizerProvider.overrideWith([](Ref &ref) {
        return std::shared_ptr<ChannelAuthorizer>(ref.watch(reverbAuthServiceProvider));
    });
}

} // namespace tavrin
