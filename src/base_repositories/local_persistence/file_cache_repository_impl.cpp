/*
 * Serves files by URL from a local cache, downloads those that are missing or expired, and prunes
 * the cache by total size and by idle time. getFile joins callers of the same key into one lookup;
 * resolve then tries the local source, downloads to a part file under a limited number of permits,
 * commits it and starts the size check in the background. The worker runs its two pruning loops
 * singly, in batches with pauses between them. Objects can be destroyed while a coroutine waits,
 * so alive tokens are tested after waits before members are used again.
 */
#include "base_repositories/local_persistence/file_cache_repository_impl.h"

#include "base_repositories/local_persistence/enforce_size_cap_use_case.h"
#include "base_repositories/local_persistence/file_cache_keys.h"
#include "base_repositories/local_persistence/logging.h"
#include "base_repositories/local_persistence/sweep_stale_files_use_case.h"
#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/time/clock.h"

#include <QFile>
#include <QPromise>
#include <QUrl>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kFileCacheComponent = u"Cache";

// What callers see of a failure: the handler's text, with the cause kept.
Failure fileCacheCallerFailure(const Failure &failure)
{
    return Failure{ExceptionHandler::handleException(failure), failure.exception};
}

// The answer when the data source or repository a coroutine belongs to was destroyed during a
// wait. It is a cancellation, not a download error.
Failure fileCacheClosedFailure()
{
    return Failure::cancelled(u"The file cache was closed"_s);
}

// A future that is already finished, so awaiting it doesn't hold up a caller that got its permit
// at once.
QFuture<void> finishedVoidFuture()
{
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

} // namespace

// `outside` may be null, in which case marked addresses are refused. `downloader` is used without
// a test and must not be null.
FileCacheRemoteDataSource::FileCacheRemoteDataSource(std::shared_ptr<FileDownloader> downloader,
                                                     std::shared_ptr<FileDownloader> outside)
    : m_downloader(std::move(downloader))
    , m_outside(std::move(outside))
{
}

FileCacheRemoteDataSource::~FileCacheRemoteDataSource()
{
    // Waiters of a dying source are released rather than left hanging.
    for (const auto &waiter : m_waiters)
        waiter->finish();
}

// Takes a free permit or joins the end of the queue. The future also finishes when the source is
// destroyed, so a finished future alone doesn't prove that a permit was granted; downloadTo tests
// its alive token for that reason.
QFuture<void> FileCacheRemoteDataSource::acquire()
{
    if (m_free > 0) {
        --m_free;
        return finishedVoidFuture();
    }
    auto waiter = std::make_shared<QPromise<void>>();
    waiter->start();
    m_waiters.push_back(waiter);
    return waiter->future();
}

// Must be called once for each permit granted. With m_free at 0 and two waiters, a call leaves
// m_free at 0 and one waiter; raising m_free as well would let one download too many start.
void FileCacheRemoteDataSource::release()
{
    if (m_waiters.empty()) {
        ++m_free;
        return;
    }
    // The permit passes straight to the oldest waiter.
    std::shared_ptr<QPromise<void>> next = m_waiters.front();
    // Taken off the queue before it is finished, so the same permit can't be handed to it twice;
    // `next` keeps the promise alive meanwhile.
    m_waiters.pop_front();
    next->finish();
}

QCoro::Task<VoidResult> FileCacheRemoteDataSource::downloadTo(QString partPath, QString url)
{
    // A source destroyed meanwhile releases its waiters: they stop, and a
    // download in flight gives back no permit.
    const AliveToken sourceAlive = m_alive.token();
    QFuture<void> permit = acquire();
    co_await permit;
    if (!sourceAlive)
        co_return fileCacheClosedFailure();
    const bool outside = isOutsideCacheAddress(url);
    if (outside && !m_outside) {
        // The permit was already granted, so it has to go back on this early exit too, or the
        // number of parallel downloads would shrink by one for good.
        release();
        co_return VoidResult(Failure{u"Outside address refused: no checked downloader"_s});
    }
    // A local copy of the pointer keeps the downloader alive through the wait, even if the source
    // is destroyed meanwhile.
    const std::shared_ptr<FileDownloader> downloader = outside ? m_outside : m_downloader;
    auto downloading =
        downloader->downloadTo(partPath, QUrl(outside ? withoutOutsideMark(url) : url));
    VoidResult done = co_await std::move(downloading);
    // Given back after success and failure alike, before the result is looked at.
    if (sourceAlive)
        release();
    if (done.isSuccess()) {
        // Signed links carry their signature in the query: log the link without it.
        const QString shown =
            QUrl(url).adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString();
        devLog(lcFileCache(), kFileCacheComponent, u"downloaded %1 -> %2"_s.arg(shown, partPath));
    }
    co_return done;
}

