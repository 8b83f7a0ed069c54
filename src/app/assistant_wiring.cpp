/*
 * Registers one cleaner row for the assistant, which empties the cached messages and then the
 * cached sessions in the server-cache stage.
 */
#include "app/assistant_wiring.h"

#include "app/root/area_registry.h"
#include "app/session_cleaners.h"
#include "base_repositories/local_persistence/cached_llm_messages_dao.h"
#include "base_repositories/local_persistence/cached_llm_sessions_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin {

void addAssistantRows(AreaRegistry &rows)
{
    rows.add(stepsCleanerRow(
        u"assistant"_s, u"llm_cache"_s, u"LlmCacheCleaner"_s, CleanerStage::serverCache,
        [](const AreaStores &stores) {
            // The steps are built from the stores passed in when the lambda is called, so
            // registration itself needs no database.
            return std::vector<StepsCleaner::Step>{
                deleteAllRowsOf(stores.database, &AppDatabase::cachedLlmMessagesDao),
                deleteAllRowsOf(stores.database, &AppDatabase::cachedLlmSessionsDao)};
        }));
}

} // namespace tavrin
