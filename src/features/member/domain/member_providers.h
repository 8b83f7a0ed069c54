#pragma once

#include "core/state/override.h"
#include "core/state/provider.h"
#include "features/member/domain/member_repository.h"

#include <chrono>
#include <memory>

namespace tavrin {

/// The member repository of the session; set by the program's composition.
extern const Provider<std::shared_ptr<MemberRepository>> memberRepositoryProvider;

/// How long the select list stays after its last reader left.
inline constexpr std::chrono::milliseconds kCompanySelectMembersKeepAlive{30'000};

/// Makes the kit's companySelectMembersProvider answer the company's active
/// members from the service's select list, kept 30 s after each read.
[[nodiscard]] Override companySelectMembersOverride();

} // namespace tavrin
