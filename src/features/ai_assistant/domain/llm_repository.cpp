/*
 * Decides whether a check answer means changes, by handing its fields to the shared rule.
 */
#include "features/ai_assistant/domain/llm_repository.h"

#include "core/socket/socket_check_result.h"

namespace tavrin::ai_assistant {

bool LlmCheckResult::hasChangesSince(std::optional<Instant> since) const
{
    return checkAnswerHasChangesSince(reset, needToSync, latestUpdatedAt, since);
}

} // namespace tavrin::ai_assistant
