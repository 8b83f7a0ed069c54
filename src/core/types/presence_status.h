#pragma once

#include <QtGlobal>

namespace tavrin {

/// A member's presence as the service names it; one type for the socket's
/// presence map and the conversations that carry a peer's status.
enum class PresenceStatus : quint8 { Available, Away, Busy, Offline };

} // namespace tavrin
