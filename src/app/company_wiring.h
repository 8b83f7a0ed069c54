#pragma once

#include "app/root/root_route.h"
#include "core/state/async_value.h"

namespace tavrin {

class AreaRegistry;

/// The root's route of a signed-in user with no company and no other
/// company's conversation: create or join a company.
inline const RootRoute kFirstCompanyRoute = RootRoute::entryPage(QStringLiteral("first_company"));

/// The first company's gate: keeps its previous answer while the company flag
/// refreshes or reloads and waits only for its first reading; a failed
/// reading counts as no company, and a user with another company's
/// conversation passes without one.
[[nodiscard]] EntryGate firstCompanyGate(const AsyncValue<bool> &hasCompany,
                                         bool hasExternalConversation);

/// The companies area's rows: the Company tab's list, the company's
/// "chatting_policy" settings category, the first company's page behind its
/// gate, the sidebar's company pill (or external-conversation card) with
/// its menu's list and policy rows, the company-list router and the list's
/// recovery.
void addCompanyRows(AreaRegistry &rows);

} // namespace tavrin
