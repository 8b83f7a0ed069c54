/*
 * Wires the keyword and translation repositories to their data sources. The overrides keep the
 * base URL and build nothing until their factory runs with a Ref; the remote sources are then made
 * over the session's API service for that URL. The keyword repository also receives the local
 * cache, the real-time service and the clock, while translation needs its remote source alone.
 */
#include "features/ai_settings/data/ai_keyword_data_providers.h"

#include "base_repositories/api/base_api_providers.h"
#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/app_database_provider.h"
#include "core/socket/reverb_providers.h"
#include "features/ai_settings/data/ai_mention_remote_datasource.h"
#include "features/ai_settings/data/ai_mention_repository_impl.h"
#include "features/ai_settings/data/mentionable_keywords_local_data_source.h"
#include "features/ai_settings/data/translate_remote_datasource.h"
#include "features/ai_settings/domain/ai_mention_repository.h"
#include "features/ai_settings/domain/text_translation.h"
#include "features/auth/domain/session_environment.h"

namespace tavrin {

const Provider<std::shared_ptr<MentionableKeywordsLocalDataSource>>
    mentionableKeywordsLocalDataSourceProvider{
        [](Ref &ref) {
            AppDatabase *database = ref.watch(appDatabaseProvider);
            // The source gets the keyword DAO of the watched database and the session preferences
            // by reference, so it is built on those shared objects rather than on its own.
            return std::make_shared<MentionableKeywordsLocalDataSource>(
                database->cachedMentionableKeywordsDao(), *ref.watch(sessionPrefsProvider));
        },
        {.name = "mentionableKeywordsLocalDataSourceProvider"}};

Override aiMentionRepositoryImplOverride(QString baseUrl)
{
    // The factory runs after this function has returned, so the lambda holds its own copy of
    // baseUrl; a reference would dangle.
    return aiMentionRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<AiMentionRepository> {
            std::shared_ptr<AiMentionRemoteDatasource> remote =
                overSessionApi<AiMentionRemoteDatasource>(ref, baseUrl, [](BaseAPIService &api) {
                    return std::make_shared<AiMentionRemoteDatasource>(api);
                });
            return std::make_shared<AiMentionRepositoryImpl>(
                std::move(remote), ref.watch(mentionableKeywordsLocalDataSourceProvider),
                ref.watch(reverbServiceProvider), ref.clock());
        });
}

Override translateRepositoryImplOverride(QString baseUrl)
{
    return translateRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<TranslateRepository> {
            // No cache is passed in here, unlike for keywords.
            return std::make_shared<TranslateRepositoryImpl>(
                overSessionApi<TranslateRemoteDatasource>(ref, baseUrl, [](BaseAPIService &api) {
                    return std::make_shared<TranslateRemoteDatasource>(api);
                }));
        });
}

} // namespace tavrin
