/*
 * Checks that a date range of minutes is gathered page by page from the fake service, first
 * through the loading function and then through the provider that screens watch. The tests seed
 * the fixture's store, set its switches for endless or failing pages, and count the GET requests
 * to see where reading stopped. A range is complete or failed, never partly filled, apart from the
 * cap on its size.
 */
#include "features/meeting_minutes/domain/meeting_minute_range.h"

#include "meeting_minute_list_fixture.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::runTask;

const QString kRangeMinutes = u"/meeting-minutes"_s;
const MeetingMinuteRange kMarch{QDate(2026, 3, 1), QDate(2026, 3, 31)};

class MeetingMinuteRanges : public test::MeetingMinuteListFixture {
protected:
    // Days cycle through 1 to 28 March and each minute starts one second after the one before it
    // in the day, so the start times are all distinct.
    void addMarch(int count)
    {
        for (int i = 0; i < count; ++i)
            m_store->add(QDateTime(QDate(2026, 3, 1 + i % 28), QTime(8, 0).addSecs(i),
                                   QTimeZone::systemTimeZone()));
    }

    Result<QList<MeetingMinute>> load(MeetingMinuteRange range = kMarch)
    {
        return runTask(
            loadMeetingMinuteRange(m_container->read(meetingMinuteRepositoryProvider), range));
    }
};

TEST_F(MeetingMinuteRanges, ReadEveryPageUpToTheCapAndStopOnAnEmptyPage)
{
    addMarch(1510);
    const Result<QList<MeetingMinute>> capped = load();
    ASSERT_TRUE(capped.isSuccess());
    // 1500 minutes in 50 requests are 30 a page; the last 10 of the 1510 are never asked for.
    EXPECT_EQ(capped.data()->size(), 1500);
    EXPECT_EQ(m_service.requests("GET", kRangeMinutes).size(), 50);

    // A service that always claims another page ends at its first empty one.
    m_store->endlessPages = true;
    const Result<QList<MeetingMinute>> endless = load({QDate(2026, 3, 1), QDate(2026, 3, 1)});
    ASSERT_TRUE(endless.isSuccess());
    // Of the 1510 indices, 54 are multiples of 28 and fall on 1 March. They fill pages of 30 and
    // 24, and the third, empty page ends the reading.
    EXPECT_EQ(endless.data()->size(), 54);
    EXPECT_EQ(m_service.requests("GET", kRangeMinutes).size(), 50 + 3);
}

TEST_F(MeetingMinuteRanges, AMinutePushedAcrossAPageBoundaryShowsOnceInItsLaterCopy)
{
    addMarch(45);
    // The new minute is the latest, so it enters at the top after page 1 was read and pushes that
    // page's last row onto page 2. The service sends 30 + 16 rows, and one of them is a repeat.
    m_store->beforePage = [this](int page) {
        if (page == 2)
            m_store->add(QDateTime(QDate(2026, 3, 30), QTime(9, 0), QTimeZone::systemTimeZone()));
    };
    const Result<QList<MeetingMinute>> loaded = load();
    ASSERT_TRUE(loaded.isSuccess());
    QStringList ids;
    for (const MeetingMinute &minute : *loaded.data())
        ids.append(minute.id);
    EXPECT_EQ(ids.size(), 45);
    EXPECT_EQ(ids.removeDuplicates(), 0);
}

TEST_F(MeetingMinuteRanges, AFailedThirdPageFailsTheRangeAndItsProviderUntilARetry)
{
    addMarch(70);
    m_store->failingPage = 3;
    const Result<QList<MeetingMinute>> failed = load();
    ASSERT_TRUE(failed.isFailure());
    // Reading stops at the failure, and the 60 minutes already read are not handed out as a
    // result.
    EXPECT_EQ(m_service.requests("GET", kRangeMinutes).size(), 3);

    const Subscription watching =
        m_container->listen(meetingMinuteRangeProvider(kMarch), [](const auto &) {});
    ASSERT_TRUE(test::waitUntil(
        [&] { return !m_container->read(meetingMinuteRangeProvider(kMarch)).isLoading(); }));
    EXPECT_TRUE(m_container->read(meetingMinuteRangeProvider(kMarch)).hasError());
    // Pages count from 1, so 0 matches none and switches the failure off before the provider is
    // made to load again.
    m_store->failingPage = 0;
    m_container->invalidate(meetingMinuteRangeProvider(kMarch));
    ASSERT_TRUE(test::waitUntil(
        [&] { return m_container->read(meetingMinuteRangeProvider(kMarch)).hasValue(); }));
    const QList<MeetingMinute> &minutes =
        *m_container->read(meetingMinuteRangeProvider(kMarch)).value();
    ASSERT_EQ(minutes.size(), 70);
    // The range runs from oldest to newest, the reverse of the list page's order.
    EXPECT_TRUE(std::is_sorted(
        minutes.begin(), minutes.end(),
        [](const MeetingMinute &a, const MeetingMinute &b) { return a.meetingAt < b.meetingAt; }));
}

} // namespace
} // namespace tavrin
