#include "app/memories_wiring.h"

#include "app/core_memory_shortcut.h"
#include "app/root/area_registry.h"
#include "app/session_cleaners.h"
#include "base_repositories/local_persistence/cached_core_memories_dao.h"
#include "features/memories/data/core_memory_socket_check.h"

using namespace Qt::StringLiterals;

namespace tavrin {

void addMemoryRows(AreaRegistry &rows)
{
    rows.addSidebarItem({u"memories"_s, u"coreMemoryShortcut"_s, SidebarPlacement::aboveRows,
                         [](ProviderContainer &container, const SidebarItemForm &form,
                            QWidget *parent) -> QWidget * {
                             return new CoreMemoryShortcut(container, form, parent);
                         }});
    rows.keepWhileShown(u"memories"_s, coreMemorySocketCheckProvider);
    rows.add(stepsCleanerRow(u"memories"_s, u"core_memory_cache"_s, u"CoreMemoryCacheCleaner"_s,
                             CleanerStage::serverCache, [](const AreaStores &stores) {
                                 return std::vector<StepsCleaner::Step>{deleteAllRowsOf(
                                     stores.database, &AppDatabase::cachedCoreMemoriesDao)};
                             }));
}

} // namespace tavrin