QFuture<void> CacheDeletionWorker::enforceCap()
{
    return startSingleRun(m_capRun, true);
}

QFuture<void> CacheDeletionWorker::drainStale()
{
    return startSingleRun(m_staleRun, false);
}

// Each loop runs at most once at a time: a caller during a run joins it.
QFuture<void> CacheDeletionWorker::startSingleRun(std::optional<QFuture<void>> &slot, bool cap)
{
    // The later caller gets the future of the run in progress, not a second run queued behind it.
    // The cap and stale loops have separate slots, so one of each can overlap.
    if (slot)
        return *slot;
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    slot = done->future();
    // Copied out before the run starts: a run that finishes without suspending resets the slot,
    // and reading *slot afterwards would then be invalid.
    QFuture<void> running = *slot;
    // Finished tasks are cleared here, when the next run starts; unfinished ones stay held in
    // m_runs.
    std::erase_if(m_runs, [](const QCoro::Task<> &task) { return task.isReady(); });
    m_runs.push_back(runSingle(cap, done));
    return running;
}

// Wraps one loop and finishes the shared promise however it ended. Failures are only logged, so
// those who await the future learn that the run is over, not whether it worked.
QCoro::Task<> CacheDeletionWorker::runSingle(bool cap, std::shared_ptr<QPromise<void>> done)
{
    const AliveToken alive = m_alive.token();
    auto loop = cap ? runCapLoop() : runStaleLoop();
    VoidResult outcome = co_await std::move(loop);
    // The slot is emptied before the promise finishes, so a caller that wakes up and asks again
    // starts a new run instead of joining the ended one. If the worker is gone, its members are
    // left alone and only the promise is finished.
    if (alive) {
        if (const Failure *f = outcome.failure()) {
            devWarn(lcFileCache(), kFileCacheComponent,
                    (cap ? u"cap-enforce loop failed: "_s : u"stale-drain loop failed: "_s) +
                        f->message);
        }
        (cap ? m_capRun : m_staleRun).reset();
    }
    done->finish();
}

// Reads the total once, then lowers it by the size of each entry deleted, oldest first. If the cap
// were 100 and the total 130, deleting entries of 20 would give 110, then 90, and the loop would
// stop there. A total exactly at the cap is left as it is.
QCoro::Task<VoidResult> CacheDeletionWorker::runCapLoop()
{
    const AliveToken alive = m_alive.token();
    auto reading = m_local.totalBytes();
    auto total = co_await std::move(reading);
    if (const Failure *f = total.failure())
        co_return *f;
    qint64 running = *total.data();
    if (!alive || running <= kSizeCapBytes)
        co_return VoidResult::success();
    devLog(lcFileCache(), kFileCacheComponent,
           u"cache over cap (%1 > %2) — pruning"_s.arg(running).arg(kSizeCapBytes));
    while (running > kSizeCapBytes) {
        auto finding = m_local.findOldest();
        auto batch = co_await std::move(finding);
        if (!alive)
            co_return VoidResult::success();
        if (const Failure *f = batch.failure())
            co_return *f;
        // No entries are left to delete although the running total is still over the cap; without
        // this exit the loop would go on asking.
        if (batch.data()->empty())
            break;
        bool progress = false;
        for (const CacheEntryRecord &record : *batch.data()) {
            // The row goes only if its access time is still the one read with the batch, so an
            // entry used since then survives and counts as no progress.
            auto deleting = m_local.deleteIfNotTouchedSince(record.id, record.lastAccessed);
            auto deleted = co_await std::move(deleting);
            if (!alive)
                co_return VoidResult::success();
            if (const Failure *f = deleted.failure())
                co_return *f;
            if (*deleted.data() == 0) {
                devLog(lcFileCache(), kFileCacheComponent,
                       u"cap-prune skipped (touched mid-prune): "_s + record.cacheKey);
                continue;
            }
            // The file is deleted only after its row is gone. The other way round, an entry
            // touched in between would keep a row that points to a missing file.
            m_local.deleteDiskFile(record.path);
            running -= record.sizeBytes;
            progress = true;
            if (running <= kSizeCapBytes)
                break;
        }
        // A whole batch without a deletion ends the run, so the loop doesn't chase entries that
        // are in use. They are left for a later run.
        if (!progress) {
            devLog(lcFileCache(), kFileCacheComponent,
                   u"cap-prune giving up: all candidates touched in batch"_s);
            break;
        }
        if (running <= kSizeCapBytes)
            break;
        // The pause lets other work in between batches. The worker may be destroyed during it,
        // hence the test that follows.
        auto pause = m_clock.delay(kBatchPause);
        co_await std::move(pause);
        if (!alive)
            co_return VoidResult::success();
    }
    co_return VoidResult::success();
}

