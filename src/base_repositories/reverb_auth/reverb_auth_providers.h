#pragma once

#include "base_repositories/api/base_api_service.h"
#include "base_repositories/reverb_auth/reverb_auth_service.h"
#include "core/state/override.h"
#include "core/state/provider.h"

#include <memory>

namespace tavrin {

/// The HTTP client channel authorisation runs on: an instance of its own
/// whose base is DEFAULT_URL, with the session's headers and guards. The
/// session scope overrides it; the default has no base and signs nothing.
extern const Provider<std::shared_ptr<BaseAPIService>> reverbAuthApiProvider;

/// Signs private and presence channels through "/broadcast/auth".
extern const Provider<std::shared_ptr<ReverbAuthService>> reverbAuthServiceProvider;

/// Makes the socket's channelAuthorizerProvider answer reverbAuthServiceProvider;
/// the session container lists it among its overrides.
[[nodiscard]] Override reverbChannelAuthorizerOverride();

} // namespace tavrin
