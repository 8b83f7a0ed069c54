#include "features/memories/domain/core_memory_providers.h"

#include "core/async/detached_task.h"
#include "core/socket/routing/check_result_providers.h"
#include "core/socket/routing/socket_session.h"
#include "core/state/required_override.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

std::unique_ptr<CoreMemoryListNotifier> buildList(Ref &ref, CoreMemoryListSpec spec)
{
    auto notifier = std::make_unique<CoreMemoryListNotifier>(
        ref.watch(coreMemoryRepositoryProvider), ref.watch(coreMemoryCompanyIdProvider),
        std::move(spec), ref.read(coreMemoryRequestCheckProvider));
    CoreMemoryListNotifier *list = notifier.get();
    ref.listen(coreMemorySocketCheckResultProvider,
               [list](const std::optional<SocketCheckAnswer> &answer) {
                   if (answer)
                       startDetached(list->applySocketCheckResult(answer->result));
               });
    startDetached(list->load(true));
    return notifier;
}

} // namespace

const Provider<std::shared_ptr<CoreMemoryRepository>> coreMemoryRepositoryProvider{
    mustBeOverridden<std::shared_ptr<CoreMemoryRepository>>("coreMemoryRepositoryProvider")};

const Provider<std::function<void()>> coreMemoryRequestCheckProvider{
    [](Ref &) { return std::function<void()>(); }, {.name = "coreMemoryRequestCheckProvider"}};

const Provider<QString> coreMemoryCompanyIdProvider{
    [](Ref &ref) { return ref.watch(socketSessionProvider).companyId.value_or(QString()); },
    {.name = "coreMemoryCompanyIdProvider"}};

const NotifierProvider<CoreMemoryListNotifier> coreMemoryListProvider{
    [](Ref &ref) {
        return buildList(ref, CoreMemoryListSpec{u"feed"_s, {u"sent"_s}, CoreMemoryType::memory});
    },
    {.autoDispose = true, .name = "coreMemoryListProvider"}};

const NotifierProvider<CoreMemoryListNotifier> coreMemoryPendingListProvider{
    [](Ref &ref) {
        return buildList(ref, CoreMemoryListSpec{u"pending"_s, {u"draft"_s}, {}});
    },
    {.autoDispose = true, .name = "coreMemoryPendingListProvider"}};

const NotifierProvider<PendingForcedNotifier> pendingForcedNotifierProvider{
    [](Ref &ref) {
        const bool hasCompany = !ref.watch(coreMemoryCompanyIdProvider).isEmpty();
        return std::make_unique<PendingForcedNotifier>(ref.watch(coreMemoryRepositoryProvider),
                                                       [hasCompany] { return hasCompany; });
    },
    {.name = "pendingForcedNotifierProvider"}};

} // namespace tavrin
