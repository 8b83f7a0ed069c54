#pragma once

#include "base_repositories/local_persistence/cache_local_data_source.h"
#include "base_repositories/local_persistence/file_downloader.h"
#include "core/async/alive_guard.h"
#include "core/types/result.h"

#include <QFuture>
#include <QHash>
#include <QString>

#include <QCoroTask>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

template <class T>
class QPromise;

namespace tavrin {

class Clock;
class EnforceSizeCapUseCase;
class SweepStaleFilesUseCase;

/// Downloads into the cache folder, at most six at a time; later ones wait in
/// arrival order. Outside addresses (`isOutsideCacheAddress`) go to
/// `outside` only; without one they are refused.
class FileCacheRemoteDataSource final {
public:
    static constexpr int kMaxConcurrentDownloads = 6;

    explicit FileCacheRemoteDataSource(std::shared_ptr<FileDownloader> downloader,
                                       std::shared_ptr<FileDownloader> outside = nullptr);
    ~FileCacheRemoteDataSource();

    [[nodiscard]] QCoro::Task<VoidResult> downloadTo(QString partPath, QString url);

private:
    [[nodiscard]] QFuture<void> acquire();
    void release();

    std::shared_ptr<FileDownloader> m_downloader;
    std::shared_ptr<FileDownloader> m_outside;
    int m_free = kMaxConcurrentDownloads;
    std::deque<std::shared_ptr<QPromise<void>>> m_waiters;
    AliveGuard m_alive;
};

/// Keeps the cache within 500 MiB (least recently used first) and drops files
/// idle for 90 days, in batches of 20 with 100 ms pauses. One cap run and one
/// stale drain at a time; a call during a run gets the running one.
class CacheDeletionWorker final {
public:
    static constexpr qint64 kSizeCapBytes = 524288000;
    static constexpr std::chrono::milliseconds kBatchPause{100};

    CacheDeletionWorker(CacheLocalDataSource &local, Clock &clock)
        : m_local(local)
        , m_clock(clock)
    {
    }

    /// Completes when the cap run ends; never fails.
    [[nodiscard]] QFuture<void> enforceCap();
    /// Completes when the stale drain ends; never fails.
    [[nodiscard]] QFuture<void> drainStale();

private:
    [[nodiscard]] QCoro::Task<VoidResult> runCapLoop();
    [[nodiscard]] QCoro::Task<VoidResult> runStaleLoop();
    [[nodiscard]] QFuture<void> startSingleRun(std::optional<QFuture<void>> &slot, bool cap);
    [[nodiscard]] QCoro::Task<> runSingle(bool cap, std::shared_ptr<QPromise<void>> done);

    CacheLocalDataSource &m_local;
    Clock &m_clock;
    std::optional<QFuture<void>> m_capRun;
    std::optional<QFuture<void>> m_staleRun;
    AliveGuard m_alive;
    // The running loops' tasks, kept so that none is dropped.
    std::vector<QCoro::Task<>> m_runs;
};

/// Turns a URL into a local file: a cached copy when there is a fresh one,
/// else a download shared by every concurrent caller of the same key.
class FileCacheRepositoryImpl final {
public:
    FileCacheRepositoryImpl(CacheLocalDataSource &local, FileCacheRemoteDataSource &remote,
                            CacheDeletionWorker &worker);
    ~FileCacheRepositoryImpl();

    /// The local path of the URL's file. A failure's message is the text of
    /// ExceptionHandler::handleException; its cause, when there is one, is kept.
    [[nodiscard]] QCoro::Task<Result<QString>> getFile(QString url);
    [[nodiscard]] QCoro::Task<VoidResult> enforceSizeCap();
    [[nodiscard]] QCoro::Task<VoidResult> sweepStale();
    [[nodiscard]] QCoro::Task<VoidResult> clearAll();

private:
    using SharedFileResult = std::shared_ptr<const Result<QString>>;
    [[nodiscard]] QCoro::Task<Result<QString>> resolve(QString cacheKey, QString url);

    CacheLocalDataSource &m_local;
    FileCacheRemoteDataSource &m_remote;
    CacheDeletionWorker &m_worker;
    QHash<QString, QFuture<SharedFileResult>> m_inFlight;
    AliveGuard m_alive;
};

/// Once per start: the leftover sweep, the idle sweep, then the cap. Never fails.
[[nodiscard]] QCoro::Task<> runFileCacheBoot(CacheLocalDataSource &local,
                                             SweepStaleFilesUseCase &sweepStale,
                                             EnforceSizeCapUseCase &enforceSizeCap);

} // namespace tavrin
