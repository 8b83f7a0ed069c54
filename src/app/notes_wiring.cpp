/*
 * Registers the notes area's provider kept while the layout is shown, its socket router, and a
 * cleaner for its cached rows in the local database.
 */
#include "app/notes_wiring.h"

#include "app/root/area_registry.h"
#include "app/session_cleaners.h"
#include "base_repositories/local_persistence/cached_notes_dao.h"
#include "features/notes/data/note_socket_check.h"
#include "features/notes/data/note_socket_router.h"

using namespace Qt::StringLiterals;

namespace tavrin {

void addNotesRows(AreaRegistry &rows)
{
    rows.keepWhileShown(u"notes"_s, noteSocketCheckProvider);
    rows.addSocketRouter(u"notes"_s, noteSocketProvider);
    rows.add(stepsCleanerRow(u"notes"_s, u"note_cache"_s, u"NoteCacheCleaner"_s,
                             CleanerStage::serverCache, [](const AreaStores &stores) {
                                 // The step is built from the stores passed to the lambda, so
                                 // registering the row needs no database yet.
                                 return std::vector<StepsCleaner::Step>{deleteAllRowsOf(
                                     stores.database, &AppDatabase::cachedNotesDao)};
                             }));
}

} // namespace tavrin
