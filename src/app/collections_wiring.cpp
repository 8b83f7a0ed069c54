/*
 * Hooks the collections area into the app through the registry: a provider kept alive, a socket
 * router, a back step and a cache cleaner. The back step works on selectedCollectionProvider, the
 * state that says which collection is open.
 */
#include "app/collections_wiring.h"

#include "app/root/area_registry.h"
#include "app/session_cleaners.h"
#include "base_repositories/local_persistence/cached_collections_dao.h"
#include "features/collections/data/collection_socket_check.h"
#include "features/collections/data/collection_socket_router.h"

using namespace Qt::StringLiterals;

namespace tavrin {

void addCollectionRows(AreaRegistry &rows)
{
    rows.keepWhileShown(u"collections"_s, collectionSocketCheckProvider);
    rows.addSocketRouter(u"collections"_s, collectionSocketProvider);
    rows.addBackStep(
        {u"collections"_s, u"open_collection"_s, [](ProviderContainer &container) {
             // False reports that no collection was open, so this step changed nothing.
             if (!container.read(selectedCollectionProvider))
                 return false;
             // Clearing the selection is what closes the collection; true reports the step as
             // used.
             container.read(selectedCollectionProvider.notifier()).setState(std::nullopt);
             return true;
         }});
    rows.add(stepsCleanerRow(u"collections"_s, u"collection_cache"_s, u"CollectionCacheCleaner"_s,
                             CleanerStage::serverCache, [](const AreaStores &stores) {
                                 return std::vector<StepsCleaner::Step>{deleteAllRowsOf(
                                     stores.database, &AppDatabase::cachedCollectionsDao)};
                             }));
}

} // namespace tavrin
