#include "features/member/domain/member_providers.h"

#include "core/state/required_override.h"
#include "core/state/warm_cache_ref.h"
#include "core/types/api_message_exception.h"
#include "features/member/domain/member_status.h"
#include "shared/member_picker/company_select_members_provider.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QCoro::Task<Result<QList<CompanyMember>>> fetchActiveSelectMembers(Ref ref)
{
    std::shared_ptr<MemberRepository> repository = ref.watch(memberRepositoryProvider);
    auto fetch = repository->fetchCompanySelectMembers(memberStatusWire(MemberStatus::active));
    Result<CompanyMemberListResponse> answer = co_await std::move(fetch);
    if (const Failure *failure = answer.failure())
        co_return Failure{failure->message,
                          std::make_shared<ApiMessageException>(failure->message)};
    WarmCacheRef::keepAliveFor(ref, kCompanySelectMembersKeepAlive);
    co_return Result<QList<CompanyMember>>::success(std::move(answer.data()->items));
}

} // namespace

const Provider<std::shared_ptr<MemberRepository>> memberRepositoryProvider{
    mustBeOverridden<std::shared_ptr<MemberRepository>>("memberRepositoryProvider")};

Override companySelectMembersOverride()
{
    return companySelectMembersProvider.overrideWith(&fetchActiveSelectMembers);
}

} // namespace tavrin
