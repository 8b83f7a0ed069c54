#pragma once

#include "core/state/future_provider.h"
#include "core/state/provider.h"
#include "features/meeting_minutes/domain/meeting_minute_calendar.h"
#include "features/meeting_minutes/domain/meeting_minute_repository.h"

#include <QList>
#include <QMap>

namespace tavrin {

/// Every page a range load reads at most: 1,500 minutes of full pages.
inline constexpr int kMeetingMinuteRangePageCap = 50;

/// Every minute met in the range, page after page until the service says
/// there is no more, an empty page, or the cap. A minute that moved across
/// a page boundary while the pages loaded is kept once, its later copy
/// winning. A failed page fails the whole load with its text.
[[nodiscard]] QCoro::Task<Result<QList<MeetingMinute>>>
loadMeetingMinuteRange(std::shared_ptr<MeetingMinuteRepository> repository,
                       MeetingMinuteRange range);

/// A range's minutes, earliest first; the views' retry invalidates it.
extern const FutureProvider<QList<MeetingMinute>>::family<MeetingMinuteRange>
    meetingMinuteRangeProvider;

} // namespace tavrin
