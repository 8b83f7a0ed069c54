/*
 * Checks the rows and pills that stand between chat bubbles: day labels, system events, clock
 * times, the typing row and the joined-members card. Most tests call pure functions that turn a
 * message, a time or a list into a label, style or index, and compare the result with a table. The
 * zone and the language are passed in explicitly, so the machine's own settings do not decide the
 * outcome. The painter is used just for row heights, where zero means that nothing is shown.
 */
#include "features/chat/presentation/message_view/message_marker_painter.h"

#include "l10n/app_localizations.h"
#include "support/case_name.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QTimeZone kBerlin("Europe/Berlin");

// Turns a wall-clock time in Berlin into an instant. The zone applies the offset for that date, so
// the same hour in March and in July can lie at different distances from UTC.
Instant berlin(int y, int mo, int d, int h, int mi)
{
    return Instant::fromMillis(
        QDateTime(QDate(y, mo, d), QTime(h, mi), kBerlin).toMSecsSinceEpoch());
}

const AppLocalizations &en()
{
    return AppLocalizations::forLanguageCode(u"en");
}

struct DayCase {
    const char *name;
    Instant day;
    Instant now;
    const char *expected;
};

class DayPill : public ::testing::TestWithParam<DayCase> {};

// Days must be compared by calendar date, not by subtracting 24 hours. Midnight on 30 March minus
// 24 hours is 23:00 on the 28th, so 23:59 that evening would wrongly count as yesterday. In autumn
// the same sum lands at 01:00 on 25 October and would miss 00:15 that day.
TEST_P(DayPill, NamesTodayYesterdayOrTheDate)
{
    // Without zone data the Berlin times in the table mean nothing, so the test stops here instead
    // of reporting wrong labels.
    ASSERT_TRUE(kBerlin.isValid());
    EXPECT_EQ(dayPillLabel(GetParam().day, GetParam().now, kBerlin, en()),
              QString::fromUtf8(GetParam().expected));
}

// 2026 changes: 29 March (23-hour day) and 25 October (25-hour day).
INSTANTIATE_TEST_SUITE_P(
    Berlin, DayPill,
    ::testing::Values(DayCase{"today", berlin(2026, 3, 30, 0, 5), berlin(2026, 3, 30, 10, 0),
                              "Today"},
                      DayCase{"after_spring_change_early", berlin(2026, 3, 29, 0, 15),
                              berlin(2026, 3, 30, 10, 0), "Yesterday"},
                      DayCase{"after_spring_change_late", berlin(2026, 3, 29, 23, 30),
                              berlin(2026, 3, 30, 0, 30), "Yesterday"},
                      DayCase{"before_spring_change", berlin(2026, 3, 28, 23, 59),
                              berlin(2026, 3, 30, 10, 0), "Mar 28, 2026"},
                      DayCase{"after_autumn_change_early", berlin(2026, 10, 25, 0, 15),
                              berlin(2026, 10, 26, 9, 0), "Yesterday"},
                      DayCase{"after_autumn_change_late", berlin(2026, 10, 25, 23, 45),
                              berlin(2026, 10, 26, 9, 0), "Yesterday"},
                      DayCase{"two_days_back", berlin(2026, 10, 24, 12, 0),
                              berlin(2026, 10, 26, 9, 0), "Oct 24, 2026"},
                      DayCase{"ordinary_yesterday", berlin(2026, 7, 1, 0, 15),
                              berlin(2026, 7, 2, 8, 0), "Yesterday"}),
    test::CaseName{});

// The type is optional because a message without one is judged by its text alone. The sender can
// be left out, since just the invite text test needs it.
ChatMessage systemMessage(std::optional<QString> type, QString text, QString sender = {})
{
    ChatMessage m;
    m.id = QStringLiteral("s1");
    m.messageType = MessageType::System;
    m.systemMessageType = std::move(type);
    m.message = std::move(text);
    m.senderId = std::move(sender);
    return m;
}

