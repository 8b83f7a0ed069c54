/*
 * Exercises the report store on a real SQLite file: rebuilding whole events, suppressing repeats,
 * listing unsent events, pruning, and leaving nothing behind after a failed write. Tests act
 * through the service or the repository built on it, while a fake clock decides what time it is.
 * Many results are then checked with separate SQL run on the file, so that reading code under test
 * cannot hide a writing error. The fixture closes the database and checks its soundness after each
 * test, so a test can still fail once its body has passed.
 */
#include "error_reporter/database/report_database.h"
#include "error_reporter/store/report_service.h"

#include "core/time/fake_clock.h"
#include "report_test_support.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using test::runTask;
using test::sqliteTool;

class ReportStoreFixture : public ::testing::Test {
protected:
    ReportStoreFixture()
        : m_clock(Instant::fromMillis(1'750'000'000'000))
        , m_service(m_db.db(), m_clock)
        , m_repository(m_service)
    {
    }
    // `integrity_check` answers `ok` for a sound file, while `foreign_key_check` returns a row per
    // violation, so no output is the good result there.
    ~ReportStoreFixture() override
    {
        m_db.close();
        EXPECT_EQ(sqliteTool(m_db.file(), u"PRAGMA integrity_check;"_s), u"ok"_s);
        EXPECT_EQ(sqliteTool(m_db.file(), u"PRAGMA foreign_key_check;"_s), QString());
    }

    // Returns whether the event was suppressed as a repeat, not whether it was stored: false is
    // the normal outcome. A failed persist also returns false, but is recorded as a test failure
    // first. Without a window nothing is suppressed.
    bool persist(const ReportEvent &event, std::optional<std::chrono::milliseconds> window = {})
    {
        auto stored = runTask(m_service.persistEvent(event, window));
        EXPECT_TRUE(stored.isSuccess()) << stored.error().value_or(QString()).toStdString();
        return stored.data() && *stored.data();
    }

    // Many events in one statement: the tests of limits need counts, not persists.
    void seedEvents(int count, qint64 firstMillis)
    {
        auto seeded = runTask(m_db.db().run<int>([count, firstMillis](SqlConnection &db) {
            return db.transaction<int>([&]() -> Result<int> {
                for (int i = 0; i < count; ++i) {
                    // Padding to five digits makes text order equal number order, which lets the
                    // pruning test use `min(event_id)` to find the oldest row left.
                    const QString id = u"seed-%1"_s.arg(i, 5, 10, QChar(u'0'));
                    // Timestamps rise by one millisecond per row, so age order has no ties and
                    // follows the ids.
                    auto row = db.execute(u"INSERT INTO report_events (event_id, timestamp, level, "
                                          u"platform, sdk_name, sdk_version, created_at) "
                                          "VALUES (?, ?, 'error', 'other', 'n', 'v', 1);"_s,
                                          {sqlValue(id), sqlValue(firstMillis + i)});
                    if (const Failure *f = row.failure())
                        return *f;
                    // One tag per event, so the number of tags shows whether pruning removed the
                    // children too.
                    auto tag = db.execute(
                        u"INSERT INTO report_tags (event_id, key, value, created_at) VALUES (?, 'k', 'v', 1);"_s,
                        {sqlValue(id)});
                    if (const Failure *f = tag.failure())
                        return *f;
                }
                return Success{count};
            });
        }));
        ASSERT_TRUE(seeded.isSuccess());
    }

    // The order of declaration matters: the service is built from the database and the clock, and
    // the repository from the service. Destruction runs the other way round.
    test::TempReportDatabase m_db;
    FakeClock m_clock;
    ReportServiceImpl m_service;
    ReportRepository m_repository;
};

