#include "base_repositories/local_persistence/cached_meeting_minutes_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kCachedMeetingMinutesDao = u"CachedMeetingMinutesDao";
const QStringList kCachedMeetingMinuteKey{u"minute_id"_s, u"company_id"_s};
const QString kCachedMeetingMinuteSelect =
    u"SELECT minute_id, company_id, meeting_at, updated_at, raw_json, cached_at "
    u"FROM cached_meeting_minutes WHERE company_id = ? "_s;

CachedMeetingMinuteRow readCachedMeetingMinute(const SqlRow &row)
{
    return CachedMeetingMinuteRow{row.text(0),    row.text(1), row.instant(2),
                                  row.instant(3), row.text(4), row.instant(5)};
}

} // namespace

SqlColumnValues CachedMeetingMinutesCompanion::columns() const
{
    SqlColumnValues out;
    out.add("minute_id", minuteId);
    out.add("company_id", companyId);
    out.add("meeting_at", meetingAt);
    out.add("updated_at", updatedAt);
    out.add("raw_json", rawJson);
    out.add("cached_at", cachedAt);
    return out;
}

std::optional<Failure> CachedMeetingMinutesCompanion::validateInsert() const
{
    return requireFields(u"cached_meeting_minutes"_s, {{"minuteId", minuteId.has_value()},
                                                       {"companyId", companyId.has_value()},
                                                       {"meetingAt", meetingAt.has_value()},
                                                       {"updatedAt", updatedAt.has_value()},
                                                       {"rawJson", rawJson.has_value()},
                                                       {"cachedAt", cachedAt.has_value()}});
}

QCoro::Task<VoidResult>
CachedMeetingMinutesDao::upsertAll(std::vector<CachedMeetingMinutesCompanion> rows)
{
    return upsertAllLogged(m_db, kCachedMeetingMinutesDao.toString(), u"cached_meeting_minutes"_s,
                           kCachedMeetingMinuteKey, std::move(rows));
}

QCoro::Task<Result<int>>
CachedMeetingMinutesDao::reconcileList(QString companyId, QStringList keepIds,
                                       std::vector<CachedMeetingMinutesCompanion> rows,
                                       std::optional<Instant> floor)
{
    const size_t upserts = rows.size();
    PruneScope scope{u"company_id = ?"_s, {companyId},     u"minute_id"_s,
                     std::move(keepIds),  u"meeting_at"_s, floor};
    auto prunedTask = reconcileRows(m_db, u"cached_meeting_minutes"_s, kCachedMeetingMinuteKey,
                                    std::move(rows), std::move(scope));
    auto pruned = co_await std::move(prunedTask);
    if (const int *count = pruned.data()) {
        daoLog(kCachedMeetingMinutesDao,
               u"reconcileList company=%1 upserts=%2 pruned=%3"_s.arg(companyId).arg(upserts).arg(
                   *count));
    }
    co_return pruned;
}

QCoro::Task<Result<int>> CachedMeetingMinutesDao::deleteById(QString companyId, QString minuteId)
{
    return executeChange(
        m_db, u"DELETE FROM cached_meeting_minutes WHERE minute_id = ? AND company_id = ?;"_s,
        {std::move(minuteId), std::move(companyId)});
}

QCoro::Task<Result<std::optional<CachedMeetingMinuteRow>>>
CachedMeetingMinutesDao::newestRow(QString companyId)
{
    return selectFirst<CachedMeetingMinuteRow>(
        m_db, kCachedMeetingMinuteSelect + u"ORDER BY updated_at DESC, minute_id DESC LIMIT 1;"_s,
        {std::move(companyId)}, readCachedMeetingMinute);
}

QCoro::Task<Result<std::vector<CachedMeetingMinuteRow>>>
CachedMeetingMinutesDao::minutes(QString companyId)
{
    return selectRows<CachedMeetingMinuteRow>(
        m_db,
        kCachedMeetingMinuteSelect +
            u"ORDER BY meeting_at DESC, minute_id DESC LIMIT %1;"_s.arg(kListPageSize),
        {std::move(companyId)}, readCachedMeetingMinute);
}

QCoro::Task<Result<std::vector<CachedMeetingMinuteRow>>>
CachedMeetingMinutesDao::minutesMetBetween(QString companyId, Instant start, Instant end)
{
    return selectRows<CachedMeetingMinuteRow>(
        m_db,
        kCachedMeetingMinuteSelect +
            u"AND meeting_at >= ? AND meeting_at < ? ORDER BY meeting_at ASC, minute_id ASC;"_s,
        {std::move(companyId), start.secs(), end.secs()}, readCachedMeetingMinute);
}

QCoro::Task<Result<int>> CachedMeetingMinutesDao::deleteAll()
{
    return executeChange(m_db, u"DELETE FROM cached_meeting_minutes;"_s, {});
}

} // namespace tavrin
