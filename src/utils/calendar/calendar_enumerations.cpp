/*
 * Turns the calendar's enumerations into text and, for event types and invitation replies, back
 * again. The text takes separate forms: codes for the service, labels, and qualified names such as
 * "EventType.meeting". Reading a code walks the matching list and compares each entry's apiCode,
 * so a new value must be in both the list and the switch before it can be read back. A value
 * outside its enumeration falls through the switch to a fixed fallback.
 */
#include "utils/calendar/calendar_event_status.h"
#include "utils/calendar/calendar_view_mode.h"
#include "utils/calendar/event_rsvp_response.h"
#include "utils/calendar/event_type.h"
#include "utils/calendar/repeat_type.h"
#include "utils/calendar/week_day.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QString calendarValueName(QStringView enumeration, QStringView value)
{
    return enumeration.toString() + u'.' + value.toString();
}

} // namespace

QList<EventType> allEventTypes()
{
    // eventTypeFromApiCode searches this list, so a type left out here would be read back as
    // Meeting.
    return {EventType::Meeting, EventType::Event, EventType::Appointment};
}

QString apiCode(EventType type)
{
    // With no default label, compilers that check switches can warn when a new type has no case.
    // The return below serves values cast from outside the enumeration.
    switch (type) {
    case EventType::Meeting: return u"meeting"_s;
    case EventType::Event: return u"event"_s;
    case EventType::Appointment: return u"appointment"_s;
    }
    return u"meeting"_s;
}

QString toString(EventType type)
{
    return calendarValueName(u"EventType", apiCode(type));
}

EventType eventTypeFromApiCode(std::optional<QStringView> code)
{
    // An absent code skips the search, and an empty or unknown one goes through it without a
    // match; both end at Meeting. The comparison is case-sensitive, so "Event" does not match
    // "event".
    if (code) {
        for (const EventType type : allEventTypes()) {
            if (apiCode(type) == *code)
                return type;
        }
    }
    return EventType::Meeting;
}

QList<EventRsvpResponse> allEventRsvpResponses()
{
    return {EventRsvpResponse::Pending, EventRsvpResponse::Accepted, EventRsvpResponse::Declined,
            EventRsvpResponse::Tentative};
}

QString apiCode(EventRsvpResponse response)
{
    switch (response) {
    case EventRsvpResponse::Pending: return u"pending"_s;
    case EventRsvpResponse::Accepted: return u"accepted"_s;
    case EventRsvpResponse::Declined: return u"declined"_s;
    case EventRsvpResponse::Tentative: return u"tentative"_s;
    }
    return u"pending"_s;
}

QString toString(EventRsvpResponse response)
{
    return calendarValueName(u"EventRsvpResponse", apiCode(response));
}

std::optional<EventRsvpResponse> eventRsvpResponseFromApi(std::optional<QStringView> code)
{
    // No reply stays distinct from Pending, which needs the explicit code "pending".
    if (!code)
        return std::nullopt;
    // Older replies say "maybe" for a tentative answer.
    if (*code == u"maybe")
        return EventRsvpResponse::Tentative;
    // The alias has to be handled before this search, because no apiCode returns "maybe".
    for (const EventRsvpResponse response : allEventRsvpResponses()) {
        if (apiCode(response) == *code)
            return response;
    }
    return std::nullopt;
}

QList<RepeatType> allRepeatTypes()
{
    return {RepeatType::DoesNotRepeat, RepeatType::Daily,  RepeatType::Weekly,
            RepeatType::Monthly,       RepeatType::Yearly, RepeatType::CustomRepeat};
}

QString label(RepeatType type)
{
    switch (type) {
    case RepeatType::DoesNotRepeat: return u"Does Not Repeat"_s;
    case RepeatType::Daily: return u"Daily"_s;
    case RepeatType::Weekly: return u"Weekly"_s;
    case RepeatType::Monthly: return u"Monthly"_s;
    case RepeatType::Yearly: return u"Yearly"_s;
    case RepeatType::CustomRepeat: return u"Custom Repeat"_s;
    }
    return QString();
}

QString toString(RepeatType type)
{
    // Spelled out because lowering the label would not give these names: "Does Not Repeat" has
    // spaces, "doesNotRepeat" has inner capitals.
    switch (type) {
    case RepeatType::DoesNotRepeat: return u"RepeatType.doesNotRepeat"_s;
    case RepeatType::Daily: return u"RepeatType.daily"_s;
    case RepeatType::Weekly: return u"RepeatType.weekly"_s;
    case RepeatType::Monthly: return u"RepeatType.monthly"_s;
    case RepeatType::Yearly: return u"RepeatType.yearly"_s;
    case RepeatType::CustomRepeat: return u"RepeatType.customRepeat"_s;
    }
    return QString();
}

QList<WeekDay> allWeekDays()
{
    return {WeekDay::Sunday,   WeekDay::Monday, WeekDay::Tuesday, WeekDay::Wednesday,
            WeekDay::Thursday, WeekDay::Friday, WeekDay::Saturday};
}

QString label(WeekDay day)
{
    switch (day) {
    case WeekDay::Sunday: return u"Sunday"_s;
    case WeekDay::Monday: return u"Monday"_s;
    case WeekDay::Tuesday: return u"Tuesday"_s;
    case WeekDay::Wednesday: return u"Wednesday"_s;
    case WeekDay::Thursday: return u"Thursday"_s;
    case WeekDay::Friday: return u"Friday"_s;
    case WeekDay::Saturday: return u"Saturday"_s;
    }
    return QString();
}

QString ruleCode(WeekDay day)
{
    // Derived from the label: "Wednesday" is cut to "Wed", then lowered to "wed". Changing or
    // translating a label would therefore change the recurrence rule's code too.
    return label(day).left(3).toLower();
}

QString toString(WeekDay day)
{
    // Also built from the label, so Sunday gives "WeekDay.sunday".
    return calendarValueName(u"WeekDay", label(day).toLower());
}

QList<CalendarEventStatus> allCalendarEventStatuses()
{
    return {CalendarEventStatus::Scheduled};
}

QString apiCode(CalendarEventStatus status)
{
    switch (status) {
    case CalendarEventStatus::Scheduled: return u"scheduled"_s;
    }
    return u"scheduled"_s;
}

QString toString(CalendarEventStatus status)
{
    return calendarValueName(u"CalendarEventStatus", apiCode(status));
}

QList<CalendarViewMode> allCalendarViewModes()
{
    return {CalendarViewMode::Daily, CalendarViewMode::Weekly, CalendarViewMode::Monthly};
}

QString toString(CalendarViewMode mode)
{
    switch (mode) {
    case CalendarViewMode::Daily: return u"CalendarViewMode.daily"_s;
    case CalendarViewMode::Weekly: return u"CalendarViewMode.weekly"_s;
    case CalendarViewMode::Monthly: return u"CalendarViewMode.monthly"_s;
    }
    return QString();
}

} // namespace tavrin
