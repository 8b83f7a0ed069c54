/*
 * Wires the minute feature together: repository, company, calendar and filter feed the provider
 * that builds the list. That provider watches just the selected day and the applied filter, and a
 * change in either builds a new list notifier that loads itself. Socket check answers are passed
 * on to the current notifier. The picked id is kept apart from the list and matched to a row by
 * selectedMeetingMinute.
 */
#include "features/meeting_minutes/domain/meeting_minute_providers.h"

#include "core/async/detached_task.h"
#include "core/socket/routing/check_result_providers.h"
#include "core/socket/routing/socket_session.h"
#include "core/state/required_override.h"
#include "core/time/clock.h"

#include <QDateTime>

namespace tavrin {

const Provider<std::shared_ptr<MeetingMinuteRepository>> meetingMinuteRepositoryProvider{
    mustBeOverridden<std::shared_ptr<MeetingMinuteRepository>>("meetingMinuteRepositoryProvider")};

// The default is an empty function, which must be tested before it is called.
const Provider<std::function<void()>> meetingMinuteRequestCheckProvider{
    [](Ref &) { return std::function<void()>(); }, {.name = "meetingMinuteRequestCheckProvider"}};

const Provider<QString> meetingMinuteCompanyIdProvider{
    [](Ref &ref) { return ref.watch(socketSessionProvider).companyId.value_or(QString()); },
    {.name = "meetingMinuteCompanyIdProvider"}};

const FutureProvider<QList<MeetingMinuteProjectKeyword>> meetingMinuteProjectOptionsProvider{
    [](Ref) -> QCoro::Task<Result<QList<MeetingMinuteProjectKeyword>>> {
        // Answers with an empty success, not a failure, so the filter has no error to show.
        co_return Result<QList<MeetingMinuteProjectKeyword>>::success({});
    },
    ProviderOptions{.autoDispose = true, .name = "meetingMinuteProjectOptionsProvider"}};

const NotifierProvider<MeetingMinuteCalendarNotifier> meetingMinuteCalendarProvider{
    [](Ref &ref) {
        // Today is read once, when the notifier is built; passing midnight does not move the
        // selection.
        return std::make_unique<MeetingMinuteCalendarNotifier>(
            meetingMinuteLocalDay(ref.clock().now()));
    },
    {.autoDispose = true, .name = "meetingMinuteCalendarProvider"}};

const NotifierProvider<MeetingMinuteFilterNotifier> meetingMinuteFilterProvider{
    [](Ref &) { return std::make_unique<MeetingMinuteFilterNotifier>(); },
    {.autoDispose = true, .name = "meetingMinuteFilterProvider"}};

namespace {

// Selecting just the day means that browsing months or switching the view does not rebuild the
// list.
QDate selectedDayOf(const MeetingMinuteCalendarState &state)
{
    return state.selectedDate;
}

// Leaves the draft out, so typing in the filter does not reload the list before apply.
MeetingMinuteQuery appliedOf(const MeetingMinuteFilterState &state)
{
    return state.applied;
}

} // namespace

const NotifierProvider<MeetingMinuteListNotifier> meetingMinuteListProvider{
    [](Ref &ref) {
        const QString companyId = ref.watch(meetingMinuteCompanyIdProvider);
        const QDate day = ref.watch(meetingMinuteCalendarProvider.select(&selectedDayOf));
        const MeetingMinuteQuery applied =
            ref.watch(meetingMinuteFilterProvider.select(&appliedOf));
        // The check callback is read, not watched, so replacing it does not discard the loaded
        // list.
        auto notifier = std::make_unique<MeetingMinuteListNotifier>(
            ref.watch(meetingMinuteRepositoryProvider), companyId, applied.withDateRange(day, day),
            ref.read(meetingMinuteRequestCheckProvider));
        // Returning the unique_ptr moves ownership but not the object, so this pointer stays
        // correct for the listener.
        MeetingMinuteListNotifier *list = notifier.get();
        ref.listen(meetingMinuteSocketCheckResultProvider,
                   [list](const std::optional<SocketCheckAnswer> &answer) {
                       if (answer)
                           startDetached(list->applySocketCheckResult(answer->result));
                   });
        // Started after the listener is in place, so an answer to the check that load may request
        // is not missed.
        startDetached(list->load());
        return notifier;
    },
    {.autoDispose = true, .name = "meetingMinuteListProvider"}};

const StateProvider<std::optional<QString>> meetingMinuteSelectedIdProvider{
    [](Ref &) { return std::optional<QString>(); },
    {.autoDispose = true, .name = "meetingMinuteSelectedIdProvider"}};

std::optional<MeetingMinute> selectedMeetingMinute(const MeetingMinuteListState &list,
                                                   const std::optional<QString> &id)
{
    if (list.minutes.isEmpty())
        return std::nullopt;
    // An id the list lacks, such as one picked on another day, falls through to the first row:
    // with a, b listed, c gives a.
    if (id) {
        for (const MeetingMinute &minute : list.minutes) {
            if (minute.id == *id)
                return minute;
        }
    }
    return list.minutes.first();
}

} // namespace tavrin
