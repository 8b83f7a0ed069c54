#pragma once

#include "core/state/future_provider.h"
#include "core/state/override.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "features/member/domain/conversation_member_service.h"
#include "features/member/domain/member_repository.h"
#include "features/member/domain/profile_card_service.h"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace tavrin {

class ProviderContainer;

/// The member repository of the session; set by the program's composition.
extern const Provider<std::shared_ptr<MemberRepository>> memberRepositoryProvider;
/// The member actions' service; set by the program's composition.
extern const Provider<std::shared_ptr<ConversationMemberService>> memberServiceProvider;
/// The profile card service; set by the program's composition.
extern const Provider<std::shared_ptr<ProfileCardService>> profileCardServiceProvider;

/// How long the select list stays after its last reader left.
inline constexpr std::chrono::milliseconds kCompanySelectMembersKeepAlive{30'000};

/// Makes the kit's companySelectMembersProvider answer the company's active
/// members from the service's select list, kept 30 s after each read.
[[nodiscard]] Override companySelectMembersOverride();

/// One cached page of the member table.
struct CompanyMembersPageKey {
    std::optional<QDateTime> endDate;
    std::optional<QString> exceptConversationSlug;
    qint64 page = 1;
    std::optional<QString> role;
    std::optional<QString> search;
    std::optional<QDateTime> startDate;
    std::optional<QString> status;

    bool operator==(const CompanyMembersPageKey &) const = default;
};
[[nodiscard]] size_t qHash(const CompanyMembersPageKey &key, size_t seed = 0);

/// Every page read stays cached for the session until invalidated. Fails
/// with an ApiMessageException of the message.
extern const FutureProvider<CompanyMemberListResponse>::family<CompanyMembersPageKey>
    companyMembersProvider;

/// The company's member counts (auto-disposed).
extern const FutureProvider<MemberSummary> memberSummaryProvider;

/// The members page's search text: kept for the session.
extern const StateProvider<QString> memberSearchQueryProvider;
/// The name of the position in memberRoleFilterProvider, so that a page
/// opened again shows the filter in force.
extern const StateProvider<QString> memberRoleFilterNameProvider;
/// The members page's tab: "active" whenever the page opens anew.
extern const StateProvider<QString> memberStatusFilterProvider;

/// Who refreshes every conversation roster after a change to the company's
/// members. The conversation roster fills it in; until then there is no
/// roster to refresh.
using ConversationRostersRefresh = std::function<void(ProviderContainer &)>;
extern const Provider<ConversationRostersRefresh> conversationRostersRefreshProvider;

/// Reads every member list again when next watched: the table's pages and
/// the endless lists.
void invalidateMemberLists(ProviderContainer &container);

/// One person's card in one conversation (auto-disposed).
struct ProfileCardKey {
    QString conversationSlug;
    QString userId;
    bool operator==(const ProfileCardKey &) const = default;
};
[[nodiscard]] size_t qHash(const ProfileCardKey &key, size_t seed = 0);
extern const FutureProvider<ProfileCard>::family<ProfileCardKey> profileCardProvider;

} // namespace tavrin
