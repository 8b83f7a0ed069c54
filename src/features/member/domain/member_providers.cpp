/*
 * Holds the providers behind the member screens and the coroutines that fill them. A fetch takes
 * its service from the Ref, awaits one request and hands back the answer; the repository fetches
 * first rebuild a failure through memberApiFailure, whereas the profile card's result passes
 * through unchanged. Cache keys are hashed here, so the hashes have to agree with the keys'
 * operator==. invalidateMemberLists drops the cached table pages and the endless lists together.
 */
#include "features/member/domain/member_providers.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/state/provider_container.h"
#include "core/state/required_override.h"
#include "core/state/warm_cache_ref.h"
#include "core/types/api_message_exception.h"
#include "features/member/domain/company_members_list.h"
#include "features/member/domain/logging.h"
#include "features/member/domain/member_status.h"
#include "shared/member_picker/company_select_members_provider.h"

#include <QHashFunctions>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Puts the text in twice, as the failure's message and inside the exception, so a reader of either
// finds it. Whatever else the first failure carried is left behind.
Failure memberApiFailure(const QString &message)
{
    return Failure{message, std::make_shared<ApiMessageException>(message)};
}

// `ref` is taken by value so that the coroutine frame owns it: it is used again after the
// co_await, when the caller's arguments may be gone.
QCoro::Task<Result<QList<CompanyMember>>> fetchActiveSelectMembers(Ref ref)
{
    std::shared_ptr<MemberRepository> repository = ref.read(memberRepositoryProvider);
    auto fetch = repository->fetchCompanySelectMembers(memberStatusWire(MemberStatus::active));
    Result<CompanyMemberListResponse> answer = co_await std::move(fetch);
    if (const Failure *failure = answer.failure())
        co_return memberApiFailure(failure->message);
    // Only a read that is still the provider's current one holds it warm.
    WarmCacheRef::keepAliveFor(ref, kCompanySelectMembersKeepAlive);
    co_return Result<QList<CompanyMember>>::success(std::move(answer.data()->items));
}

QCoro::Task<Result<CompanyMemberListResponse>> fetchMemberPage(Ref ref, CompanyMembersPageKey key)
{
    std::shared_ptr<MemberRepository> repository = ref.watch(memberRepositoryProvider);
    CompanyMemberQuery query;
    query.page = key.page;
    // An unset status and an empty one send the same query, though they are different keys and so
    // are cached apart.
    query.status = key.status.value_or(QString());
    query.search = key.search;
    query.role = key.role;
    auto fetch = repository->fetchCompanyMembers(std::move(query));
    Result<CompanyMemberListResponse> answer = co_await std::move(fetch);
    if (const Failure *failure = answer.failure()) {
        // Logged before the failure is rebuilt, since the new one keeps just the message.
        devLog(lcMemberState(), u"MemberList"_s,
               u"Error fetching company members: "_s + failureLogText(*failure));
        co_return memberApiFailure(failure->message);
    }
    co_return answer;
}

QCoro::Task<Result<MemberSummary>> fetchMemberSummary(Ref ref)
{
    std::shared_ptr<MemberRepository> repository = ref.watch(memberRepositoryProvider);
    auto fetch = repository->fetchMemberSummary();
    Result<MemberSummary> answer = co_await std::move(fetch);
    if (const Failure *failure = answer.failure()) {
        devLog(lcMemberState(), u"MemberSummary"_s,
               u"Error fetching member summary: "_s + failureLogText(*failure));
        co_return memberApiFailure(failure->message);
    }
    co_return answer;
}

QCoro::Task<Result<ProfileCard>> fetchProfileCard(Ref ref, ProfileCardKey key)
{
    std::shared_ptr<ProfileCardService> service = ref.watch(profileCardServiceProvider);
    auto fetch = service->fetchUserCard(key.conversationSlug, key.userId);
    co_return co_await std::move(fetch);
}

// A callable that does nothing, so the default refresh can be called without a test; calling an
// empty std::function would throw std::bad_function_call.
void noConversationRosters(ProviderContainer &) {}

} // namespace

// Equal keys must hash equal; unequal ones may collide, as operator== then separates them.
// has_value() tells an unset role from an empty one, while an unset slug hashes like an empty one
// and an unset date like -1 ms. Dates go in as milliseconds since the epoch because QDateTime
// compares by instant: the same moment in two time zones is one key.
size_t qHash(const CompanyMembersPageKey &key, size_t seed)
{
    return qHashMulti(seed, key.page, key.role.value_or(QString()), key.role.has_value(),
                      key.search.value_or(QString()), key.search.has_value(),
                      key.status.value_or(QString()), key.status.has_value(),
                      key.exceptConversationSlug.value_or(QString()),
                      key.startDate ? key.startDate->toMSecsSinceEpoch() : -1,
                      key.endDate ? key.endDate->toMSecsSinceEpoch() : -1);
}

size_t qHash(const ProfileCardKey &key, size_t seed)
{
    return qHashMulti(seed, key.conversationSlug, key.userId);
}

const Provider<std::shared_ptr<MemberRepository>> memberRepositoryProvider{
    mustBeOverridden<std::shared_ptr<MemberRepository>>("memberRepositoryProvider")};

const Provider<std::shared_ptr<ConversationMemberService>> memberServiceProvider{
    mustBeOverridden<std::shared_ptr<ConversationMemberService>>("memberServiceProvider")};

const Provider<std::shared_ptr<ProfileCardService>> profileCardServiceProvider{
    mustBeOverridden<std::shared_ptr<ProfileCardService>>("profileCardServiceProvider")};

Override companySelectMembersOverride()
{
    return companySelectMembersProvider.overrideWith(&fetchActiveSelectMembers);
}

// No autoDispose here, unlike the summary and card providers below.
const FutureProvider<CompanyMemberListResponse>::family<CompanyMembersPageKey>
    companyMembersProvider{&fetchMemberPage, ProviderOptions{.name = "companyMembersProvider"}};

const FutureProvider<MemberSummary> memberSummaryProvider{
    &fetchMemberSummary, ProviderOptions{.autoDispose = true, .name = "memberSummaryProvider"}};

const StateProvider<QString> memberSearchQueryProvider{[](Ref &) { return QString(); }};
const StateProvider<QString> memberRoleFilterNameProvider{[](Ref &) { return QString(); }};
const StateProvider<QString> memberStatusFilterProvider{
    [](Ref &) { return memberStatusWire(MemberStatus::active); }, kAutoDispose};

const Provider<ConversationRostersRefresh> conversationRostersRefreshProvider{
    [](Ref &) { return ConversationRostersRefresh(&noConversationRosters); }};

// The member counts are not among these: memberSummaryProvider has to be invalidated on its own.
void invalidateMemberLists(ProviderContainer &container)
{
    container.invalidate(companyMembersProvider);
    container.invalidate(companyMembersListProvider);
}

const FutureProvider<ProfileCard>::family<ProfileCardKey> profileCardProvider{
    &fetchProfileCard, ProviderOptions{.autoDispose = true, .name = "profileCardProvider"}};

} // namespace tavrin
