#pragma once

#include "core/state/future_provider.h"
#include "shared/member_picker/company_member.h"

#include <QList>

namespace tavrin {

/// The company's active members for choosers, fetched when first watched and
/// dropped when nothing watches it. The members feature overrides it with
/// its fetch of the service's select list; until then it answers with a few
/// stand-in rows so that screens using the pickers can be built and tried.
extern const FutureProvider<QList<CompanyMember>> companySelectMembersProvider;

/// The stand-in rows of the default.
[[nodiscard]] QList<CompanyMember> standInCompanyMembers();

} // namespace tavrin
