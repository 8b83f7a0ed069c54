#pragma once

#include "core/state/future_provider.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "features/auth/domain/company.h"
#include "features/auth/domain/session_providers.h"
#include "features/auth/domain/user.h"
#include "features/chat/domain/chat_screen_state.h"
#include "features/company/domain/company_providers.h"
#include "features/profile/domain/profile_providers.h"
#include "features/roles/domain/role_providers.h"
#include "features/settings/domain/settings_providers.h"

#include <QList>
#include <QString>

#include <optional>

// What the shell reads of the chat area. Each is the least that area gives:
// values of the session, overridden by the owning feature once it exists. The
// company, role, profile and settings providers come from their features.

namespace tavrin {

// The chat home's navigation signals are in features/chat/domain/chat_screen_state.h.
/// The slug of the confidential conversation open in the chat view, or none.
inline const StateProvider<std::optional<QString>> openConfidentialConversationSlugProvider{
    [](Ref &) { return std::optional<QString>(); }};

} // namespace tavrin
