#pragma once

#include "core/state/future_provider.h"
#include "shared/member_picker/company_member.h"

#include <QList>

namespace tavrin {

/// The company's active members for choosers, fetched when first watched and
/// dropped when nothing watches it. The members feature sets it (its fetch of
/// the service's select list); reading it unset fails loudly.
extern const FutureProvider<QList<CompanyMember>> companySelectMembersProvider;

} // namespace tavrin