TEST_F(ReportStoreFixture, AFullEventRoundTripsExceptItsStructuredTags)
{
    ReportEvent event = test::sampleEvent(m_clock.now());
    event.structuredTags.set(u"user_info"_s, ReportMap{{"user_id", "7"}});
    ReportException second;
    second.type = u"Cause"_s;
    second.mechanism.type = u"chained"_s;
    second.stacktrace = ReportStackTrace{}; // empty: rebuilt without a trace
    event.exceptions.push_back(second);
    ASSERT_FALSE(persist(event));

    auto loaded = runTask(m_service.loadFullEvent(event.eventId));
    ASSERT_TRUE(loaded.isSuccess());
    ASSERT_TRUE(loaded.data()->has_value());
    // The expected copy differs from the original in two ways: structured tags do not come back,
    // and a trace without frames comes back as no trace at all.
    ReportEvent expected = event;
    expected.structuredTags = {};
    expected.exceptions[1].stacktrace.reset();
    EXPECT_EQ(**loaded.data(), expected);

    // An unknown id gives a successful result holding an empty optional, not a failure.
    EXPECT_EQ(runTask(m_service.loadFullEvent(ReportId(u"missing"_s))).data()->has_value(), false);

    // Every row of the event carries the same persist time.
    EXPECT_EQ(
        sqliteTool(
            m_db.file(),
            u"SELECT count(DISTINCT created_at) FROM (SELECT created_at FROM report_events "
            "UNION ALL SELECT created_at FROM report_exceptions UNION ALL SELECT created_at FROM "
            "report_stack_frames "
            "UNION ALL SELECT created_at FROM report_breadcrumbs UNION ALL SELECT created_at FROM "
            "report_tags "
            "UNION ALL SELECT created_at FROM report_contexts UNION ALL SELECT created_at FROM report_user);"_s),
        u"1"_s);
}

TEST_F(ReportStoreFixture, AnEmptyEventStoresOnlyItsRowWithNullsNotEmptyTexts)
{
    ReportEvent event;
    event.eventId = ReportId::newId();
    // Stored times are whole milliseconds, rounded down: -1500 microseconds becomes -2. Division
    // that truncates toward zero would give -1.
    event.timestamp = Instant::fromMicros(-1500); // 1.5 ms before the epoch
    persist(event);
    // `ifnull` prints the word `null` for a missing value, whereas an empty text would leave
    // nothing between the bars, so the two can be told apart.
    EXPECT_EQ(
        sqliteTool(
            m_db.file(),
            u"SELECT timestamp, ifnull(message, 'null'), ifnull(fingerprint, 'null'), sent_at IS NULL FROM report_events;"_s),
        u"-2|null|null|1"_s);
    // The counts are added up, so a single stray child row in one of these tables makes the sum
    // differ from 0.
    EXPECT_EQ(
        sqliteTool(
            m_db.file(),
            u"SELECT (SELECT count(*) FROM report_exceptions) + (SELECT count(*) FROM "
            u"report_breadcrumbs) + "
            "(SELECT count(*) FROM report_tags) + (SELECT count(*) FROM report_contexts) + (SELECT count(*) FROM report_user);"_s),
        u"0"_s);
    const auto loaded = runTask(m_service.loadFullEvent(event.eventId));
    EXPECT_EQ((**loaded.data()).timestamp, Instant::fromMillis(-2));
}

