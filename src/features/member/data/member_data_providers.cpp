#include "features/member/data/member_data_providers.h"

#include "base_repositories/api/base_api_service.h"
#include "core/time/random_source.h"
#include "features/member/data/conversation_member_remote_service.h"
#include "features/member/data/member_remote_datasource.h"
#include "features/member/data/member_repository_impl.h"
#include "features/member/data/profile_card_remote_service.h"
#include "features/member/domain/member_providers.h"

namespace tavrin {

Override memberRepositoryImplOverride(QString baseUrl)
{
    return memberRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<MemberRepository> {
            return std::make_shared<MemberRepositoryImpl>(std::make_unique<MemberRemoteDatasource>(
                BaseAPIService::shared(baseUrl), ref.clock(), systemRandom()));
        });
}

Override memberServiceImplOverride(QString baseUrl)
{
    return memberServiceProvider.overrideWith(
        [baseUrl](Ref &) -> std::shared_ptr<ConversationMemberService> {
            return std::make_shared<ConversationMemberRemoteService>(
                BaseAPIService::shared(baseUrl));
        });
}

Override profileCardServiceImplOverride(QString baseUrl)
{
    return profileCardServiceProvider.overrideWith(
        [baseUrl](Ref &) -> std::shared_ptr<ProfileCardService> {
            return std::make_shared<ProfileCardRemoteService>(BaseAPIService::shared(baseUrl));
        });
}

} // namespace tavrin