struct SystemCase {
    const char *name;
    std::optional<QString> type;
    QString text;
    SystemEventStyle style;
    bool groups;
};

class SystemEvents : public ::testing::TestWithParam<SystemCase> {};

// Style and grouping use the type differently. An unknown type falls back to the text for its
// style, so member_accepted still looks like a join, but it never groups. The text decides
// grouping only if there is no type at all, and it ignores case, as "Accepted" shows. An external
// join has the join style without grouping.
TEST_P(SystemEvents, StyleAndGroupingFollowTheTypeThenTheText)
{
    const ChatMessage m = systemMessage(GetParam().type, GetParam().text);
    EXPECT_EQ(systemEventStyle(m), GetParam().style);
    EXPECT_EQ(isInviteOrJoinEvent(m), GetParam().groups);
}

INSTANTIATE_TEST_SUITE_P(
    Types, SystemEvents,
    ::testing::Values(
        SystemCase{"invited", u"member_invited"_s, u"Ann invited Mya to the group"_s,
                   SystemEventStyle::Invite, true},
        SystemCase{"joined", u"member_joined"_s, u"Ann joined the group"_s, SystemEventStyle::Join,
                   true},
        SystemCase{"created", u"conversation_created"_s, u"Ann created the conversation"_s,
                   SystemEventStyle::Created, false},
        SystemCase{"external_joins_but_does_not_group", u"external_user_joined"_s,
                   u"Ann joined the conversation from an external source"_s, SystemEventStyle::Join,
                   false},
        SystemCase{"unknown_type_generic", u"member_removed"_s, u"member removed"_s,
                   SystemEventStyle::Generic, false},
        SystemCase{"unknown_type_accepted", u"member_accepted"_s, u"member accepted"_s,
                   SystemEventStyle::Join, false},
        SystemCase{"no_type_by_text", std::nullopt, u"Ben Accepted the invitation"_s,
                   SystemEventStyle::Join, true},
        SystemCase{"empty_type_is_present", u""_s, u"Ben joined"_s, SystemEventStyle::Join, false}),
    test::CaseName{});

// The wording depends on whether the viewer is the sender, u1. Then the sentence is rebuilt from
// the target's name, with "a member" if the name is empty or the target is missing. Other viewers
// get the stored message unchanged.
TEST(SystemEventText, TheInviterReadsYouOthersReadTheMessage)
{
    ChatMessage m = systemMessage(u"member_invited"_s, u"Ann invited Mya to the group"_s, u"u1"_s);
    m.systemTarget = SystemMessageTarget{u"u9"_s, u"Mya"_s, std::nullopt};
    EXPECT_EQ(systemEventText(m, u"u1"_s, en()), u"You invited Mya to the group"_s);
    EXPECT_EQ(systemEventText(m, u"u2"_s, en()), u"Ann invited Mya to the group"_s);
    m.systemTarget->name.clear();
    EXPECT_EQ(systemEventText(m, u"u1"_s, en()), u"You invited a member to the group"_s);
    m.systemTarget.reset();
    EXPECT_EQ(systemEventText(m, u"u1"_s, en()), u"You invited a member to the group"_s);
}

// Covers both places where a 12-hour clock goes wrong: 0:30 must read 12:30 AM and noon 12:00 PM,
// never hour 0.
TEST(MarkerClock, TwelveHourClockWithoutLeadingZero)
{
    EXPECT_EQ(markerClockTime(berlin(2026, 5, 4, 9, 5), kBerlin), u"9:05 AM"_s);
    EXPECT_EQ(markerClockTime(berlin(2026, 5, 4, 0, 30), kBerlin), u"12:30 AM"_s);
    EXPECT_EQ(markerClockTime(berlin(2026, 5, 4, 12, 0), kBerlin), u"12:00 PM"_s);
    EXPECT_EQ(markerClockTime(berlin(2026, 5, 4, 23, 59), kBerlin), u"11:59 PM"_s);
}

