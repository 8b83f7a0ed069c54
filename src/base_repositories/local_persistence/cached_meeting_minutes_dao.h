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

/// The meeting-minute lists of each company. The feature adds its queries here.
class CachedMeetingMinutesDao final {
public:
    explicit CachedMeetingMinutesDao(AppDatabase &db)
        : m_db(db)
    {
    }

    [[nodiscard]] QCoro::Task<Result<int>> deleteAll();

private:
    AppDatabase &m_db;
};

} // namespace tavrin
