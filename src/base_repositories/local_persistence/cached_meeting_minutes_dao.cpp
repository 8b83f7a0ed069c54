#include "base_repositories/local_persistence/cached_meeting_minutes_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin {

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

QCoro::Task<Result<int>> CachedMeetingMinutesDao::deleteAll()
{
    return executeChange(m_db, u"DELETE FROM cached_meeting_minutes;"_s, {});
}

} // namespace tavrin
