#pragma once

#include "core/socket/channel_authorizer.h"
#include "core/socket/reverb_address.h"
#include "core/socket/reverb_service.h"
#include "core/state/future_provider.h"
#include "core/state/provider.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <variant>

namespace tavrin {

class ProviderContainer;
class RandomSource;

/// Where the real-time server is (WEBSOCKET_URL, REVERB_APP_KEY); nullopt
/// until the session scope overrides it from the loaded configuration, and
/// then every connection fails and is retried on the reconnect schedule.
extern const Provider<std::optional<ReverbEndpoint>> reverbEndpointProvider;

/// Signs private and presence channels for the session's socket. The session
/// container overrides it with the service's signer
/// (base_repositories/reverb_auth); left unset, it refuses every channel and
/// warns on each refusal, so a missing override shows in the log.
extern const Provider<std::shared_ptr<ChannelAuthorizer>> channelAuthorizerProvider;

/// The jitter source of the reconnect delays (tests override it).
extern const Provider<RandomSource *> reverbRandomProvider;

/// The session's one real-time client. Follows appResumedProvider (a
/// connected signal owed from the background is replayed when the window
/// comes to the front); disposed for good with the container.
extern const Provider<std::shared_ptr<ReverbService>> reverbServiceProvider;

/// Opens the connection once: true when the handshake came, false when it
/// failed (the service keeps retrying on its own). Never an error.
extern const FutureProvider<bool> reverbConnectionProvider;

/// Reconnects at once each time the liveness monitor says the service is
/// reachable again while the socket is down.
extern const Provider<std::monostate> reverbReconnectProvider;

/// Closes the session's socket without reconnecting, when the session has
/// one (nothing is created otherwise). For the sign-out's socket cleaner.
[[nodiscard]] QCoro::Task<> disconnectSessionSocket(ProviderContainer &container);

} // namespace tavrin
