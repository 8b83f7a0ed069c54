#include "features/ai_assistant/domain/llm_repository.h"

namespace tavrin::ai_assistant {

bool LlmCheckResult::hasChangesSince(std::optional<Instant> since) const
{
    if (reset)
        return true;
    if (needToSync)
        return *needToSync;
    if (!latestUpdatedAt)
        return false;
    if (!since)
        return true;
    return *latestUpdatedAt > *since;
}

} // namespace tavrin::ai_assistant
