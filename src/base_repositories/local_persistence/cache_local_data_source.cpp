/*
 * Keeps the cached files on disk and their database rows in step. A new file goes through
 * reserveTarget, which gives a final path and a temporary .part path, and then commit, which moves
 * the finished download into place and records it. Lookups go through findOrHeal, which drops a
 * row that no longer leads to a usable file and reports a miss. The other calls update usage
 * times, list candidates for clean-up, or remove entries. The first successful folder check in the
 * process can also start a background clean-up of an older cache folder.
 */
#include "base_repositories/local_persistence/cache_local_data_source.h"

#include "base_repositories/local_persistence/app_database.h"

#include "base_repositories/local_persistence/database_relocation.h"
#include "base_repositories/local_persistence/file_cache_keys.h"
#include "base_repositories/local_persistence/logging.h"
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/storage/private_files.h"
#include "core/time/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kCacheComponent = u"Cache";

CacheEntryRecord recordOf(const CacheEntryRow &row)
{
    return CacheEntryRecord{row.id, row.cacheKey, row.cacheValue, row.sizeBytes, row.lastAccessed};
}

// A failure passes through unchanged; an empty list of rows gives an empty list of records, not a
// failure.
Result<std::vector<CacheEntryRecord>> recordsOf(Result<std::vector<CacheEntryRow>> rows)
{
    if (const Failure *f = rows.failure())
        return *f;
    std::vector<CacheEntryRecord> out;
    out.reserve(rows.data()->size());
    for (const CacheEntryRow &row : *rows.data())
        out.push_back(recordOf(row));
    return Success{std::move(out)};
}

// Only once per process, whichever data source gets there first.
bool g_legacyCacheCleared = false;

} // namespace

// The folder is stored in cleaned form, without a trailing slash, because isInsideCacheFolder
// appends its own slash before comparing.
CacheLocalDataSource::CacheLocalDataSource(CacheEntriesDao &dao, QString cacheFolder, Clock &clock,
                                           std::optional<QString> legacyFolder)
    : m_dao(dao)
    , m_cacheFolder(QDir::cleanPath(std::move(cacheFolder)))
    , m_clock(clock)
    , m_legacyFolder(std::move(legacyFolder))
{
}

Instant CacheLocalDataSource::now() const
{
    return m_clock.now();
}

// Success is remembered, so later calls return at once; a failed creation is not, and the next
// call tries again.
bool CacheLocalDataSource::ensureCacheFolder()
{
    if (m_folderReady)
        return true;
    if (!makePrivateFolder(m_cacheFolder))
        return false;
    m_folderReady = true;
    if (!g_legacyCacheCleared && m_legacyFolder) {
        // Set before the clean-up starts, so a second data source cannot start another one while
        // the first is still waiting on the database.
        g_legacyCacheCleared = true;
        m_legacyClearing.emplace(clearLegacyCacheFolder()); // not awaited: never delays a file
    }
    return true;
}

