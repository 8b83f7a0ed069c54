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

struct CachedMeetingMinuteRow {
    QString minuteId;
    QString companyId;
    Instant meetingAt;
    Instant updatedAt;
    QString rawJson;
    Instant cachedAt;

    bool operator==(const CachedMeetingMinuteRow &) const = default;
};

struct CachedMeetingMinutesCompanion {
    std::optional<QString> minuteId;
    std::optional<QString> companyId;
    std::optional<Instant> meetingAt;
    std::optional<Instant> updatedAt;
    std::optional<QString> rawJson;
    std::optional<Instant> cachedAt;

    bool operator==(const CachedMeetingMinutesCompanion &) const = default;
    [[nodiscard]] SqlColumnValues columns() const;
    /// Every column is required: no partial rows.
    [[nodiscard]] std::optional<Failure> validateInsert() const;
};

/// The meeting-minute lists of each company.
class CachedMeetingMinutesDao final {
public:
    static constexpr int kListPageSize = 30;

    explicit CachedMeetingMinutesDao(AppDatabase &db)
        : m_db(db)
    {
    }

    [[nodiscard]] QCoro::Task<VoidResult>
    upsertAll(std::vector<CachedMeetingMinutesCompanion> rows);
    /// One transaction: writes the rows, then removes the company's rows not
    /// kept (only those met at or after `floor` when one is given). The
    /// number removed.
    [[nodiscard]] QCoro::Task<Result<int>>
    reconcileList(QString companyId, QStringList keepIds,
                  std::vector<CachedMeetingMinutesCompanion> rows, std::optional<Instant> floor);
    [[nodiscard]] QCoro::Task<Result<int>> deleteById(QString companyId, QString minuteId);
    /// The latest "updated_at", ties by the greater id.
    [[nodiscard]] QCoro::Task<Result<std::optional<CachedMeetingMinuteRow>>>
    newestRow(QString companyId);
    /// Newest meeting first, at most 30.
    [[nodiscard]] QCoro::Task<Result<std::vector<CachedMeetingMinuteRow>>>
    minutes(QString companyId);
    /// Met from `start` (inclusive) to `end` (exclusive), earliest first.
    [[nodiscard]] QCoro::Task<Result<std::vector<CachedMeetingMinuteRow>>>
    minutesMetBetween(QString companyId, Instant start, Instant end);
    [[nodiscard]] QCoro::Task<Result<int>> deleteAll();

private:
    AppDatabase &m_db;
};

} // namespace tavrin
