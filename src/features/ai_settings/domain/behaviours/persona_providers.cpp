/*
 * Supplies the assistant persona, its choosable options and the avatars to whoever watches them,
 * each fetched through the AI service. The three fetches treat failure differently: the persona
 * turns it into an empty success and logs it, the options turn it into an empty answer, and the
 * avatars pass it on. The plain persona provider derives its value from the fetched answer, so it
 * follows each new fetch without a request of its own.
 */
#include "features/ai_settings/domain/behaviours/persona_providers.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "features/ai_settings/domain/ai_api_providers.h"
#include "features/ai_settings/domain/ai_usage_policy_notifier.h"
#include "features/ai_settings/domain/behaviours/logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QCoro::Task<Result<std::optional<BotBehaviorResponse>>> fetchPersona(Ref ref)
{
    // A saved AI usage policy changes what the persona answer holds.
    (void)ref.watch(aiUsagePolicyRevisionProvider);
    const std::shared_ptr<AiApiService> service = ref.read(aiApiServiceProvider);
    Result<BotBehaviorResponse> answer = co_await service->getBotBehavior();
    if (const Failure *failure = answer.failure()) {
        devLog(lcAiBehaviours(), u"botBehaviorResponseProvider"_s,
               u"persona read failed: "_s + failureLogText(*failure));
        // Success with an empty optional keeps the failure out of the watchers' error path; they
        // see the same value as for a user without a persona.
        co_return Result<std::optional<BotBehaviorResponse>>::success(std::nullopt);
    }
    // The failure branch has already returned, so the data pointer can be dereferenced here.
    co_return Result<std::optional<BotBehaviorResponse>>::success(*answer.data());
}

QCoro::Task<Result<BotBehaviorOptionsResponse>> fetchPersonaOptions(Ref ref)
{
    const std::shared_ptr<AiApiService> service = ref.read(aiApiServiceProvider);
    Result<BotBehaviorOptionsResponse> answer = co_await service->getBotBehaviorOptions();
    // An answer without categories makes optionsFor return an empty list for whichever key is
    // asked, so callers need no failure branch.
    if (answer.failure())
        co_return Result<BotBehaviorOptionsResponse>::success({});
    co_return answer;
}

QCoro::Task<Result<QList<AiAvatar>>> fetchAvatars(Ref ref)
{
    const std::shared_ptr<AiApiService> service = ref.read(aiApiServiceProvider);
    // The result goes through unchanged, so a failure stays visible to the watcher as an error.
    co_return co_await service->getAvatars();
}

} // namespace

const FutureProvider<std::optional<BotBehaviorResponse>> botBehaviorResponseProvider{
    &fetchPersona, ProviderOptions{.autoDispose = true, .name = "botBehaviorResponseProvider"}};

const Provider<std::optional<BotBehavior>> botBehaviorProvider{
    [](Ref &ref) -> std::optional<BotBehavior> {
        const AsyncValue<std::optional<BotBehaviorResponse>> &answer =
            ref.watch(botBehaviorResponseProvider);
        // Two layers are tested: the outer one is empty while no answer has arrived, the inner one
        // when the fetch ended without a persona.
        if (!answer.value() || !*answer.value())
            return std::nullopt;
        return (*answer.value())->botBehavior;
    },
    ProviderOptions{.autoDispose = true, .name = "botBehaviorProvider"}};

const FutureProvider<BotBehaviorOptionsResponse> botBehaviorOptionsProvider{
    &fetchPersonaOptions,
    ProviderOptions{.autoDispose = true, .name = "botBehaviorOptionsProvider"}};

const FutureProvider<QList<AiAvatar>> aiAvatarsProvider{
    &fetchAvatars, ProviderOptions{.autoDispose = true, .name = "aiAvatarsProvider"}};

// The default is an empty std::function, and calling one throws std::bad_function_call, so a
// caller must test it first.
const Provider<std::function<void(QWidget *)>> openBotBehaviorSelectorProvider{
    [](Ref &) { return std::function<void(QWidget *)>(); },
    ProviderOptions{.name = "openBotBehaviorSelectorProvider"}};

} // namespace tavrin
