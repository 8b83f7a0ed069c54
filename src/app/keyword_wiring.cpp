#include "app/keyword_wiring.h"

#include "app/root/area_registry.h"
#include "app/session_cleaners.h"
#include "base_repositories/local_persistence/cached_mentionable_keywords_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin {

void addKeywordRows(AreaRegistry &rows)
{
    rows.add(stepsCleanerRow(u"keywords"_s, u"mentionable_keywords_cache"_s,
                             u"MentionableKeywordsCacheCleaner"_s, CleanerStage::serverCache,
                             [](const AreaStores &stores) {
                                 return std::vector<StepsCleaner::Step>{deleteAllRowsOf(
                                     stores.database, &AppDatabase::cachedMentionableKeywordsDao)};
                             }));
}

} // namespace tavrin
