#pragma once

#include "base_repositories/local_persistence/dao_support.h"
#include "core/time/instant.h"
#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

#include <optional>
#include <vector>

namespace tavrin {

class AppDatabase;

/// One row of cache_entries: a cached file, where it lies and when it was used.
struct CacheEntryRow {
    qint64 id = 0;
    QString cacheKey;
    QString cacheValue;
    qint64 sizeBytes = 0;
    Instant cachedAt;
    Instant lastAccessed;

    bool operator==(const CacheEntryRow &) const = default;
    [[nodiscard]] QString toString() const;
};

/// A write to cache_entries: only the present fields are written.
struct CacheEntriesCompanion {
    std::optional<qint64> id;
    std::optional<QString> cacheKey;
    std::optional<QString> cacheValue;
    std::optional<qint64> sizeBytes;
    std::optional<Instant> cachedAt;
    std::optional<Instant> lastAccessed;

    bool operator==(const CacheEntriesCompanion &) const = default;
    [[nodiscard]] static CacheEntriesCompanion insert(QString cacheKey, QString cacheValue,
                                                      qint64 sizeBytes, Instant cachedAt,
                                                      Instant lastAccessed);
    [[nodiscard]] SqlColumnValues columns() const;
    [[nodiscard]] QString toString() const;
};

/// Every query of the file cache's table. Times are whole seconds.
class CacheEntriesDao final {
public:
    static constexpr int kBatchSize = 20;

    explicit CacheEntriesDao(AppDatabase &db)
        : m_db(db)
    {
    }

    [[nodiscard]] QCoro::Task<Result<std::vector<CacheEntryRow>>> findAll();
    [[nodiscard]] QCoro::Task<Result<std::optional<CacheEntryRow>>> findByKey(QString key);
    /// At most 20 rows, least recently used first.
    [[nodiscard]] QCoro::Task<Result<std::vector<CacheEntryRow>>> findOldest();
    /// At most 20 rows used before the cut-off, oldest first.
    [[nodiscard]] QCoro::Task<Result<std::vector<CacheEntryRow>>> findStale(Instant cutoff);
    [[nodiscard]] QCoro::Task<Result<qint64>> totalSizeBytes();
    [[nodiscard]] QCoro::Task<Result<int>> bumpLastAccessedByKey(Instant time, QString key);
    /// Deletes the row only when it was not used after `time`.
    [[nodiscard]] QCoro::Task<Result<int>> deleteIfNotTouchedSince(qint64 id, Instant time);
    /// Deletes the row only when it was last used before the cut-off.
    [[nodiscard]] QCoro::Task<Result<int>> deleteIfStillStale(Instant cutoff, qint64 id);
    [[nodiscard]] QCoro::Task<Result<int>> deleteById(qint64 id);
    [[nodiscard]] QCoro::Task<Result<int>> deleteAll();
    /// The new row's id; a second row of the same key fails with a constraint error.
    [[nodiscard]] QCoro::Task<Result<qint64>> insertRow(CacheEntriesCompanion companion);

private:
    AppDatabase &m_db;
};

} // namespace tavrin
