/*
 * Connects the domain's member providers to their HTTP-backed implementations. Each function
 * returns an override whose factory goes through overSessionApi() to get a BaseAPIService for the
 * base URL and builds the implementation on it. The providers are declared against interfaces, so
 * code reading them does not depend on the classes made here.
 */
#include "features/member/data/member_data_providers.h"

#include "base_repositories/api/base_api_providers.h"
#include "core/time/random_source.h"
#include "features/member/data/conversation_member_remote_service.h"
#include "features/member/data/member_remote_datasource.h"
#include "features/member/data/member_repository_impl.h"
#include "features/member/data/profile_card_remote_service.h"
#include "features/member/domain/member_providers.h"

namespace tavrin {

Override memberRepositoryImplOverride(QString baseUrl)
{
    // The factory holds its own copy of baseUrl, because it runs after this function has returned.
    return memberRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<MemberRepository> {
            return overSessionApi<MemberRepository>(ref, baseUrl, [&ref](BaseAPIService &api) {
                // The repository owns its datasource. The clock and the random source are passed
                // along for the retries of profile updates.
                return std::make_shared<MemberRepositoryImpl>(
                    std::make_unique<MemberRemoteDatasource>(api, ref.clock(), systemRandom()));
            });
        });
}

Override memberServiceImplOverride(QString baseUrl)
{
    return memberServiceProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<ConversationMemberService> {
            // The concrete service is handed out as a shared pointer to its interface.
            return overSessionApi<ConversationMemberService>(ref, baseUrl, [](BaseAPIService &api) {
                return std::make_shared<ConversationMemberRemoteService>(api);
            });
        });
}

Override profileCardServiceImplOverride(QString baseUrl)
{
    return profileCardServiceProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<ProfileCardService> {
            return overSessionApi<ProfileCardService>(ref, baseUrl, [](BaseAPIService &api) {
                return std::make_shared<ProfileCardRemoteService>(api);
            });
        });
}

} // namespace tavrin
