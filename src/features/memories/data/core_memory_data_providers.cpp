/*
 * Supplies the provider overrides that put a working repository and the socket check behind the
 * memories feature. The repository is built from the session's API, the app database and the
 * session preferences. The check runs both ways: one override lets a list ask the coordinator for
 * a check, the other lets the coordinator read a list's cached cursor and recheck the lists. These
 * callbacks look up their targets in the container when called, not when built.
 */
#include "features/memories/data/core_memory_data_providers.h"

#include "base_repositories/api/base_api_providers.h"
#include "base_repositories/local_persistence/app_database_provider.h"
#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_environment.h"
#include "features/memories/data/core_memory_repository_impl.h"
#include "features/memories/data/core_memory_socket_check.h"
#include "features/memories/domain/core_memory_providers.h"

using namespace Qt::StringLiterals;

namespace tavrin {

Override coreMemoryRepositoryImplOverride(QString baseUrl)
{
    return coreMemoryRepositoryProvider.overrideWith([baseUrl](Ref &ref)
                                                         -> std::shared_ptr<CoreMemoryRepository> {
        return overSessionApi<CoreMemoryRepositoryImpl>(ref, baseUrl, [&ref](BaseAPIService &api) {
            return std::make_shared<CoreMemoryRepositoryImpl>(
                std::make_unique<CoreMemoryRemoteDataSource>(api, ref.clock()),
                *ref.watch(appDatabaseProvider), *ref.watch(sessionPrefsProvider), ref.clock());
        });
    });
}

std::vector<Override> coreMemoryCheckOverrides()
{
    std::vector<Override> overrides;
    overrides.push_back(coreMemoryRequestCheckProvider.overrideWith([](Ref &ref) {
        // The function is called after this builder has returned, so it holds the container, which
        // must outlive it, and not the builder's `ref`.
        ProviderContainer *container = &ref.container();
        return std::function<void()>([container] {
            startDetached(container->read(coreMemorySocketCheckProvider)->requestCheck());
        });
    }));
    overrides.push_back(coreMemoryCheckPortProvider.overrideWith([](Ref &ref) {
        ProviderContainer *container = &ref.container();
        CoreMemoryCheckPort port;
        port.cachedSince = [container](QString companyId,
                                       QString list) -> QCoro::Task<std::optional<QString>> {
            // This shared pointer sits in the coroutine frame and keeps the repository alive while
            // the read is suspended.
            std::shared_ptr<CoreMemoryRepository> repository =
                container->read(coreMemoryRepositoryProvider);
            auto read = repository->cachedCoreMemorySince(std::move(companyId), std::move(list));
            co_return co_await std::move(read);
        };
        // Only lists that are shown: nothing is built for the check.
        port.recheck = [container] {
            // Rechecks start detached, so neither list waits for the other.
            for (const auto *list : {&coreMemoryListProvider, &coreMemoryPendingListProvider}) {
                if (container->exists(*list))
                    startDetached(container->read(list->notifier()).recheck());
            }
        };
        return port;
    }));
    return overrides;
}

} // namespace tavrin