// Deletes idle entries batch by batch until a query finds none. Unlike the cap loop, it pays no
// attention to sizes.
QCoro::Task<VoidResult> CacheDeletionWorker::runStaleLoop()
{
    const AliveToken alive = m_alive.token();
    for (;;) {
        // Worked out afresh for each batch, so entries that become idle during a long run are
        // included.
        const Instant cutoff = m_local.now() - CacheLocalDataSource::kIdleExpiry;
        auto finding = m_local.findStale(cutoff);
        auto batch = co_await std::move(finding);
        if (!alive)
            co_return VoidResult::success();
        if (const Failure *f = batch.failure())
            co_return *f;
        if (batch.data()->empty())
            break;
        for (const CacheEntryRecord &record : *batch.data()) {
            // The same cutoff is tested again at deletion, because an entry may have been used
            // since the batch was read. Then neither its row nor its file is removed.
            auto deleting = m_local.deleteIfStillStale(cutoff, record.id);
            auto deleted = co_await std::move(deleting);
            if (!alive)
                co_return VoidResult::success();
            if (const Failure *f = deleted.failure())
                co_return *f;
            if (*deleted.data() > 0)
                m_local.deleteDiskFile(record.path);
            else
                devLog(lcFileCache(), kFileCacheComponent,
                       u"skipped (touched mid-drain): "_s + record.cacheKey);
        }
        auto pause = m_clock.delay(kBatchPause);
        co_await std::move(pause);
        if (!alive)
            co_return VoidResult::success();
    }
    co_return VoidResult::success();
}

// Keeps references only: the two data sources and the worker must outlive the repository.
FileCacheRepositoryImpl::FileCacheRepositoryImpl(CacheLocalDataSource &local,
                                                 FileCacheRemoteDataSource &remote,
                                                 CacheDeletionWorker &worker)
    : m_local(local)
    , m_remote(remote)
    , m_worker(worker)
{
}

FileCacheRepositoryImpl::~FileCacheRepositoryImpl() = default;

// Joins calls by canonical key, not by URL text. Two links to one path that differ only in their
// query share a lookup, and the first caller's link is the one downloaded.
QCoro::Task<Result<QString>> FileCacheRepositoryImpl::getFile(QString url)
{
    const std::optional<QString> key = canonicalCacheUrl(url);
    if (!key)
        co_return Failure{u"not a URL: "_s + url, {}};
    if (auto it = m_inFlight.constFind(*key); it != m_inFlight.cend()) {
        // The future is copied out of the map, since the first caller removes the entry while
        // others may still be waiting on it.
        QFuture<SharedFileResult> shared = *it;
        const SharedFileResult result = co_await shared;
        co_return *result;
    }
    const AliveToken alive = m_alive.token();
    auto promise = std::make_shared<QPromise<SharedFileResult>>();
    promise->start();
    // Filled before the first wait, so that a concurrent caller shares this download.
    m_inFlight.insert(*key, promise->future());
    auto resolving = resolve(*key, url);
    Result<QString> result = co_await std::move(resolving);
    // Removed on failure as well, so an error isn't remembered and the next call tries again. It
    // happens before the promise finishes, so a caller arriving after that starts its own lookup.
    if (alive)
        m_inFlight.remove(*key);
    if (const Failure *f = result.failure()) {
        devWarn(lcFileCache(), kFileCacheComponent,
                u"getFile failed for "_s + *key + u": "_s + f->message);
        // The raw message has been logged by now; callers get the handler's text. The assignment
        // replaces the failure that `f` points to, so `f` must not be used after it.
        result = fileCacheCallerFailure(*f);
    }
    // Done even when the repository is gone, otherwise callers who joined this lookup would wait
    // for ever.
    promise->addResult(std::make_shared<const Result<QString>>(result));
    promise->finish();
    co_return result;
}

