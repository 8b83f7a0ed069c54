#pragma once

#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "features/memories/domain/core_memory_list_notifier.h"
#include "features/memories/domain/core_memory_repository.h"
#include "features/memories/domain/pending_forced_notifier.h"

#include <QString>

#include <functional>
#include <memory>

namespace tavrin {

/// Set by the composition: the service-backed repository with the device cache.
extern const Provider<std::shared_ptr<CoreMemoryRepository>> coreMemoryRepositoryProvider;
/// Asks the memory lists' check coordinator for a check; nothing by default.
extern const Provider<std::function<void()>> coreMemoryRequestCheckProvider;
/// The current company's id, empty without one; a change rebuilds the lists.
extern const Provider<QString> coreMemoryCompanyIdProvider;

/// Released memories (list "feed"), auto-disposed.
extern const NotifierProvider<CoreMemoryListNotifier> coreMemoryListProvider;
/// Drafts of every kind (list "pending"), auto-disposed.
extern const NotifierProvider<CoreMemoryListNotifier> coreMemoryPendingListProvider;

/// The user's forced-read queue for the session (rebuilt for another
/// company); loads when a trigger asks.
extern const NotifierProvider<PendingForcedNotifier> pendingForcedNotifierProvider;

} // namespace tavrin
