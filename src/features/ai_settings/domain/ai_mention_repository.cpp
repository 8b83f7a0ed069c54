/*
 * Defines the keyword repository's provider, which has to be overridden before use, and the
 * company-wide list fetched through it.
 */
#include "features/ai_settings/domain/ai_mention_repository.h"

#include "core/state/required_override.h"

namespace tavrin {

const Provider<std::shared_ptr<AiMentionRepository>> aiMentionRepositoryProvider{
    mustBeOverridden<std::shared_ptr<AiMentionRepository>>("aiMentionRepositoryProvider"),
    {.name = "aiMentionRepositoryProvider"}};

// The Ref is taken by value and the repository held in a local, so both stay alive in the
// coroutine until the fetch ends.
const FutureProvider<QList<MentionableKeyword>> companyMentionableKeywordsProvider{
    [](Ref ref) -> QCoro::Task<Result<QList<MentionableKeyword>>> {
        std::shared_ptr<AiMentionRepository> repository = ref.watch(aiMentionRepositoryProvider);
        auto fetching = repository->getCompanyMentionableKeywords();
        co_return co_await std::move(fetching);
    },
    ProviderOptions{.autoDispose = true, .name = "companyMentionableKeywordsProvider"}};

} // namespace tavrin