QCoro::Task<Result<QString>> FileCacheRepositoryImpl::resolve(QString cacheKey, QString url)
{
    // The data sources are reached through this repository: once it is gone,
    // the lookup stops after the wait that outlived it.
    const AliveToken repositoryAlive = m_alive.token();
    // Entries last used at or before this moment count as expired.
    const Instant limit = m_local.now() - CacheLocalDataSource::kIdleExpiry;
    auto finding = m_local.findOrHeal(cacheKey);
    auto found = co_await std::move(finding);
    if (!repositoryAlive)
        co_return fileCacheClosedFailure();
    if (const Failure *f = found.failure())
        co_return *f;
    // A hit used after the limit is touched, which renews its idle time, and returned without a
    // download. An expired hit is evicted first and then takes the same path as a miss.
    if (const std::optional<CacheEntry> &entry = *found.data()) {
        if (entry->lastAccessed > limit) {
            auto touching = m_local.touch(cacheKey);
            auto touched = co_await std::move(touching);
            if (!repositoryAlive)
                co_return fileCacheClosedFailure();
            if (const Failure *f = touched.failure())
                co_return *f;
            co_return Success{entry->path};
        }
        auto evicting = m_local.evict(cacheKey);
        auto evicted = co_await std::move(evicting);
        if (!repositoryAlive)
            co_return fileCacheClosedFailure();
        if (const Failure *f = evicted.failure())
            co_return *f;
    }
    auto target = m_local.reserveTarget(cacheKey);
    if (const Failure *f = target.failure())
        co_return *f;
    const CacheTarget paths = *target.data();
    // The download goes to the part path, so an interrupted one leaves no half-written file at the
    // final path. The caller's own URL is passed, not the key, because the key has lost the query
    // that a signed link needs.
    auto downloading = m_remote.downloadTo(paths.partPath, url);
    VoidResult downloaded = co_await std::move(downloading);
    if (!repositoryAlive || downloaded.isFailure()) {
        // A part file nobody will commit.
        QFile::remove(paths.partPath);
        // Must come before the line that reads the failure: the download may have succeeded while
        // the repository went away, and then failure() has nothing to point to.
        if (!repositoryAlive)
            co_return fileCacheClosedFailure();
        co_return *downloaded.failure();
    }
    auto committing = m_local.commit(paths.finalPath, paths.partPath, cacheKey);
    auto committed = co_await std::move(committing);
    if (!repositoryAlive)
        co_return fileCacheClosedFailure();
    if (const Failure *f = committed.failure())
        co_return *f;
    (void)m_worker.enforceCap(); // in the background: never delays the file
    co_return Success{committed.data()->path};
}

// Waits for a new or already running cap run and reports success in either case, as the worker
// logs loop failures itself. No member is used after the wait, so no alive token is needed.
QCoro::Task<VoidResult> FileCacheRepositoryImpl::enforceSizeCap()
{
    QFuture<void> run = m_worker.enforceCap();
    co_await run;
    co_return VoidResult::success();
}

// Reports success even if the drain failed, in the same way as enforceSizeCap.
QCoro::Task<VoidResult> FileCacheRepositoryImpl::sweepStale()
{
    QFuture<void> run = m_worker.drainStale();
    co_await run;
    co_return VoidResult::success();
}

QCoro::Task<VoidResult> FileCacheRepositoryImpl::clearAll()
{
    auto clearing = m_local.clearAll();
    VoidResult cleared = co_await std::move(clearing);
    // Unlike the two methods above, a failure here does reach the caller, with the raw text logged
    // and the handler's text returned.
    if (const Failure *f = cleared.failure()) {
        devWarn(lcFileCache(), kFileCacheComponent, u"clearAll failed: "_s + f->message);
        co_return fileCacheCallerFailure(*f);
    }
    co_return cleared;
}

// The steps run in sequence, and a failed one is logged without stopping the next. Idle entries go
// first, so the cap step measures only what is left. The caller must keep all three objects alive
// until the task ends.
QCoro::Task<> runFileCacheBoot(CacheLocalDataSource &local, SweepStaleFilesUseCase &sweepStale,
                               EnforceSizeCapUseCase &enforceSizeCap)
{
    local.sweepOrphanPartFiles();
    auto sweeping = sweepStale.call();
    VoidResult swept = co_await std::move(sweeping);
    if (const Failure *f = swept.failure())
        devWarn(lcFileCache(), kFileCacheComponent, u"boot sweep failed: "_s + f->message);
    auto capping = enforceSizeCap.call();
    VoidResult capped = co_await std::move(capping);
    if (const Failure *f = capped.failure())
        devWarn(lcFileCache(), kFileCacheComponent, u"boot cap enforce failed: "_s + f->message);
}

} // namespace tavrin
