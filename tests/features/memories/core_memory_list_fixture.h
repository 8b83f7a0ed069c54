#pragma once

#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/app_database_provider.h"
#include "base_repositories/local_persistence/cached_core_memories_dao.h"
#include "core/async/detached_task.h"
#include "core/prefs/shared_pref_utils.h"
#include "features/auth/domain/session_environment.h"
#include "features/memories/data/core_memory_data_providers.h"
#include "features/memories/data/core_memory_repository_impl.h"
#include "features/memories/data/core_memory_socket_check.h"
#include "features/memories/data/core_memory_socket_router.h"
#include "features/memories/domain/core_memory_providers.h"

#include "core/socket/session_socket_fixture.h"
#include "fake_service/core_memory_routes.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace tavrin::test {

/// The memory lists of company c1 over the fake service (REST and socket),
/// a real SQLite file and a real preferences file, on the fixture's clock.
class CoreMemoryListFixture : public SessionSocketFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString folder = m_dir.path();
        m_db = std::make_unique<AppDatabase>(AppDatabase::Options{[folder] { return folder; }, {}});
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(QStringLiteral("preferences.ini")), nullptr, folder, nullptr});
        runTask(m_prefs->init());
        SessionSocketFixture::SetUp();
        m_store->feed = m_feed;
        installCoreMemoryRoutes(m_service, m_store);
    }

    void TearDown() override
    {
        // Cache writes started without waiting run one after another on the
        // database's worker: a read queued behind them ends after them, so
        // their follow-ups (the cursor's removal) run while the files exist.
        for (int i = 0; i < 2; ++i)
            (void)cachedCount(QStringLiteral("feed"));
        m_feedList.reset();
        m_pendingList.reset();
        SessionSocketFixture::TearDown();
    }

    std::vector<Override> extraOverrides() override
    {
        std::vector<Override> overrides = coreMemoryCheckOverrides();
        overrides.push_back(appDatabaseProvider.overrideWithValue(m_db.get()));
        overrides.push_back(sessionPrefsProvider.overrideWithValue(m_prefs.get()));
        overrides.push_back(coreMemoryRepositoryProvider.overrideWith(
            [this](Ref &ref) -> std::shared_ptr<CoreMemoryRepository> {
                return std::make_shared<CoreMemoryRepositoryImpl>(
                    std::make_unique<CoreMemoryRemoteDataSource>(*m_api, ref.clock()), *m_db,
                    *m_prefs, ref.clock());
            }));
        return overrides;
    }

    /// Connects the socket with the memory router on the user's channel.
    void connectWithRouter()
    {
        connectSession();
        (void)runTask(m_container->future(coreMemorySocketProvider(kSessionUser)));
        ASSERT_TRUE(userChannelConfirmed());
    }

    CoreMemoryRepository &repository() { return *m_container->read(coreMemoryRepositoryProvider); }

    /// Writes service objects into a list's cache as a page would.
    void cache(const QString &list, const QList<QJsonObject> &objects)
    {
        std::vector<CoreMemoryModel> models;
        for (const QJsonObject &object : objects)
            models.push_back(*CoreMemoryModel::fromJson(object, m_clock.now()));
        runTask(repository().cacheCoreMemories(kSessionCompany, list, std::move(models)));
    }

    qint64 cachedCount(const QString &list)
    {
        return *runTask(m_db->cachedCoreMemoriesDao().countForList(kSessionCompany, list)).data();
    }

    /// Opens a list as a page does, keeping it alive.
    const CoreMemoryListState &open(const NotifierProvider<CoreMemoryListNotifier> &provider)
    {
        auto &slot = &provider == &coreMemoryListProvider ? m_feedList : m_pendingList;
        slot.emplace(m_container->listen(provider, [](const CoreMemoryListState &) {}));
        return m_container->read(provider);
    }

    const CoreMemoryListState &feed() { return m_container->read(coreMemoryListProvider); }
    const CoreMemoryListState &pending()
    {
        return m_container->read(coreMemoryPendingListProvider);
    }

    static QStringList idsOf(const CoreMemoryListState &state)
    {
        QStringList ids;
        for (const CoreMemory &memory : state.memories)
            ids.append(memory.id);
        return ids;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<AppDatabase> m_db;
    std::unique_ptr<SharedPrefUtils> m_prefs;
    std::shared_ptr<FakeCoreMemoryStore> m_store = std::make_shared<FakeCoreMemoryStore>();
    std::optional<Subscription> m_feedList;
    std::optional<Subscription> m_pendingList;
};

} // namespace tavrin::test
