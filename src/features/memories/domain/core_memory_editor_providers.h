#pragma once

#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "features/memories/domain/core_memory_draft_persistence_service.h"
#include "features/memories/domain/core_memory_mention_notifier.h"
#include "features/memories/domain/create_core_memory_notifier.h"

#include <QString>

#include <memory>

namespace tavrin {

/// One editor per key (each sheet makes its own), auto-disposed with it. Its
/// files upload through the attachment list ("core_memory", key); every
/// successful submission reloads the feed and the pending list where shown.
extern const NotifierProviderFamily<CreateCoreMemoryNotifier, QString> createCoreMemoryProvider;

/// The local drafts over the session's preferences store.
extern const Provider<std::shared_ptr<CoreMemoryDraftPersistenceService>>
    coreMemoryDraftServiceProvider;
/// The signed-in user and current company a new item's draft belongs to.
extern const Provider<CoreMemoryDraftOwner> coreMemoryDraftOwnerProvider;

/// The "@" picker of one editor (per key) over the company's active members.
extern const NotifierProviderFamily<CoreMemoryMentionNotifier, QString> coreMemoryMentionProvider;

} // namespace tavrin
