/*
 * Checks, mostly through tables of cases, when one time-and-id pair counts as newer than a stored
 * one, which floor a gate gets, and how an instant is written as text. Each table row holds the
 * inputs and the wanted answer, and one parameterised test runs per row, so a new rule can be
 * added as a new row. Text without a time zone depends on the process's TZ variable, so those rows
 * run under a guard that sets it and puts it back afterwards.
 */
#include "core/sync/delta_cursor.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Times are compared as instants first, and the ids decide only on a tie. The order is strict: an
// equal pair gives false.
struct NewerCase {
    const char *name;
    QString candidateId;
    QString candidateTime;
    QString storedId;
    QString storedTime;
    bool newer;
};

class DeltaCursorIsNewer : public ::testing::TestWithParam<NewerCase> {};

TEST_P(DeltaCursorIsNewer, FollowsTheCursorRules)
{
    const NewerCase &row = GetParam();
    EXPECT_EQ(
        DeltaCursor::isNewer(row.candidateId, row.candidateTime, row.storedId, row.storedTime),
        row.newer);
}

// Ids made of digits compare as numbers, even beyond 64 bits: 10 is after 9, and 010 equals 10.
// Once either id holds another character, both compare by code unit, so 9 comes after 10a because
// '9' is above '1'. Unreadable times are not treated alike: a bad stored time lets a readable
// candidate through, while a bad candidate is refused whatever is stored.
INSTANTIATE_TEST_SUITE_P(
    Rules, DeltaCursorIsNewer,
    ::testing::Values(
        NewerCase{"later_time", u"1"_s, u"2024-05-01T10:00:01Z"_s, u"9"_s,
                  u"2024-05-01T10:00:00Z"_s, true},
        NewerCase{"earlier_time", u"9"_s, u"2024-05-01T09:59:59Z"_s, u"1"_s,
                  u"2024-05-01T10:00:00Z"_s, false},
        NewerCase{"one_microsecond_later", u"1"_s, u"2024-05-01T10:00:00.000001Z"_s, u"1"_s,
                  u"2024-05-01T10:00:00Z"_s, true},
        NewerCase{"same_instant_other_zone_later_id", u"6"_s, u"2024-05-01T16:30:00+06:30"_s,
                  u"5"_s, u"2024-05-01T10:00:00Z"_s, true},
        NewerCase{"same_instant_fraction_written_later_id", u"6"_s, u"2024-05-01T10:00:00.000Z"_s,
                  u"5"_s, u"2024-05-01T10:00:00Z"_s, true},
        NewerCase{"same_instant_earlier_id", u"4"_s, u"2024-05-01T10:00:00Z"_s, u"5"_s,
                  u"2024-05-01T10:00:00.000000Z"_s, false},
        NewerCase{"same_instant_same_id", u"5"_s, u"2024-05-01T10:00:00Z"_s, u"5"_s,
                  u"2024-05-01T10:00:00Z"_s, false},
        NewerCase{"numeric_ids_ten_after_nine", u"10"_s, u"2024-05-01T10:00:00Z"_s, u"9"_s,
                  u"2024-05-01T10:00:00Z"_s, true},
        NewerCase{"numeric_ids_nine_not_after_ten", u"9"_s, u"2024-05-01T10:00:00Z"_s, u"10"_s,
                  u"2024-05-01T10:00:00Z"_s, false},
        NewerCase{"numeric_ids_longer_than_64_bits", u"100000000000000000000"_s,
                  u"2024-05-01T10:00:00Z"_s, u"99999999999999999999"_s, u"2024-05-01T10:00:00Z"_s,
                  true},
        NewerCase{"numeric_ids_leading_zero_equal", u"010"_s, u"2024-05-01T10:00:00Z"_s, u"10"_s,
                  u"2024-05-01T10:00:00Z"_s, false},
        NewerCase{"text_ids_code_unit_order", u"b"_s, u"2024-05-01T10:00:00Z"_s, u"a9"_s,
                  u"2024-05-01T10:00:00Z"_s, true},
        NewerCase{"mixed_ids_code_unit_order", u"9"_s, u"2024-05-01T10:00:00Z"_s, u"10a"_s,
                  u"2024-05-01T10:00:00Z"_s, true},
        NewerCase{"unparsable_stored_accepts", u"1"_s, u"2024-05-01T10:00:00Z"_s, u"9"_s,
                  u"never"_s, true},
        NewerCase{"empty_stored_accepts", u"1"_s, u"2024-05-01T10:00:00Z"_s, u"9"_s, QString(),
                  true},
        NewerCase{"unparsable_candidate_refused", u"9"_s, u"soon"_s, u"1"_s,
                  u"2024-05-01T10:00:00Z"_s, false},
        NewerCase{"both_unparsable_refused", u"9"_s, u"soon"_s, u"1"_s, u"never"_s, false}),
    test::CaseName{});

