#pragma once

#include "core/types/result.h"
#include "error_reporter/model/report_event.h"

#include <QCoroTask>

#include <chrono>
#include <optional>
#include <vector>

namespace tavrin {

class Clock;
class ReportDatabase;

/// The event store: every event with all its parts in one transaction, the
/// upload state, and retention. Times are epoch milliseconds of the injected
/// clock, floor-divided. UI thread; statements run on the database's worker.
class ReportServiceImpl final {
public:
    /// Both must outlive the service.
    ReportServiceImpl(ReportDatabase &database, const Clock &clock);

    /// Stores the event; true when its upload is suppressed as a repeat of its
    /// group within `window`. A failure stores nothing of the event.
    [[nodiscard]] QCoro::Task<Result<bool>>
    persistEvent(ReportEvent event, std::optional<std::chrono::milliseconds> window);
    /// The event rebuilt from its rows (without structured tags), none when not
    /// stored; fails when a stored JSON text no longer decodes.
    [[nodiscard]] QCoro::Task<Result<std::optional<ReportEvent>>> loadFullEvent(ReportId id);
    /// Up to `limit` events neither sent nor suppressed, oldest event time first.
    [[nodiscard]] QCoro::Task<Result<std::vector<ReportId>>> listUnsentEventIds(int limit);
    /// Sets sent_at to now; the number of rows changed (0 for a pruned event).
    [[nodiscard]] QCoro::Task<Result<int>> markEventSent(ReportId id);
    /// Deletes events older than `maxAge` (by event time), then all but the newest `maxCount`.
    [[nodiscard]] QCoro::Task<VoidResult> pruneByCountAndAge(std::chrono::milliseconds maxAge,
                                                             int maxCount);

private:
    ReportDatabase &m_database;
    const Clock &m_clock;
};

/// The store with the limits the reporter uses: 200 per listing, 1000 kept.
class ReportRepository final {
public:
    static constexpr int kListLimit = 200;
    static constexpr int kMaxEvents = 1000;

    explicit ReportRepository(ReportServiceImpl &service)
        : m_service(service)
    {
    }

    [[nodiscard]] ReportServiceImpl &service() { return m_service; }
    [[nodiscard]] QCoro::Task<Result<bool>> save(ReportEvent event,
                                                 std::optional<std::chrono::milliseconds> window)
    {
        return m_service.persistEvent(std::move(event), window);
    }
    [[nodiscard]] QCoro::Task<Result<int>> markEventSent(ReportId id)
    {
        return m_service.markEventSent(std::move(id));
    }
    [[nodiscard]] QCoro::Task<Result<std::vector<ReportId>>> listUnsentEventIds()
    {
        return m_service.listUnsentEventIds(kListLimit);
    }
    [[nodiscard]] QCoro::Task<VoidResult> pruneByCountAndAge(std::chrono::milliseconds maxAge)
    {
        return m_service.pruneByCountAndAge(maxAge, kMaxEvents);
    }

private:
    ReportServiceImpl &m_service;
};

} // namespace tavrin
