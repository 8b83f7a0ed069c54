/*
 * Checks the file cache providers inside a ProviderContainer whose database and cache folder are
 * temporary. The fixture overrides the database provider with a ready AppDatabase and builds the
 * local data source over it, so the providers above them resolve as they stand. Tests listen to an
 * asynchronous provider, take its future and run that task to a Result. They cover a refused
 * lookup, two containers side by side and a boot with nothing cached.
 */
#include "base_repositories/local_persistence/app_database_provider.h"
#include "base_repositories/local_persistence/cache_local_data_source.h"
#include "base_repositories/local_persistence/file_cache_lookup_exception.h"
#include "base_repositories/local_persistence/file_cache_providers.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "database_test_support.h"
#include "support/run_task.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// A container whose cache lives in a temporary database and folder.
class FileCacheProviders : public ::testing::Test {
protected:
    ProviderContainer makeContainer()
    {
        AppDatabase *database = &m_temp.db();
        const QString folder = QDir(m_temp.folder()).filePath(u"file_cache"_s);
        // Both overrides hold a raw pointer to the fixture's database, so a container must not
        // outlive the fixture. The data source is built by a factory instead of passed as a value,
        // because it needs the clock of the container that asks for it.
        return ProviderContainer(
            {appDatabaseProvider.overrideWithValue(database),
             cacheLocalDataSourceProvider.overrideWith([database, folder](Ref &ref) {
                 return std::make_shared<CacheLocalDataSource>(database->cacheEntriesDao(), folder,
                                                               ref.clock());
             })},
            m_clock);
    }

    test::TempDatabase m_temp;
    FakeClock m_clock{Instant::fromSecs(1800000000)};
};

TEST_F(FileCacheProviders, LookupFailureBecomesALookupExceptionWithTheFailureText)
{
    ProviderContainer container = makeContainer();
    // Nothing listens on port 1 of the loopback: the connection is refused.
    const auto member = cachedFileProvider(u"http://127.0.0.1:1/a.png"_s);
    // The subscription stays in scope until the future has run, so the provider has a listener
    // during the whole lookup.
    auto subscription = container.listen(member, [](const AsyncValue<QString> &) {});
    auto waiting = container.future(member);
    const Result<QString> file = test::runTask(std::move(waiting));
    ASSERT_TRUE(file.isFailure());
    const auto *lookup = file.failure()->as<FileCacheLookupException>();
    // A failure of another type gives null here, which ends the test before the message is read
    // through the pointer.
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->message(), file.failure()->message);
    EXPECT_EQ(file.failure()->message, u"Please check your internet connection."_s);
}

TEST_F(FileCacheProviders, EachContainerHasItsOwnRepositoryOverTheSameDatabase)
{
    ProviderContainer first = makeContainer();
    ProviderContainer second = makeContainer();
    EXPECT_NE(first.read(fileCacheRepositoryProvider), second.read(fileCacheRepositoryProvider));
    EXPECT_EQ(first.read(appDatabaseProvider), second.read(appDatabaseProvider));
}

TEST_F(FileCacheProviders, BootOnAnEmptyCacheSettles)
{
    ProviderContainer container = makeContainer();
    auto subscription =
        container.listen(fileCacheBootProvider, [](const AsyncValue<std::monostate> &) {});
    auto booting = container.future(fileCacheBootProvider);
    EXPECT_TRUE(test::runTask(std::move(booting)).isSuccess());
}

} // namespace
} // namespace tavrin
