/*
 * Builds the assistant's repositories and the provider overrides that install them. Each make
 * function wraps the shared API service in a BaseAPIRepo that owns it and passes that on; each
 * override captures a base URL and calls its make function with what the ref resolves. Only the
 * service is held by shared ownership: the cache accessors and the clock come in as plain
 * references, which nothing here keeps alive.
 */
#include "features/ai_assistant/data/ai_assistant_data_providers.h"

#include "base_repositories/api/base_api_providers.h"
#include "base_repositories/api/base_api_repo.h"
#include "base_repositories/api/base_api_service.h"
#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/app_database_provider.h"
#include "features/ai_assistant/data/ask_message_repository_impl.h"
#include "features/ai_assistant/data/assistant_setup_remote.h"
#include "features/ai_assistant/data/llm_local_datasource.h"
#include "features/ai_assistant/data/llm_remote_datasource.h"
#include "features/ai_assistant/data/llm_repository_impl.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"
#include "features/ai_assistant/domain/llm_chat_providers.h"

namespace tavrin::ai_assistant {

namespace {

// The calls of a stream still reading keep the client they were made on.
struct HeldApi {
    // The service must not be null, as it is dereferenced to build the repo.
    explicit HeldApi(std::shared_ptr<BaseAPIService> service)
        : api(std::move(service))
        , repo(*api)
    {
    }
    // Must stay declared before repo: members are initialised in declaration order, so the service
    // is in place when repo is built on it, and it is released only after repo is destroyed.
    std::shared_ptr<BaseAPIService> api;
    BaseAPIRepo repo;
};

std::shared_ptr<BaseAPIRepo> repoOver(std::shared_ptr<BaseAPIService> api)
{
    auto held = std::make_shared<HeldApi>(std::move(api));
    // Stays valid after held is moved, since the move passes on ownership and leaves the HeldApi
    // where it is.
    BaseAPIRepo *repo = &held->repo;
    // The aliasing constructor: the result points at the repo but shares ownership of the whole
    // HeldApi, so the service lives as long as any copy of this pointer.
    return std::shared_ptr<BaseAPIRepo>(std::move(held), repo);
}

} // namespace

std::shared_ptr<AskMessageRepository>
makeAskMessageRepository(std::shared_ptr<BaseAPIService> service, CachedMessagesDao &cache,
                         Clock &clock)
{
    // The remote source and the stream requests get the same wrapped service, so either of them
    // keeps it alive for as long as it holds the pointer.
    std::shared_ptr<BaseAPIRepo> api = repoOver(std::move(service));
    return std::make_shared<AskMessageRepositoryImpl>(
        std::make_shared<AskMessageRemoteDataSource>(api),
        std::make_shared<AskMessageLocalDataSource>(cache),
        std::make_shared<AnswerStreamRequests>(api), clock);
}

Override askMessageRepositoryImplOverride(QString baseUrl)
{
    // The URL is captured by value because the builder can run after this function has returned.
    // The service, the database and the clock are resolved inside the builder, so making the
    // override needs none of them yet.
    return askMessageRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<AskMessageRepository> {
            return makeAskMessageRepository(ref.watch(sessionApiProvider(baseUrl)),
                                            ref.watch(appDatabaseProvider)->cachedMessagesDao(),
                                            ref.clock());
        });
}

std::shared_ptr<AssistantSetupRepository>
makeAssistantSetupRepository(std::shared_ptr<BaseAPIService> api)
{
    // The remote implementation is itself the repository here; it gets neither a cache nor a
    // clock.
    return std::make_shared<AssistantSetupRemote>(repoOver(std::move(api)));
}

Override assistantSetupRepositoryImplOverride(QString baseUrl)
{
    return assistantSetupRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<AssistantSetupRepository> {
            return makeAssistantSetupRepository(ref.watch(sessionApiProvider(baseUrl)));
        });
}

std::shared_ptr<LlmRepository> makeLlmRepository(std::shared_ptr<BaseAPIService> service,
                                                 CachedLlmSessionsDao &sessions,
                                                 CachedLlmMessagesDao &messages, Clock &clock)
{
    // Shared by the remote source and the stream requests, as for the built-in assistant. The
    // clock also goes to two places, the remote source and the repository, so both read the same
    // time.
    std::shared_ptr<BaseAPIRepo> api = repoOver(std::move(service));
    return std::make_shared<LlmRepositoryImpl>(
        std::make_shared<LlmRemoteDataSource>(api, clock),
        std::make_shared<LlmLocalDataSource>(sessions, messages),
        std::make_shared<AnswerStreamRequests>(api), clock);
}

Override llmRepositoryImplOverride(QString baseUrl)
{
    return llmRepositoryProvider.overrideWith([baseUrl](
                                                  Ref &ref) -> std::shared_ptr<LlmRepository> {
        // Resolved once, so that the sessions and the messages come from the same database object.
        AppDatabase *db = ref.watch(appDatabaseProvider);
        return makeLlmRepository(ref.watch(sessionApiProvider(baseUrl)), db->cachedLlmSessionsDao(),
                                 db->cachedLlmMessagesDao(), ref.clock());
    });
}

} // namespace tavrin::ai_assistant
