#pragma once

#include "core/state/future_provider.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "features/auth/domain/company.h"
#include "features/auth/domain/session_providers.h"
#include "features/auth/domain/user.h"
#include "features/profile/domain/profile_providers.h"
#include "features/settings/domain/settings_providers.h"

#include <QList>
#include <QString>

#include <optional>

// What the shell reads of the company, role and chat areas. Each is the least
// those areas give: values of the session, overridden by the owning feature
// once it exists. The profile (fetchProfileProvider) and the account settings
// (settingsHydrationProvider) come from their features.

namespace tavrin {

/// The company the user works in now (only its id is relied on).
inline const Provider<std::optional<Company>> currentCompanyProvider{
    [](Ref &ref) { return ref.watch(sessionProvider).currentCompany; }};

/// True when the current company's role is the owner's.
inline const Provider<bool> isCurrentCompanyOwnerProvider{[](Ref &ref) {
    const std::optional<Company> &company = ref.watch(sessionProvider).currentCompany;
    if (!company || !company->role)
        return false;
    const Role &role = *company->role;
    return role.systemType == std::optional<QString>(QStringLiteral("owner")) ||
           role.slug == std::optional<QString>(QStringLiteral("owner"));
}};

/// The user's companies (here: those the session holds).
inline const FutureProvider<QList<Company>> companyListProvider{
    [](Ref ref) -> QCoro::Task<QList<Company>> {
        const SessionState &session = ref.watch(sessionProvider);
        co_return session.isAuthenticated() ? session.companies : QList<Company>{};
    },
    kAutoDispose};

/// The role detail of the current user (here: the role stored with the
/// current company), none without one.
inline const FutureProvider<std::optional<Role>> currentRoleProvider{
    [](Ref ref) -> QCoro::Task<std::optional<Role>> {
        const std::optional<Company> company = ref.watch(currentCompanyProvider);
        if (!company || !company->role)
            co_return std::nullopt;
        co_return *company->role;
    }};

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
