#pragma once

#include "base_repositories/local_persistence/cache_local_data_source.h"
#include "base_repositories/local_persistence/clear_cache_use_case.h"
#include "base_repositories/local_persistence/enforce_size_cap_use_case.h"
#include "base_repositories/local_persistence/file_cache_repository_impl.h"
#include "base_repositories/local_persistence/get_cached_file_use_case.h"
#include "base_repositories/local_persistence/sweep_stale_files_use_case.h"
#include "core/state/future_provider.h"
#include "core/state/provider.h"

#include <QString>

#include <memory>
#include <variant>

namespace tavrin {

class HttpClient;

/// The cache's own HTTP client: 60 s time-outs, redirects followed, no base
/// URL and no interceptors (so no credentials). Closed with the container.
extern const Provider<std::shared_ptr<HttpClient>> fileCacheDioProvider;
/// The downloader of outside addresses (`outsideCacheAddress`): one that
/// checks every address it connects to. None: such addresses are refused. The
/// composition sets the link previews' checked reader.
extern const Provider<std::shared_ptr<FileDownloader>> fileCacheOutsideDownloaderProvider;
/// Downloads over that client (outside addresses over the outside
/// downloader), six at a time.
extern const Provider<std::shared_ptr<FileCacheRemoteDataSource>> fileCacheRemoteDataSourceProvider;
/// The cache folder ("file_cache" in the application-support folder) and its rows.
extern const Provider<std::shared_ptr<CacheLocalDataSource>> cacheLocalDataSourceProvider;
extern const Provider<std::shared_ptr<CacheDeletionWorker>> cacheDeletionWorkerProvider;
extern const Provider<std::shared_ptr<FileCacheRepositoryImpl>> fileCacheRepositoryProvider;
extern const Provider<std::shared_ptr<GetCachedFileUseCase>> getCachedFileUseCaseProvider;
extern const Provider<std::shared_ptr<EnforceSizeCapUseCase>> enforceSizeCapUseCaseProvider;
extern const Provider<std::shared_ptr<SweepStaleFilesUseCase>> sweepStaleFilesUseCaseProvider;
extern const Provider<std::shared_ptr<ClearCacheUseCase>> clearCacheUseCaseProvider;

/// The local path of a URL's file; an error (a FileCacheLookupException) when
/// it cannot be had. Disposed when nothing watches it.
extern const FutureProvider<QString>::family<QString> cachedFileProvider;

/// Read once by the session scope after its first frame: the leftover sweep,
/// the idle sweep, then the cap. Never fails.
extern const FutureProvider<std::monostate> fileCacheBootProvider;

} // namespace tavrin
