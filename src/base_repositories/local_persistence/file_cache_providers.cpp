/*
 * Wires the file cache together as providers: HTTP client, downloaders, local and remote data
 * sources, deletion worker, repository and use cases. Several of these objects hold plain
 * references to the ones beneath them, so their shared pointers also carry the owners of what they
 * refer to. A file lookup enters through cachedFileProvider and goes down through the use case to
 * the repository; fileCacheBootProvider runs the clean-up over the same shared objects.
 */
#include "base_repositories/local_persistence/file_cache_providers.h"

#include "base_repositories/local_persistence/app_database_provider.h"
#include "base_repositories/local_persistence/database_relocation.h"
#include "base_repositories/local_persistence/file_cache_lookup_exception.h"
#include "base_repositories/local_persistence/http_file_downloader.h"
#include "core/network/http_client.h"

#include <QDir>
#include <QNetworkAccessManager>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr std::chrono::milliseconds kFileCacheHttpTimeout{60'000};

// Keeps `owners` alive for as long as the object: the objects take references
// to what they are built over.
template <class T, class... Owners>
std::shared_ptr<T> keptAlongside(std::unique_ptr<T> object, Owners... owners)
{
    // The object is deleted in the deleter's body, while the captured owners still exist, so its
    // destructor may still use what it refers to. The fold over `kept` does nothing but name the
    // captures.
    return std::shared_ptr<T>(object.release(), [... kept = std::move(owners)](T *p) {
        delete p;
        ((void)kept, ...);
    });
}

} // namespace

FileCacheLookupException::~FileCacheLookupException() = default;

const Provider<std::shared_ptr<HttpClient>> fileCacheDioProvider{[](Ref &ref) {
    auto network = std::make_shared<QNetworkAccessManager>();
    HttpClientOptions options;
    options.connectTimeout = kFileCacheHttpTimeout;
    options.receiveTimeout = kFileCacheHttpTimeout;
    options.defaultHeaders.clear();
    // The client is given *network by reference, so the network manager travels as its owner and
    // outlives it.
    std::shared_ptr<HttpClient> client = keptAlongside(
        std::make_unique<HttpClient>(std::move(options), *network, ref.clock()), network);
    // The session's downloads end with it, whoever still holds the client.
    ref.onDispose([client] { client->close(); });
    return client;
}};

// The null pointer reaches FileCacheRemoteDataSource, whose downloadTo then answers a marked
// address with a failure before any download starts.
const Provider<std::shared_ptr<FileDownloader>> fileCacheOutsideDownloaderProvider{
    [](Ref &) { return std::shared_ptr<FileDownloader>(); }};

const Provider<std::shared_ptr<FileCacheRemoteDataSource>> fileCacheRemoteDataSourceProvider{
    [](Ref &ref) {
        return std::make_shared<FileCacheRemoteDataSource>(
            std::make_shared<HttpFileDownloader>(ref.watch(fileCacheDioProvider)),
            ref.watch(fileCacheOutsideDownloaderProvider));
    }};

const Provider<std::shared_ptr<CacheLocalDataSource>> cacheLocalDataSourceProvider{[](Ref &ref) {
    // A plain pointer: this provider doesn't own the database or extend its life.
    AppDatabase *database = ref.watch(appDatabaseProvider);
    // The folder name must stay equal to DatabaseRelocation::kCacheFolderName, which names the
    // cache folder inside either data folder. The legacy directory is nullopt when the user has no
    // documents folder.
    return std::make_shared<CacheLocalDataSource>(
        database->cacheEntriesDao(),
        QDir(DatabaseRelocation::appDataDirectory()).filePath(u"file_cache"_s), ref.clock(),
        DatabaseRelocation::legacyAppDataDirectory());
}};

const Provider<std::shared_ptr<CacheDeletionWorker>> cacheDeletionWorkerProvider{[](Ref &ref) {
    std::shared_ptr<CacheLocalDataSource> local = ref.watch(cacheLocalDataSourceProvider);
    // The worker works on *local by reference, so the data source is kept for as long as anyone
    // holds the worker.
    return keptAlongside(std::make_unique<CacheDeletionWorker>(*local, ref.clock()), local);
}};

const Provider<std::shared_ptr<FileCacheRepositoryImpl>> fileCacheRepositoryProvider{[](Ref &ref) {
    std::shared_ptr<CacheLocalDataSource> local = ref.watch(cacheLocalDataSourceProvider);
    std::shared_ptr<FileCacheRemoteDataSource> remote =
        ref.watch(fileCacheRemoteDataSourceProvider);
    std::shared_ptr<CacheDeletionWorker> worker = ref.watch(cacheDeletionWorkerProvider);
    // The repository refers to all three objects, and the use cases hold only the repository's
    // pointer. Leaving an owner out here would let that object die under a repository still in
    // use.
    return keptAlongside(std::make_unique<FileCacheRepositoryImpl>(*local, *remote, *worker), local,
                         remote, worker);
}};

const Provider<std::shared_ptr<GetCachedFileUseCase>> getCachedFileUseCaseProvider{[](Ref &ref) {
    return std::make_shared<GetCachedFileUseCase>(ref.watch(fileCacheRepositoryProvider));
}};

const Provider<std::shared_ptr<EnforceSizeCapUseCase>> enforceSizeCapUseCaseProvider{[](Ref &ref) {
    return std::make_shared<EnforceSizeCapUseCase>(ref.watch(fileCacheRepositoryProvider));
}};

const Provider<std::shared_ptr<SweepStaleFilesUseCase>> sweepStaleFilesUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<SweepStaleFilesUseCase>(ref.watch(fileCacheRepositoryProvider));
    }};

const Provider<std::shared_ptr<ClearCacheUseCase>> clearCacheUseCaseProvider{[](Ref &ref) {
    return std::make_shared<ClearCacheUseCase>(ref.watch(fileCacheRepositoryProvider));
}};

const FutureProvider<QString>::family<QString> cachedFileProvider{
    [](Ref ref, QString url) -> QCoro::Task<Result<QString>> {
        // Held by the frame, so a rebuild meanwhile cannot pull it away.
        const std::shared_ptr<GetCachedFileUseCase> useCase =
            ref.watch(getCachedFileUseCaseProvider);
        auto lookup = useCase->call(std::move(url));
        Result<QString> file = co_await std::move(lookup);
        // The message is kept, but the cause is replaced, so watchers find a
        // FileCacheLookupException whatever went wrong below.
        if (const Failure *f = file.failure())
            co_return Failure{f->message, std::make_shared<FileCacheLookupException>(f->message)};
        co_return file;
    },
    kAutoDispose};

const FutureProvider<std::monostate> fileCacheBootProvider{[](Ref ref) -> QCoro::Task<> {
    // runFileCacheBoot takes plain references and waits several times; these three pointers in the
    // coroutine frame keep the objects alive until it ends.
    const std::shared_ptr<CacheLocalDataSource> local = ref.watch(cacheLocalDataSourceProvider);
    const std::shared_ptr<SweepStaleFilesUseCase> sweep = ref.watch(sweepStaleFilesUseCaseProvider);
    const std::shared_ptr<EnforceSizeCapUseCase> cap = ref.watch(enforceSizeCapUseCaseProvider);
    auto boot = runFileCacheBoot(*local, *sweep, *cap);
    co_await std::move(boot);
}};

} // namespace tavrin
