#pragma once

#include "base_repositories/local_persistence/dao_support.h"
#include "core/time/instant.h"
#include "core/types/result.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>
#include <vector>

namespace tavrin {

class AppDatabase;

struct CachedCoreMemoryRow {
    QString memoryId;
    QString companyId;
    QString listType;
    QString status;
    QString type;
    Instant createdAt;
    Instant updatedAt;
    QString rawJson;
    Instant cachedAt;

    bool operator==(const CachedCoreMemoryRow &) const = default;
};

struct CachedCoreMemoriesCompanion {
    std::optional<QString> memoryId;
    std::optional<QString> companyId;
    std::optional<QString> listType;
    std::optional<QString> status;
    std::optional<QString> type;
    std::optional<Instant> createdAt;
    std::optional<Instant> updatedAt;
    std::optional<QString> rawJson;
    std::optional<Instant> cachedAt;

    bool operator==(const CachedCoreMemoriesCompanion &) const = default;
    [[nodiscard]] SqlColumnValues columns() const;
    [[nodiscard]] std::optional<Failure> validateInsert() const;
};

/// The company memory lists ("feed", "pending") of each company.
class CachedCoreMemoriesDao final {
public:
    static constexpr int kListPageSize = 30;

    explicit CachedCoreMemoriesDao(AppDatabase &db)
        : m_db(db)
    {
    }

    [[nodiscard]] QCoro::Task<VoidResult> upsertAll(std::vector<CachedCoreMemoriesCompanion> rows);
    /// Newest created_at first, at most 30.
    [[nodiscard]] QCoro::Task<Result<std::vector<CachedCoreMemoryRow>>>
    memoriesForList(QString companyId, QString listType);
    [[nodiscard]] QCoro::Task<Result<std::optional<CachedCoreMemoryRow>>>
    newestRowForList(QString companyId, QString listType);
    [[nodiscard]] QCoro::Task<Result<qint64>> countForList(QString companyId, QString listType);
    /// One transaction: writes the rows, then prunes the list's other rows (only
    /// those created at or after `floor` when one is given). The number pruned.
    [[nodiscard]] QCoro::Task<Result<int>>
    reconcileList(QString companyId, QStringList keepIds, QString listType,
                  std::vector<CachedCoreMemoriesCompanion> rows, std::optional<Instant> floor);
    [[nodiscard]] QCoro::Task<Result<int>> deleteById(QString companyId, QString listType,
                                                      QString memoryId);
    [[nodiscard]] QCoro::Task<Result<int>> deleteAll();

private:
    AppDatabase &m_db;
};

} // namespace tavrin