TEST(TypingRow, SummaryNamesTwoAndCountsTheRest)
{
    // Builds the first n typers from six fixed names, so n must not exceed 6.
    const auto typers = [](int n) {
        QList<TypingUser> list;
        const QStringList names{u"Ann"_s, u"Ben"_s, u"Cy"_s, u"Di"_s, u"Ed"_s, u"Flo"_s};
        for (int i = 0; i < n; ++i)
            list.append({QString::number(i), names[i], QString()});
        return list;
    };
    EXPECT_EQ(typingSummary(typers(2), en()), u"Ann, Ben are typing"_s);
    // Two names are spelled out and the number is what remains: 3 - 2 = 1 here, and 6 - 2 = 4 in
    // the last case.
    EXPECT_EQ(typingSummary(typers(3), en()), u"Ann, Ben +1 are typing"_s);
    EXPECT_EQ(typingSummary(typers(5), en()), u"Ann, Ben +3 are typing"_s);
    EXPECT_EQ(typingSummary(typers(6), en()), u"Ann, Ben +4 are typing"_s);

    BubbleLayoutContext context;
    context.texts = &en();
    EXPECT_EQ(MessageMarkerPainter::measureTyping({}, context, 400).height(), 0);
    EXPECT_GT(MessageMarkerPainter::measureTyping(typers(1), context, 400).height(), 0);
}

TEST(TypingRow, DotsLightOneTwoThreeOverTheLoop)
{
    // A third of the loop each: one dot, two, then three until the loop ends.
    const double third = 1.0 / 3.0;
    // Each boundary is tried exactly and just below it. A third belongs to the next step, so it
    // lights two dots, and the end of the loop at 1.0 stays at three instead of going on to a
    // fourth.
    const std::pair<double, int> rows[] = {
        {0.0, 1},       {third - 1e-6, 1}, {third, 2}, {2 * third - 1e-6, 2},
        {2 * third, 3}, {1.0 - 1e-6, 3},   {1.0, 3}};
    for (const auto &[progress, lit] : rows) {
        EXPECT_EQ(typingDotsLit(progress), lit) << progress;
    }
}

// Each position holds an index and the item's start and end as fractions of the view, where 0 to 1
// is visible. The second argument limits the indexes: 7 is ignored with 5 and accepted with 8.
// Item 3 ends at -0.2 and is out of view, so 2 wins.
TEST(FloatingPill, TopVisibleIndexIsTheHighestPartlyVisibleItem)
{
    const QList<ListItemPosition> positions{
        {0, 0.8, 1.1}, {1, 0.4, 0.8}, {2, -0.2, 0.4}, {3, -0.6, -0.2}, {7, 0.1, 0.2}};
    EXPECT_EQ(topVisibleIndex(positions, 5), 2);
    EXPECT_EQ(topVisibleIndex(positions, 8), 7);
    // Touching an edge is not enough: one item starts exactly at 1.0 and the other ends exactly at
    // 0.0, so neither is visible.
    EXPECT_EQ(topVisibleIndex({{0, 1.0, 1.3}, {1, -0.5, 0.0}}, 5), std::nullopt);
    EXPECT_EQ(topVisibleIndex({}, 5), std::nullopt);
}

TEST(GroupJoinedCard, EmptyShowsNothingAndARunStacksItsLines)
{
    BubbleLayoutContext context;
    context.texts = &en();
    context.zone = kBerlin;
    EXPECT_EQ(MessageMarkerPainter::measureGroupJoined({}, context, 500).height(), 0);
    ChatMessage a = systemMessage(u"member_joined"_s, u"Ann joined the group"_s);
    ChatMessage b = systemMessage(u"member_joined"_s, u"Ben joined the group"_s);
    const int one = MessageMarkerPainter::measureSystemEvent(a, context, 500).height();
    // The card must be taller than two separate event lines, so it has to stack both and add some
    // space of its own.
    EXPECT_GT(MessageMarkerPainter::measureGroupJoined({a, b}, context, 500).height(), 2 * one);
}

} // namespace
} // namespace tavrin
