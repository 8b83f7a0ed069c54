#pragma once

#include "base_repositories/local_persistence/cache_entries_dao.h"
#include "core/async/alive_guard.h"
#include "core/time/instant.h"
#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

#include <optional>
#include <vector>

namespace tavrin {

class Clock;

/// A cached file found by a lookup.
struct CacheEntry {
    QString path;
    Instant lastAccessed;

    bool operator==(const CacheEntry &) const = default;
};

/// One candidate of the pruning loops.
struct CacheEntryRecord {
    qint64 id = 0;
    QString cacheKey;
    QString path;
    qint64 sizeBytes = 0;
    Instant lastAccessed;

    bool operator==(const CacheEntryRecord &) const = default;
};

struct CacheTarget {
    QString finalPath;
    QString partPath;
};

/// The cache folder and its rows in cache_entries. File work is small and
/// synchronous (a stat, a rename, a delete); rows go through the DAO. UI thread.
class CacheLocalDataSource final {
public:
    static constexpr std::chrono::seconds kIdleExpiry{7776000};
    static constexpr std::chrono::seconds kPartFileMaxAge{3600};

    /// `cacheFolder` is made when missing. With a `legacyFolder`, its old cache
    /// files are cleared once per process, on the first use of the folder.
    CacheLocalDataSource(CacheEntriesDao &dao, QString cacheFolder, Clock &clock,
                         std::optional<QString> legacyFolder = std::nullopt);

    [[nodiscard]] const QString &cacheFolder() const { return m_cacheFolder; }

    /// The key's entry when its file is inside the cache folder and exists;
    /// otherwise the row (and a file outside the folder) is dropped.
    [[nodiscard]] QCoro::Task<Result<std::optional<CacheEntry>>> findOrHeal(QString cacheKey);
    [[nodiscard]] Result<CacheTarget> reserveTarget(const QString &cacheKey);
    /// Moves the part file into place and records it, used now.
    [[nodiscard]] QCoro::Task<Result<CacheEntry>> commit(QString finalPath, QString partPath,
                                                         QString cacheKey);
    [[nodiscard]] QCoro::Task<VoidResult> touch(QString cacheKey);
    [[nodiscard]] QCoro::Task<VoidResult> evict(QString cacheKey);
    /// Never fails; a file that cannot be deleted is logged.
    void deleteDiskFile(const QString &path) const;

    [[nodiscard]] QCoro::Task<Result<qint64>> totalBytes();
    [[nodiscard]] QCoro::Task<Result<std::vector<CacheEntryRecord>>> findOldest();
    [[nodiscard]] QCoro::Task<Result<std::vector<CacheEntryRecord>>> findStale(Instant cutoff);
    [[nodiscard]] QCoro::Task<Result<int>> deleteIfNotTouchedSince(qint64 id, Instant time);
    [[nodiscard]] QCoro::Task<Result<int>> deleteIfStillStale(Instant cutoff, qint64 id);
    /// Deletes every row's file, then every row. Unknown files and part files stay.
    [[nodiscard]] QCoro::Task<VoidResult> clearAll();
    /// Deletes part files last modified an hour ago or earlier.
    void sweepOrphanPartFiles();
    /// Deletes the files in the legacy folder's "file_cache" that rows of this
    /// cache name under the cache's own file names, with their rows; any other
    /// file there stays. Gives how many files went.
    [[nodiscard]] QCoro::Task<Result<int>> clearLegacyCacheFolder();

    [[nodiscard]] Instant now() const;

private:
    [[nodiscard]] bool ensureCacheFolder();
    [[nodiscard]] bool isInsideCacheFolder(const QString &path) const;

    CacheEntriesDao &m_dao;
    QString m_cacheFolder;
    Clock &m_clock;
    std::optional<QString> m_legacyFolder;
    bool m_folderReady = false;
    std::optional<QCoro::Task<Result<int>>> m_legacyClearing;
    AliveGuard m_alive;
};

} // namespace tavrin
