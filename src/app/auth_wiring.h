#pragma once

#include "app/root/root_route.h"
#include "core/state/async_value.h"

namespace tavrin {

class AreaRegistry;

/// The root's route while no one is signed in: the sign-in page, and the
/// registration reached from it.
inline const RootRoute kSignInRoute = RootRoute::entryPage(QStringLiteral("sign_in"));

/// The sign-in gate: waits for the first reading of the session (and for an
/// explicit refresh, not for a reload after a change), stops on a failed
/// reading or no one signed in.
[[nodiscard]] EntryGate signInGate(const AsyncValue<bool> &authenticated);

/// The sign-in area's rows: the session as the shell reads it, the signed-out
/// window's page (sign-in, and the registration reached from it) behind the
/// sign-in gate, and the narrow top bar's sign-out.
void addAuthRows(AreaRegistry &rows);

} // namespace tavrin
