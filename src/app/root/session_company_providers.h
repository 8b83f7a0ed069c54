#pragma once

#include "core/state/future_provider.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "features/auth/domain/company.h"
#include "features/auth/domain/session_providers.h"
#include "features/auth/domain/user.h"
#include "features/company/domain/company_providers.h"
#include "features/roles/domain/role_providers.h"

#include <QList>
#include <QString>

#include <optional>

// What the shell reads of the role, profile and chat areas. Each is the
// least those areas give: values of the session, overridden by the owning
// feature once it exists. The company providers come from their feature.

namespace tavrin {

/// Loads the account settings once per session; true once they are in (here:
/// nothing to load yet).
inline const FutureProvider<bool> settingsHydrationProvider{
    [](Ref) -> QCoro::Task<bool> { co_return true; }};

/// The signed-in user's profile (here: the session's user).
inline const FutureProvider<std::optional<User>> fetchProfileProvider{
    [](Ref ref) -> QCoro::Task<std::optional<User>> { co_return ref.watch(sessionProvider).user; },
    kAutoDispose};

/// The chat page shows the company memories as its selection.
inline const StateProvider<bool> chatReportCoreMemorySelectedProvider{[](Ref &) { return false; }};
/// A request for the chat page to switch to an inner tab (0 Chat ... 3 Collection).
inline const StateProvider<std::optional<int>> chatReportJumpToTabProvider{
    [](Ref &) { return std::optional<int>(); }};
/// A request for the chat page to open the editor of a new company memory.
inline const StateProvider<bool> chatReportTriggerCreateMemoryProvider{[](Ref &) { return false; }};
/// The slug of the confidential conversation open in the chat view, or none.
inline const StateProvider<std::optional<QString>> openConfidentialConversationSlugProvider{
    [](Ref &) { return std::optional<QString>(); }};

} // namespace tavrin
