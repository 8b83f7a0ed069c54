/*
 * Connects company memories to the sidebar, the user's channel, the main layout and the cache
 * cleaning, and returns the overrides that the feature needs from elsewhere. Much of the second
 * part is borrowing: the memory editor reuses the composer's file chooser and camera, and a
 * memory's action sheet is the one used for chat messages. In the other direction, the chat gets a
 * callback that opens the memory editor.
 */
#include "app/memories_wiring.h"

#include "app/ask_attachment_wiring.h"
#include "app/core_memory_shortcut.h"
#include "app/root/area_registry.h"
#include "app/session_cleaners.h"
#include "base_repositories/local_persistence/cached_core_memories_dao.h"
#include "core/async/detached_task.h"
#include "features/chat/domain/chat_screen_state.h"
#include "features/chat/presentation/chat_page/message_action_bottom_sheet.h"
#include "features/chat/presentation/composer/composer_ports.h"
#include "features/memories/data/core_memory_data_providers.h"
#include "features/memories/data/core_memory_socket_check.h"
#include "features/memories/data/core_memory_socket_router.h"
#include "features/memories/presentation/core_memory_page.h"
#include "features/memories/presentation/create_core_memory_sheet.h"
#include "features/memories/presentation/pending_forced_dialog.h"

using namespace Qt::StringLiterals;

namespace tavrin {

void addMemoryRows(AreaRegistry &rows)
{
    rows.addSidebarItem({u"memories"_s, u"coreMemoryShortcut"_s, SidebarPlacement::aboveRows,
                         [](ProviderContainer &container, const SidebarItemForm &form,
                            QWidget *parent) -> QWidget * {
                             return new CoreMemoryShortcut(container, form, parent);
                         }});
    rows.addSocketRouter(u"memories"_s, coreMemorySocketProvider);
    // Kept while the main layout is shown, so the check runs whether or not a memory page is open.
    rows.keepWhileShown(u"memories"_s, coreMemorySocketCheckProvider);
    // Released items the user must read hold the main layout until read.
    rows.keepWhileShown(u"memories"_s, pendingForcedObserverProvider);
    rows.add(stepsCleanerRow(u"memories"_s, u"core_memory_cache"_s, u"CoreMemoryCacheCleaner"_s,
                             CleanerStage::serverCache, [](const AreaStores &stores) {
                                 return std::vector<StepsCleaner::Step>{deleteAllRowsOf(
                                     stores.database, &AppDatabase::cachedCoreMemoriesDao)};
                             }));
}

std::vector<Override> memoryOverrides(QString baseUrl)
{
    std::vector<Override> overrides = coreMemoryCheckOverrides();
    // The last use of baseUrl here, so it can be moved; an override added below that needs it must
    // copy it first.
    overrides.push_back(coreMemoryRepositoryImplOverride(std::move(baseUrl)));
    overrides.push_back(chatReportOpenMemoryEditorProvider.overrideWith([](Ref &ref) {
        // Capturing this reference by reference binds to the container itself and not to the local
        // name, so the callback stays valid after the builder returns, for as long as the
        // container lives.
        ProviderContainer &container = ref.container();
        return std::function<void(QWidget *)>([&container](QWidget *context) {
            (void)openCreateCoreMemorySheet(container, context, {});
        });
    }));
    // The editor picks files and photos as the chat's composer does.
    overrides.push_back(coreMemoryFileChooserProvider.overrideWith(
        [](Ref &ref) { return ref.watch(composerFileChooserProvider); }));
    // Watched and not read once, so a replaced composer camera reaches the memory editor too.
    overrides.push_back(coreMemoryCameraProvider.overrideWith(
        [](Ref &ref) { return ref.watch(composerCameraProvider); }));
    overrides.push_back(coreMemoryAttachmentsOverride());
    // A long press on a memory offers the conversations' own action sheet.
    overrides.push_back(coreMemoryActionSheetProvider.overrideWith([](Ref &) {
        return CoreMemoryActionSheet([](QWidget *context, CoreMemorySheetActions actions) {
            // Translates one set of actions into the other. Only the anchor and the three
            // callbacks below are set; the remaining fields keep their defaults, so a new memory
            // action has to be copied here as well to reach the sheet.
            MessageSheetActions sheet;
            sheet.anchor = actions.anchor;
            sheet.onCopy = std::move(actions.onCopy);
            sheet.onViewDetail = std::move(actions.onViewDetail);
            sheet.onDelete = std::move(actions.onDelete);
            // The sheet runs on after this call returns, which is why the actions are moved into
            // it and not referred to.
            startDetached(showMessageActionBottomSheet(context, std::move(sheet)));
        });
    }));
    return overrides;
}

} // namespace tavrin
