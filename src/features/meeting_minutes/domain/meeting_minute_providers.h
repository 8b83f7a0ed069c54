#pragma once

#include "core/state/future_provider.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "features/meeting_minutes/domain/meeting_minute_calendar.h"
#include "features/meeting_minutes/domain/meeting_minute_list_notifier.h"
#include "features/meeting_minutes/domain/meeting_minute_repository.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

/// Set by the composition: the service-backed repository with the device cache.
extern const Provider<std::shared_ptr<MeetingMinuteRepository>> meetingMinuteRepositoryProvider;
/// Asks the minute list's check coordinator for a check; nothing by default.
extern const Provider<std::function<void()>> meetingMinuteRequestCheckProvider;
/// The current company's id, empty without one; a change rebuilds the list.
extern const Provider<QString> meetingMinuteCompanyIdProvider;

/// Starts at today in the day view; dropped when nothing shows it.
extern const NotifierProvider<MeetingMinuteCalendarNotifier> meetingMinuteCalendarProvider;
/// Starts empty; dropped with the list and its sheet.
extern const NotifierProvider<MeetingMinuteFilterNotifier> meetingMinuteFilterProvider;

/// One company-wide AI keyword, shown to users as a "Project Name".
struct MeetingMinuteProjectKeyword {
    QString id;
    QString name;

    bool operator==(const MeetingMinuteProjectKeyword &) const = default;
};

/// The company's AI keywords in the service's order, for the filter's
/// "Project Name". The keyword area sets it; without it the list is empty
/// and the filter offers only "All".
extern const FutureProvider<QList<MeetingMinuteProjectKeyword>> meetingMinuteProjectOptionsProvider;

/// The selected day's minutes under the applied filter; rebuilt for another
/// company, day, filter or repository.
extern const NotifierProvider<MeetingMinuteListNotifier> meetingMinuteListProvider;
/// The picked minute's id; none at first.
extern const StateProvider<std::optional<QString>> meetingMinuteSelectedIdProvider;
/// The picked minute when the list holds it, else the list's first; none for an empty list.
[[nodiscard]] std::optional<MeetingMinute> selectedMeetingMinute(const MeetingMinuteListState &list,
                                                                 const std::optional<QString> &id);

} // namespace tavrin