QCoro::Task<Result<int>> CacheLocalDataSource::clearLegacyCacheFolder()
{
    if (!m_legacyFolder)
        co_return Success{0};
    const QString legacy = QDir::cleanPath(
        QDir(*m_legacyFolder).filePath(QString::fromLatin1(DatabaseRelocation::kCacheFolderName)));
    // When both paths name the same folder, the files in it are the live cache and must not be
    // cleared.
    if (DatabaseRelocation::samePath(legacy, m_cacheFolder) || !QFileInfo(legacy).isDir())
        co_return Success{0};
    // The legacy folder is the user's documents folder, so a name shape proves
    // nothing: only the files this cache recorded are its own.
    const AliveToken alive = m_alive.token();
    auto reading = m_dao.findAll();
    auto rows = co_await std::move(reading);
    if (const Failure *f = rows.failure()) {
        devWarn(lcFileCache(), kCacheComponent,
                u"failed to delete legacy cache dir: "_s + failureLogText(*f));
        reportPersistenceError(Failure{u"legacy cache clean-up failed: "_s + f->message});
        co_return *f;
    }
    // The clean-up runs unawaited, so this object may be gone when the database answers. The token
    // is a local copy and is tested before members are used again.
    if (!alive)
        co_return Success{0};
    int deleted = 0;
    for (const CacheEntryRow &row : *rows.data()) {
        const QFileInfo file(row.cacheValue);
        // The file must lie directly in the legacy folder, not in a subfolder, and its name must
        // fit the row's key. Rows of the current cache folder are skipped here as well.
        if (!DatabaseRelocation::samePath(file.absolutePath(), legacy) ||
            !DatabaseRelocation::isOwnCacheFile(row.cacheValue, row.cacheKey))
            continue;
        // A file that is already missing passes this test, so its row is still dropped and
        // counted. If removal fails, the row stays, since it is the only record that the file
        // belongs to the cache.
        if (file.exists() && !QFile::remove(row.cacheValue)) {
            devWarn(lcFileCache(), kCacheComponent,
                    u"failed to delete legacy cache dir: "_s + row.cacheValue);
            reportPersistenceError(Failure{u"a legacy cache file could not be deleted"_s});
            continue;
        }
        ++deleted;
        auto dropping = m_dao.deleteById(row.id);
        auto dropped = co_await std::move(dropping);
        if (!alive)
            co_return Success{deleted};
        if (const Failure *f = dropped.failure())
            co_return *f;
    }
    // Hidden and system entries count too, so the folder is removed only when nothing at all is
    // left in it.
    QDir folder(legacy);
    if (deleted > 0 &&
        folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        folder.rmdir(legacy);
    if (deleted > 0)
        devLog(lcFileCache(), kCacheComponent,
               u"deleted %1 legacy cache file(s) from %2"_s.arg(deleted).arg(legacy));
    co_return Success{deleted};
}

bool CacheLocalDataSource::isInsideCacheFolder(const QString &path) const
{
    // Cleaning resolves ".." first, so "/data/cache/../x" becomes "/data/x" and is outside
    // "/data/cache". The added slash keeps a sibling such as "/data/cache2/x" from matching.
    const QString clean = QDir::cleanPath(path);
    return clean.startsWith(m_cacheFolder + u'/');
}

// A missing file is not an error, and a failed removal is only logged, so callers go on to delete
// the row.
void CacheLocalDataSource::deleteDiskFile(const QString &path) const
{
    QFile file(path);
    if (file.exists() && !file.remove())
        devWarn(lcFileCache(), kCacheComponent,
                u"failed to delete disk file "_s + path + u": "_s + file.errorString());
}

// A hit needs both a path inside the cache folder and a file that exists. It returns the stored
// usage time without changing it; touch does that separately.
QCoro::Task<Result<std::optional<CacheEntry>>> CacheLocalDataSource::findOrHeal(QString cacheKey)
{
    auto finding = m_dao.findByKey(cacheKey);
    auto found = co_await std::move(finding);
    if (const Failure *f = found.failure())
        co_return *f;
    if (!found.data()->has_value())
        co_return Success{std::optional<CacheEntry>{}};
    const CacheEntryRow row = **found.data();
    const bool inside = isInsideCacheFolder(row.cacheValue);
    if (inside && QFileInfo::exists(row.cacheValue))
        co_return Success{std::optional<CacheEntry>{CacheEntry{row.cacheValue, row.lastAccessed}}};
    if (inside) {
        devLog(lcFileCache(), kCacheComponent,
               u"row exists but disk file missing — self-healing: "_s + cacheKey);
    } else {
        devWarn(lcFileCache(), kCacheComponent,
                u"row points outside the cache dir — evicting: "_s + cacheKey);
        // Only a file under the name and folder the cache gives: a row must never
        // take some other file with it.
        if (DatabaseRelocation::isOwnCacheFile(row.cacheValue, row.cacheKey))
            deleteDiskFile(row.cacheValue);
    }
    // Both bad cases end here. The row has to go before the caller downloads again, because commit
    // inserts a new row and a second one with the same key is refused. If the delete fails, the
    // caller gets that failure instead of a miss.
    auto deleting = m_dao.deleteById(row.id);
    auto deleted = co_await std::move(deleting);
    if (const Failure *f = deleted.failure())
        co_return *f;
    co_return Success{std::optional<CacheEntry>{}};
}

// Only computes paths; no file or row is created yet. The .part file lies beside its target, so
// the later move stays within one folder, and its ending is what sweepOrphanPartFiles looks for.
Result<CacheTarget> CacheLocalDataSource::reserveTarget(const QString &cacheKey)
{
    if (!ensureCacheFolder())
        return Failure{u"cannot create the cache folder "_s + m_cacheFolder, {}};
    const QString finalPath = QDir(m_cacheFolder).filePath(cacheFileName(cacheKey));
    return Success{CacheTarget{finalPath, finalPath + u".part"_s}};
}

QCoro::Task<Result<CacheEntry>> CacheLocalDataSource::commit(QString finalPath, QString partPath,
                                                             QString cacheKey)
{
    // QFile::rename does not overwrite, so an older file must be removed first. The result is
    // ignored because usually there is none; if one could not be removed, the rename fails and
    // reports it.
    QFile::remove(finalPath);
    if (!QFile::rename(partPath, finalPath))
        co_return Failure{u"cannot move the download into "_s + finalPath, {}};
    const qint64 length = QFileInfo(finalPath).size();
    // One reading of the clock serves both times, so a new entry starts with equal cached and
    // last-used times.
    const Instant at = now();
    auto inserting =
        m_dao.insertRow(CacheEntriesCompanion::insert(cacheKey, finalPath, length, at, at));
    auto id = co_await std::move(inserting);
    if (const Failure *f = id.failure())
        co_return *f;
    devLog(lcFileCache(), kCacheComponent,
           u"cached %1 -> %2 (%3 bytes, id=%4)"_s.arg(cacheKey, finalPath)
               .arg(length)
               .arg(*id.data()));
    // The database keeps whole seconds, so the time is passed through the same conversion; the
    // caller then sees the value a later findOrHeal will read.
    co_return Success{CacheEntry{finalPath, fromDbSeconds(toDbSeconds(at))}};
}

QCoro::Task<VoidResult> CacheLocalDataSource::touch(QString cacheKey)
{
    auto bumping = m_dao.bumpLastAccessedByKey(now(), std::move(cacheKey));
    auto bumped = co_await std::move(bumping);
    if (const Failure *f = bumped.failure())
        co_return *f;
    co_return VoidResult::success();
}

// An unknown key counts as success, so evicting twice does no harm.
QCoro::Task<VoidResult> CacheLocalDataSource::evict(QString cacheKey)
{
    auto finding = m_dao.findByKey(std::move(cacheKey));
    auto found = co_await std::move(finding);
    if (const Failure *f = found.failure())
        co_return *f;
    if (!found.data()->has_value())
        co_return VoidResult::success();
    deleteDiskFile((*found.data())->cacheValue);
    auto deleting = m_dao.deleteById((*found.data())->id);
    auto deleted = co_await std::move(deleting);
    if (const Failure *f = deleted.failure())
        co_return *f;
    co_return VoidResult::success();
}

QCoro::Task<Result<qint64>> CacheLocalDataSource::totalBytes()
{
    return m_dao.totalSizeBytes();
}

QCoro::Task<Result<std::vector<CacheEntryRecord>>> CacheLocalDataSource::findOldest()
{
    auto finding = m_dao.findOldest();
    auto rows = co_await std::move(finding);
    co_return recordsOf(std::move(rows));
}

QCoro::Task<Result<std::vector<CacheEntryRecord>>> CacheLocalDataSource::findStale(Instant cutoff)
{
    auto finding = m_dao.findStale(cutoff);
    auto rows = co_await std::move(finding);
    co_return recordsOf(std::move(rows));
}

// Removes only the row; the file on disk is left to the caller. The same holds for
// deleteIfStillStale.
QCoro::Task<Result<int>> CacheLocalDataSource::deleteIfNotTouchedSince(qint64 id, Instant time)
{
    return m_dao.deleteIfNotTouchedSince(id, time);
}

QCoro::Task<Result<int>> CacheLocalDataSource::deleteIfStillStale(Instant cutoff, qint64 id)
{
    return m_dao.deleteIfStillStale(cutoff, id);
}

QCoro::Task<VoidResult> CacheLocalDataSource::clearAll()
{
    auto reading = m_dao.findAll();
    auto rows = co_await std::move(reading);
    if (const Failure *f = rows.failure())
        co_return *f;
    // The paths are known only from the rows, so the files are deleted before the table is
    // emptied.
    for (const CacheEntryRow &row : *rows.data())
        deleteDiskFile(row.cacheValue);
    auto deleting = m_dao.deleteAll();
    auto deleted = co_await std::move(deleting);
    if (const Failure *f = deleted.failure())
        co_return *f;
    devLog(lcFileCache(), kCacheComponent, u"cleared %1 cached entries"_s.arg(rows.data()->size()));
    co_return VoidResult::success();
}

void CacheLocalDataSource::sweepOrphanPartFiles()
{
    if (!ensureCacheFolder()) {
        devWarn(lcFileCache(), kCacheComponent, u"orphan .part sweep failed: no cache folder"_s);
        return;
    }
    // A recent .part file may belong to a download still being written, so only files last
    // modified at or before this limit are removed. If the maximum age were one hour, a sweep at
    // 12:00 would take a file from 11:00 and leave one from 11:01.
    const QDateTime limit = (now() - kPartFileMaxAge).toDateTime();
    int removed = 0;
    const QFileInfoList entries =
        QDir(m_cacheFolder).entryInfoList({u"*.part"_s}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        if (entry.lastModified() > limit)
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
            ++removed;
        else
            devWarn(lcFileCache(), kCacheComponent,
                    u"failed to remove orphan .part "_s + entry.absoluteFilePath());
    }
    if (removed > 0)
        devLog(lcFileCache(), kCacheComponent, u"removed %1 orphan .part file(s)"_s.arg(removed));
}

} // namespace tavrin
