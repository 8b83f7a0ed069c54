#pragma once

#include "core/socket/socket_handler.h"

#include <QString>

namespace tavrin {

class ProviderContainer;

/// The check-answer bindings of the note, company-memory and meeting-minute
/// routers on the user's channel, each publishing into its list's
/// check-result provider of `container` (which must outlive the handlers:
/// the router's subscription goes with the container).
[[nodiscard]] SocketEventMap noteSocketEvents(ProviderContainer &container);
[[nodiscard]] SocketEventMap coreMemoryCheckEvents(ProviderContainer &container);
[[nodiscard]] SocketEventMap meetingMinuteSocketEvents(ProviderContainer &container);

} // namespace tavrin
