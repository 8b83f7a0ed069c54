/*
 * Checks the debouncer and request tokens, then the text codes of the calendar enumerations. The
 * debouncer tests never sleep: they share a fake clock with the object under test, and timers fire
 * only when the test advances it, which makes checks exact to the millisecond. The calendar part
 * checks how codes from the API become values, including what unknown or absent codes turn into,
 * and how values become codes and labels.
 */
#include "utils/calendar/calendar_event_status.h"
#include "utils/calendar/calendar_view_mode.h"
#include "utils/calendar/event_rsvp_response.h"
#include "utils/calendar/event_type.h"
#include "utils/calendar/repeat_type.h"
#include "utils/calendar/week_day.h"
#include "utils/timing/debouncer.h"
#include "utils/timing/request_sequence.h"

#include "core/time/fake_clock.h"
#include "utils/utils_test_printers.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

TEST(Debouncer, RunsOnlyTheLastActionDelayAfterTheLastCall)
{
    FakeClock clock;
    const Instant start = clock.now();
    Debouncer debouncer(400ms, clock);
    QList<int> ran;
    std::optional<std::chrono::microseconds> ranAt;
    const auto action = [&](int id) {
        // The id is copied because the parameter is gone by the time the action runs. The rest is
        // captured by reference, since it must reach the test's own variables.
        return [&, id] {
            ran.append(id);
            ranAt = clock.now() - start;
        };
    };

    // Each call replaces the waiting action and restarts the delay. The calls come at 0, 100 and
    // 300 ms, so the due time moves from 400 to 500 to 700 ms; at 699 ms nothing may have run.
    debouncer.run(action(1));
    clock.advance(100ms);
    debouncer.run(action(2));
    clock.advance(200ms);
    debouncer.run(action(3));
    clock.advance(399ms);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(debouncer.isPending());
    clock.advance(1ms);
    EXPECT_EQ(ran, QList<int>{3});
    EXPECT_EQ(ranAt, std::chrono::microseconds(700ms));
    EXPECT_FALSE(debouncer.isPending());
    // A long further advance shows that the replaced actions 1 and 2 were dropped, not merely
    // postponed.
    clock.advance(10s);
    EXPECT_EQ(ran, QList<int>{3});
}

TEST(Debouncer, CancelAndDestructionDropThePendingAction)
{
    FakeClock clock;
    int runs = 0;
    Debouncer debouncer(300ms, clock);
    debouncer.run([&] { ++runs; });
    debouncer.cancel();
    clock.advance(1s);
    EXPECT_EQ(runs, 0);
    {
        // Leaving the block destroys the debouncer while its action is still waiting. The action
        // must go with it, or it would run after its owner is gone.
        Debouncer shortLived(300ms, clock);
        shortLived.run([&] { ++runs; });
    }
    clock.advance(1s);
    EXPECT_EQ(runs, 0);
    // The counter alone would miss a timer that still fires but does nothing; this shows that
    // cancelling and destruction also remove it from the clock.
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(Debouncer, ActionMayDebounceAgain)
{
    FakeClock clock;
    Debouncer debouncer(500ms, clock);
    int runs = 0;
    debouncer.run([&] {
        ++runs;
        // Called while the debouncer is still running its action. The new request must survive the
        // end of the first one, so the pending state has to be cleared before the action is
        // invoked, not after. The runs fall at 500 and 1000 ms.
        debouncer.run([&] { ++runs; });
    });
    clock.advance(500ms);
    EXPECT_EQ(runs, 1);
    clock.advance(500ms);
    EXPECT_EQ(runs, 2);
}

TEST(RequestSequence, OnlyTheLatestTokenIsCurrent)
{
    RequestSequence sequence;
    const quint64 first = sequence.start();
    EXPECT_EQ(first, 1u);
    EXPECT_TRUE(sequence.isCurrent(first));
    const quint64 second = sequence.start();
    // Starting a second request makes the first token stale, so a late answer to the first can be
    // recognised and ignored.
    EXPECT_FALSE(sequence.isCurrent(first));
    EXPECT_TRUE(sequence.isCurrent(second));
}

TEST(CalendarEnumerations, CodesAndParsing)
{
    EXPECT_EQ(eventTypeFromApiCode(u"appointment"), EventType::Appointment);
    EXPECT_EQ(eventTypeFromApiCode(u"event"), EventType::Event);
    // Matching is case-sensitive, and whatever is not recognised, empty or absent becomes a
    // meeting instead of an error.
    EXPECT_EQ(eventTypeFromApiCode(u"Appointment"), EventType::Meeting);
    EXPECT_EQ(eventTypeFromApiCode(u""), EventType::Meeting);
    EXPECT_EQ(eventTypeFromApiCode(std::nullopt), EventType::Meeting);
    EXPECT_EQ(toString(EventType::Meeting), u"EventType.meeting"_s);

    // "maybe" is accepted on input, but the value is written back as "tentative", so the text does
    // not survive a round trip. Unlike event types, an unknown response gives no value rather than
    // a default.
    EXPECT_EQ(eventRsvpResponseFromApi(u"maybe"), EventRsvpResponse::Tentative);
    EXPECT_EQ(eventRsvpResponseFromApi(u"declined"), EventRsvpResponse::Declined);
    EXPECT_EQ(eventRsvpResponseFromApi(u"nope"), std::nullopt);
    EXPECT_EQ(eventRsvpResponseFromApi(std::nullopt), std::nullopt);
    EXPECT_EQ(apiCode(EventRsvpResponse::Tentative), u"tentative"_s);

    // Comparing the whole list checks the order as well as the codes: the week starts on Sunday.
    QStringList ruleCodes;
    for (const WeekDay day : allWeekDays())
        ruleCodes.append(ruleCode(day));
    EXPECT_EQ(ruleCodes,
              (QStringList{u"sun"_s, u"mon"_s, u"tue"_s, u"wed"_s, u"thu"_s, u"fri"_s, u"sat"_s}));
    EXPECT_EQ(label(WeekDay::Wednesday), u"Wednesday"_s);
    EXPECT_EQ(toString(WeekDay::Sunday), u"WeekDay.sunday"_s);

    QStringList repeatLabels;
    for (const RepeatType type : allRepeatTypes())
        repeatLabels.append(label(type));
    EXPECT_EQ(repeatLabels, (QStringList{u"Does Not Repeat"_s, u"Daily"_s, u"Weekly"_s,
                                         u"Monthly"_s, u"Yearly"_s, u"Custom Repeat"_s}));
    EXPECT_EQ(toString(RepeatType::CustomRepeat), u"RepeatType.customRepeat"_s);
    EXPECT_EQ(apiCode(CalendarEventStatus::Scheduled), u"scheduled"_s);
    EXPECT_EQ(toString(CalendarViewMode::Monthly), u"CalendarViewMode.monthly"_s);
}

} // namespace
} // namespace tavrin