// Sets the process's time zone for one test, as the TZ variable of a user would.
class ScopedTimeZone final {
public:
    // The initialisers must save the old value before the body overwrites it.
    explicit ScopedTimeZone(const char *zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // Makes the C library read TZ again; changing the variable alone need not reach its local
        // time conversions.
        tzset();
    }
    ~ScopedTimeZone()
    {
        // qgetenv gives an empty array both for an unset variable and for an empty one, so m_had
        // is needed to tell whether to restore or remove it.
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    // A copy would restore TZ a second time, possibly while another zone is meant to be in force.
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

struct LocalTimeCase {
    const char *name;
    const char *zone;
    QString candidateId;
    QString candidateWallTime; // no zone: the device's local time
    QString storedId;
    QString storedTime;
    bool newer;
};

class DeltaCursorIsNewerLocal : public ::testing::TestWithParam<LocalTimeCase> {};

// Every row gives the other answer if the wall time were read as UTC.
TEST_P(DeltaCursorIsNewerLocal, TimeWithoutZoneIsLocalTime)
{
    const LocalTimeCase &row = GetParam();
    // Must be a named object that outlives the comparison below; a temporary would put the old
    // zone back before isNewer runs.
    const ScopedTimeZone zone(row.zone);
    EXPECT_EQ(
        DeltaCursor::isNewer(row.candidateId, row.candidateWallTime, row.storedId, row.storedTime),
        row.newer);
}

// In the first row 16:30 in Yangon is 10:00 UTC, a tie with equal ids, so not newer. In the
// second, 10:00 there is 03:30 UTC, before 05:00. In New York, 06:00 is 10:00 UTC, so id 6 beats
// 5, and 10:00 is 14:00 UTC, after 12:00.
INSTANTIATE_TEST_SUITE_P(
    EastAndWestOfUtc, DeltaCursorIsNewerLocal,
    ::testing::Values(
        // Yangon is 6 h 30 min ahead of UTC.
        LocalTimeCase{"east_same_instant_same_id", "Asia/Yangon", u"5"_s, u"2024-05-01T16:30:00"_s,
                      u"5"_s, u"2024-05-01T10:00:00Z"_s, false},
        LocalTimeCase{"east_wall_clock_ahead_is_earlier", "Asia/Yangon", u"9"_s,
                      u"2024-05-01T10:00:00"_s, u"1"_s, u"2024-05-01T05:00:00Z"_s, false},
        // New York is 4 h behind UTC in May.
        LocalTimeCase{"west_same_instant_later_id", "America/New_York", u"6"_s,
                      u"2024-05-01T06:00:00"_s, u"5"_s, u"2024-05-01T10:00:00Z"_s, true},
        LocalTimeCase{"west_wall_clock_behind_is_later", "America/New_York", u"1"_s,
                      u"2024-05-01T10:00:00"_s, u"9"_s, u"2024-05-01T12:00:00Z"_s, true}),
    test::CaseName{});

// `expected` is empty when no floor is to be set. `latest` decides whether there is one, while
// `latestText` affects just how its time is written.
struct FloorCase {
    const char *name;
    QString current;
    std::optional<Instant> latest;
    std::optional<QString> latestText;
    std::optional<SyncCursor> expected;
};

class DeltaCursorGateFloor : public ::testing::TestWithParam<FloorCase> {};

TEST_P(DeltaCursorGateFloor, GivesTheFloor)
{
    const FloorCase &row = GetParam();
    // The id is the same for all rows and must come back unchanged in each floor.
    EXPECT_EQ(DeltaCursor::gateFloor(row.current, u"42"_s, row.latest, row.latestText),
              row.expected);
}

// A floor needs a readable current cursor and a change strictly later than it. The service's own
// text is then kept as it came, even with a space for the T; without it, or with an empty one, the
// instant is written in UTC. That form has three fraction digits for whole milliseconds and six
// otherwise: 5.5 s gives 05.500, but 5.000123 s gives 05.000123.
INSTANTIATE_TEST_SUITE_P(
    Rules, DeltaCursorGateFloor,
    ::testing::Values(
        FloorCase{"later_change_uses_service_text", u"2024-05-01T10:00:00Z"_s,
                  Instant::parse(u"2024-05-01T10:00:05.5Z"), u"2024-05-01 10:00:05.5"_s,
                  SyncCursor{u"2024-05-01 10:00:05.5"_s, u"42"_s}},
        FloorCase{"later_change_without_text_millis", u"2024-05-01T10:00:00Z"_s,
                  Instant::parse(u"2024-05-01T16:30:05.5+06:30"), std::nullopt,
                  SyncCursor{u"2024-05-01T10:00:05.500Z"_s, u"42"_s}},
        FloorCase{"later_change_without_text_micros", u"2024-05-01T10:00:00Z"_s,
                  Instant::parse(u"2024-05-01T10:00:05.000123Z"), std::nullopt,
                  SyncCursor{u"2024-05-01T10:00:05.000123Z"_s, u"42"_s}},
        FloorCase{"whole_second_gets_three_digits", u"2024-05-01T10:00:00Z"_s,
                  Instant::parse(u"2024-05-01T10:00:07Z"), QString(),
                  SyncCursor{u"2024-05-01T10:00:07.000Z"_s, u"42"_s}},
        FloorCase{"equal_change_none", u"2024-05-01T10:00:00Z"_s,
                  Instant::parse(u"2024-05-01T10:00:00.000Z"), u"2024-05-01T10:00:00.000Z"_s,
                  std::nullopt},
        FloorCase{"earlier_change_none", u"2024-05-01T10:00:00Z"_s,
                  Instant::parse(u"2024-05-01T09:00:00Z"), std::nullopt, std::nullopt},
        FloorCase{"no_change_time_none", u"2024-05-01T10:00:00Z"_s, std::nullopt,
                  u"2024-05-02T00:00:00Z"_s, std::nullopt},
        FloorCase{"unparsable_cursor_none", u"garbage"_s, Instant::parse(u"2024-05-01T10:00:00Z"),
                  std::nullopt, std::nullopt}),
    test::CaseName{});

TEST(DeltaCursorFormat, BeforeTheEpochKeepsThePositiveFraction)
{
    // -1.5 s must split into second -2 plus 0.5 s, which reads 23:59:58.500. Dividing toward zero
    // would give second -1 and a negative fraction.
    EXPECT_EQ(DeltaCursor::formatUtc(Instant::fromMicros(-1'500'000)),
              u"1969-12-31T23:59:58.500Z"_s);
}

} // namespace
} // namespace tavrin