TEST_F(ReportStoreFixture, RepeatsWithinTheHourAreSuppressedAndDoNotExtendIt)
{
    const ReportEvent first = test::plainEvent(m_clock.now());
    EXPECT_FALSE(persist(first, 1h));
    m_clock.advance(59min);
    ReportEvent second = test::plainEvent(m_clock.now());
    EXPECT_TRUE(persist(second, 1h));
    // The window is measured from the last stored event. At 61 minutes the first is out of reach,
    // so this one is stored; had the suppressed repeat at 59 minutes counted, only 2 minutes would
    // have passed.
    m_clock.advance(2min); // 61 minutes after the first
    EXPECT_FALSE(persist(test::plainEvent(m_clock.now()), 1h));
    EXPECT_FALSE(persist(test::plainEvent(m_clock.now(), u"Other"_s), 1h));
    // No window and a window of zero both switch suppression off, even right after an equal event.
    EXPECT_FALSE(persist(test::plainEvent(m_clock.now()), std::nullopt));
    EXPECT_FALSE(persist(test::plainEvent(m_clock.now()), 0ms));

    const auto unsent = runTask(m_service.listUnsentEventIds(10));
    ASSERT_TRUE(unsent.isSuccess());
    // Six events were persisted and one was suppressed, which leaves five; the limit of 10 does
    // not cut the list.
    EXPECT_EQ(unsent.data()->size(), 5u);
    EXPECT_EQ(std::count(unsent.data()->begin(), unsent.data()->end(), second.eventId), 0);

    ASSERT_TRUE(runTask(m_service.markEventSent(first.eventId)).isSuccess());
    EXPECT_EQ(runTask(m_service.listUnsentEventIds(10)).data()->size(), 4u);
    // Marking an id that has no row succeeds with 0, so an event pruned between listing and
    // marking is no error.
    EXPECT_EQ(*runTask(m_service.markEventSent(ReportId(u"pruned-meanwhile"_s))).data(), 0);
}

TEST_F(ReportStoreFixture, TheListingGivesThe200OldestWaiting)
{
    seedEvents(250, 1'000);
    // The call passes no limit, so the 200 comes from the repository. Of the 250 seeded rows it
    // returns numbers 0 to 199, oldest first.
    const auto listed = runTask(m_repository.listUnsentEventIds());
    ASSERT_TRUE(listed.isSuccess());
    ASSERT_EQ(listed.data()->size(), 200u);
    EXPECT_EQ(listed.data()->front().value(), u"seed-00000"_s);
    EXPECT_EQ(listed.data()->back().value(), u"seed-00199"_s);
}

TEST_F(ReportStoreFixture, PruningKeepsTheNewest1000AndDropsTheOldWithTheirChildren)
{
    // The rows begin 20 minutes before now, well inside 30 days, so only the count limit acts:
    // 1200 less 1000 drops numbers 0 to 199.
    seedEvents(1200, m_clock.now().millis() - 1'200'000);
    ASSERT_TRUE(runTask(m_repository.pruneByCountAndAge(std::chrono::hours(24 * 30))).isSuccess());
    EXPECT_EQ(sqliteTool(m_db.file(), u"SELECT count(*), min(event_id) FROM report_events;"_s),
              u"1000|seed-00200"_s);
    EXPECT_EQ(sqliteTool(m_db.file(), u"SELECT count(*) FROM report_tags;"_s), u"1000"_s);

    // Even the newest row was about 20 minutes old, so 30 more days put the whole table past the
    // age limit, although its 1000 rows are within the count.
    m_clock.advance(std::chrono::hours(24 * 30));
    ASSERT_TRUE(runTask(m_repository.pruneByCountAndAge(std::chrono::hours(24 * 30))).isSuccess());
    EXPECT_TRUE(runTask(m_service.listUnsentEventIds(10)).data()->empty());
}

TEST_F(ReportStoreFixture, AFailedPersistStoresNothingOfTheEvent)
{
    ReportEvent event = test::sampleEvent(m_clock.now());
    // A custom context keyed like a present typed one breaks the (event, kind) key.
    event.contexts.contexts.set(u"os"_s, ReportMap::object());
    // Calls the service directly, because `persist` would report the failure expected here as a
    // test failure.
    auto stored = runTask(m_service.persistEvent(event, std::nullopt));
    EXPECT_TRUE(stored.isFailure());
    EXPECT_TRUE(runTask(m_service.listUnsentEventIds(10)).data()->empty());
    // The sample event has an exception, so zero rows shows that its parts are stored together or
    // not at all.
    EXPECT_EQ(sqliteTool(m_db.file(), u"SELECT count(*) FROM report_exceptions;"_s), u"0"_s);
}

} // namespace
} // namespace tavrin
