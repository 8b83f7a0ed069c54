/*
 * Holds the calendar's selected day, browsed month and view, holds the filter's draft and applied
 * copies, and sorts minutes into local days. Setters copy the current state, change the copy and
 * publish it whole through setState. Stepping goes through selectDate, so it moves the browsed
 * month along with the day, while browsing months leaves the selection alone. Filter edits stay in
 * the draft until apply copies them across.
 */
#include "features/meeting_minutes/domain/meeting_minute_calendar.h"

#include <QDateTime>
#include <QHashFunctions>

namespace tavrin {

// Mixes in the same two days that operator== compares, so equal ranges get equal hashes.
size_t qHash(const MeetingMinuteRange &range, size_t seed) noexcept
{
    return qHashMulti(seed, range.start.toJulianDay(), range.end.toJulianDay());
}

QDate MeetingMinuteCalendarState::weekStart() const
{
    // Qt numbers Monday 1 to Sunday 7, so a Wednesday goes back 2 days and a Sunday goes back 6,
    // not forward 1.
    return selectedDate.addDays(1 - selectedDate.dayOfWeek());
}

MeetingMinuteRange MeetingMinuteCalendarState::visibleRange() const
{
    switch (view) {
    case MeetingMinuteCalendarView::day: return {selectedDate, selectedDate};
    case MeetingMinuteCalendarView::week: return {weekStart(), weekStart().addDays(6)};
    case MeetingMinuteCalendarView::month: {
        const QDate first(selectedDate.year(), selectedDate.month(), 1);
        // Stepping back from the next month's first day finds the month's length: 1 March 2024
        // less a day is 29 February.
        return {first, first.addMonths(1).addDays(-1)};
    }
    }
    return {selectedDate, selectedDate};
}

MeetingMinuteCalendarNotifier::MeetingMinuteCalendarNotifier(QDate today)
    : StateNotifier(MeetingMinuteCalendarState{today, QDate(today.year(), today.month(), 1),
                                               MeetingMinuteCalendarView::day})
{
}

void MeetingMinuteCalendarNotifier::selectDate(QDate date)
{
    // An invalid date leaves the state untouched, which also covers a step that yields one.
    if (!date.isValid())
        return;
    MeetingMinuteCalendarState next = state();
    next.selectedDate = date;
    next.visibleMonth = QDate(date.year(), date.month(), 1);
    setState(next);
}

void MeetingMinuteCalendarNotifier::setView(MeetingMinuteCalendarView view)
{
    MeetingMinuteCalendarState next = state();
    next.view = view;
    setState(next);
}

void MeetingMinuteCalendarNotifier::showNextMonth()
{
    MeetingMinuteCalendarState next = state();
    // Starting from a first of the month, addMonths has no day to shorten. The selected day, and
    // so visibleRange, stays put.
    next.visibleMonth = next.visibleMonth.addMonths(1);
    setState(next);
}

void MeetingMinuteCalendarNotifier::showPreviousMonth()
{
    MeetingMinuteCalendarState next = state();
    next.visibleMonth = next.visibleMonth.addMonths(-1);
    setState(next);
}

void MeetingMinuteCalendarNotifier::step(int direction)
{
    const QDate day = state().selectedDate;
    switch (state().view) {
    case MeetingMinuteCalendarView::day: selectDate(day.addDays(direction)); break;
    case MeetingMinuteCalendarView::week: selectDate(day.addDays(7 * direction)); break;
    // addMonths shortens a day the target month lacks: 31 January steps to 28 or 29 February, and
    // stepping back does not return to the 31st.
    case MeetingMinuteCalendarView::month: selectDate(day.addMonths(direction)); break;
    }
}

QDate meetingMinuteLocalDay(Instant instant, const QTimeZone &zone)
{
    // The zone is applied before the date is taken: 23:30 UTC falls on the next day at UTC+9.
    return instant.toDateTime().toTimeZone(zone).date();
}

QMap<QDate, QList<MeetingMinute>> groupMeetingMinutesByDay(const QList<MeetingMinute> &minutes,
                                                           const QTimeZone &zone)
{
    QMap<QDate, QList<MeetingMinute>> days;
    for (const MeetingMinute &minute : minutes) {
        // The map creates a day's list on first use, so a day without minutes has no key at all.
        if (minute.hasKnownTime())
            days[meetingMinuteLocalDay(minute.meetingAt, zone)].append(minute);
    }
    return days;
}

MeetingMinuteFilterNotifier::MeetingMinuteFilterNotifier()
    : StateNotifier(MeetingMinuteFilterState{})
{
}

void MeetingMinuteFilterNotifier::setDraftSearch(const QString &text)
{
    MeetingMinuteFilterState next = state();
    // Blank text becomes no value, so a cleared field compares equal to one never filled in.
    next.draft.search = text.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(text);
    setState(std::move(next));
}

void MeetingMinuteFilterNotifier::setDraftKeywordId(std::optional<QString> id)
{
    MeetingMinuteFilterState next = state();
    next.draft.keywordId = id && !id->isEmpty() ? id : std::nullopt;
    setState(std::move(next));
}

void MeetingMinuteFilterNotifier::setDraftParticipantUserIds(QStringList ids)
{
    MeetingMinuteFilterState next = state();
    next.draft.participantUserIds = std::move(ids);
    setState(std::move(next));
}

void MeetingMinuteFilterNotifier::beginEdit()
{
    MeetingMinuteFilterState next = state();
    next.draft = next.applied;
    setState(std::move(next));
}

void MeetingMinuteFilterNotifier::apply()
{
    MeetingMinuteFilterState next = state();
    next.applied = next.draft;
    setState(std::move(next));
}

void MeetingMinuteFilterNotifier::reset()
{
    // Clears the applied filter as well as the draft, so it takes effect without a call to apply.
    setState(MeetingMinuteFilterState{});
}

} // namespace tavrin
