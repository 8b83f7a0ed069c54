#pragma once

#include "core/state/provider.h"

#include <QString>

#include <optional>

namespace tavrin {

/// What the socket side needs of the signed-in session: the user's id, the
/// current company's id and the two flags the conversation check sends. The
/// session feature overrides the provider from its state; without a session
/// every id is absent.
struct SocketSession {
    std::optional<QString> userId;
    std::optional<QString> companyId;
    bool hasCompany = false;
    bool hasExternalConversation = false;

    bool operator==(const SocketSession &) const = default;
};

inline const Provider<SocketSession> socketSessionProvider{[](Ref &) { return SocketSession(); },
                                                           {.name = "socketSessionProvider"}};

} // namespace tavrin
