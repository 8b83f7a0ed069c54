/*
 * Runs the meeting minute list, its repository and the SQLite cache against the fake service, from
 * first page to deletion. Minutes are added to the service's store and reach the cache either
 * directly through cache() or through a loaded page. The list provider shows the selected day or a
 * filter from the service, while a notifier built by hand covers the unfiltered list, which starts
 * from the cache and then catches up through check and sync requests. Scripted answers stand in
 * for single requests to bring in broken or late data. Tests of the list that do without the
 * socket refuse its connections before the list is opened.
 */
#include "meeting_minute_list_fixture.h"

#include "fake_service/fake_gate.h"

#include <QJsonArray>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using test::runTask;
using test::waitUntil;

const QString kMinutes = u"/meeting-minutes"_s;

class MeetingMinuteLists : public test::MeetingMinuteListFixture {
protected:
    // The minutes start at 08:00 and lie one minute apart, so count must stay below 60. The store
    // numbers its ids in order of adding, mm1, mm2 and so on, which makes the last one added here
    // the newest. A second call for the same day starts at 08:00 again.
    QList<QJsonObject> addOn(QDate day, int count, const QJsonObject &fields = {})
    {
        QList<QJsonObject> added;
        for (int i = 0; i < count; ++i)
            added.append(m_store->add(test::localMeetingTime(day, 8, i), fields));
        return added;
    }

    qsizetype requestsTo(const QString &path) { return m_service.requests("GET", path).size(); }

    /// A notifier over the whole unfiltered list, as the cache path serves it.
    std::unique_ptr<MeetingMinuteListNotifier> unfiltered(int *checks)
    {
        // Built outside the container, so the caller owns it. The callback counts how often the
        // list asks for a check, and the counter must outlive the notifier.
        return std::make_unique<MeetingMinuteListNotifier>(
            m_container->read(meetingMinuteRepositoryProvider), test::kSessionCompany,
            MeetingMinuteQuery{}, [checks] { ++*checks; });
    }
};

TEST_F(MeetingMinuteLists, TheCacheKeepsOneRowPerCompanyAndReconcilesTheWindowAFirstPageCovers)
{
    const QList<QJsonObject> early = addOn(QDate(2026, 4, 30), 2);
    const QList<QJsonObject> later = addOn(QDate(2026, 5, 2), 3);
    cache(early + later);
    // The same ids under another company become rows of their own, so the key is company and id
    // together.
    cache(early, u"c2"_s);
    QJsonObject nameless = later.first();
    nameless.insert(u"id"_s, QString());
    // An object with an empty id is not stored: the count stays at the two early and three later
    // rows.
    cache({nameless});
    EXPECT_EQ(cachedCount(), 5);
    EXPECT_EQ(cachedIds(u"c2"_s).size(), 2);

    // An incomplete page from 2 May on: the rows before it stay, the ones
    // it covers but no longer holds go.
    std::vector<MeetingMinuteModel> page{*MeetingMinuteModel::fromJson(later.at(0))};
    // The page holds only mm3, at 08:00 on 2 May. mm4 and mm5 are later that day and missing from
    // it, so they are deleted; mm1 and mm2 are from 30 April, before the window, and stay.
    runTask(repository().reconcileCachedMinutes(test::kSessionCompany, false, page));
    EXPECT_EQ(cachedIds(), (QStringList{u"mm3"_s, u"mm2"_s, u"mm1"_s}));
    // Undated minutes alone say nothing about the window.
    std::vector<MeetingMinuteModel> undated{
        *MeetingMinuteModel::fromJson(QJsonObject{{u"id"_s, u"u9"_s}})};
    // The undated minute is stored but deletes nothing, which makes three rows plus one.
    runTask(repository().reconcileCachedMinutes(test::kSessionCompany, false, undated));
    EXPECT_EQ(cachedCount(), 4);
    // A complete page is the whole list; an empty complete one empties it.
    runTask(repository().reconcileCachedMinutes(test::kSessionCompany, true, page));
    EXPECT_EQ(cachedIds(), QStringList{u"mm3"_s});
    // An empty list deletes the rows only because the page is flagged as complete. The other
    // company's rows must outlast each of these steps.
    runTask(repository().reconcileCachedMinutes(test::kSessionCompany, true, {}));
    EXPECT_EQ(cachedCount(), 0);
    EXPECT_EQ(cachedIds(u"c2"_s).size(), 2);
}

TEST_F(MeetingMinuteLists, TheCursorIsTheStoredTextElseTheNewestRowsAndNoneWithoutRows)
{
    runTask(repository().persistMinuteSince(test::kSessionCompany, u"2026-01-01T00:00:00Z"_s));
    // A stored cursor counts for nothing while the company has no rows: syncing from it would
    // bring later changes but not the older minutes the cache lacks.
    EXPECT_EQ(runTask(repository().cachedMinuteSince(test::kSessionCompany)), std::nullopt);
    const QList<QJsonObject> rows = addOn(test::kMinuteDay, 3);
    cache(rows);
    EXPECT_EQ(runTask(repository().cachedMinuteSince(test::kSessionCompany)),
              u"2026-01-01T00:00:00Z"_s);
    // With the stored text gone, the cursor falls back to the updated_at of the newest row.
    runTask(repository().clearMinuteSince(test::kSessionCompany));
    EXPECT_EQ(runTask(repository().cachedMinuteSince(test::kSessionCompany)),
              rows.last().value(u"updated_at"_s).toString());
    // A row that no longer reads is kept but never shown.
    cache(addOn(test::kMinuteDay, 40));
    // Damages the newest row, mm43, directly in the database, since the repository writes only
    // readable models.
    ASSERT_TRUE(runTask(m_db->run<int>([](SqlConnection &db) {
                    return db.execute(u"UPDATE cached_meeting_minutes SET raw_json = '[1]' "
                                      u"WHERE minute_id = 'mm43'"_s,
                                      {});
                })).isSuccess());
    const QList<MeetingMinute> shown = runTask(repository().cachedMinutes(test::kSessionCompany));
    // The cache has 43 rows. The limit of 30 is applied before the damaged row is dropped, so 29
    // are left and mm42 leads.
    EXPECT_EQ(shown.size(), 29);
    EXPECT_EQ(shown.first().id, u"mm42"_s);
}

TEST_F(MeetingMinuteLists, ADaysListLoadsItsDayFromTheServiceAndPagesThroughForty)
{
    addOn(test::kMinuteDay, 40);
    // Minutes of the next day, which must not turn up in the counts below.
    addOn(test::kMinuteDay.addDays(1), 2);
    m_service.pusher().setRefuseConnections(true);
    calendar().selectDate(test::kMinuteDay);
    open();
    ASSERT_TRUE(waitUntil([&] { return !list().isLoading; }));
    EXPECT_EQ(list().minutes.size(), 30);
    // Newest first: mm40 is the minute at 08:39, and a page holds 30.
    EXPECT_EQ(list().minutes.first().id, u"mm40"_s);
    EXPECT_TRUE(list().hasMore);
    const auto first = m_service.lastRequest("GET", kMinutes);
    ASSERT_TRUE(first);
    // A single day is sent as the same date twice, because the end date is inclusive.
    EXPECT_EQ(first->query.queryItemValue(u"start_date"_s), u"2026-03-03"_s);
    EXPECT_EQ(first->query.queryItemValue(u"end_date"_s), u"2026-03-03"_s);

    runTask(notifier().loadMore());
    EXPECT_EQ(list().minutes.size(), 40);
    EXPECT_FALSE(list().hasMore);
    EXPECT_EQ(list().currentPage, 2);
    // Nothing is left to load, so this call must not send a third request.
    runTask(notifier().loadMore());
    EXPECT_EQ(requestsTo(kMinutes), 2);
}

TEST_F(MeetingMinuteLists, AFilterSendsEachValueAndNarrowsTheDayUntilReset)
{
    const QJsonArray both{QJsonObject{{u"id"_s, u"u2"_s}, {u"name"_s, u"Bo"_s}},
                          QJsonObject{{u"id"_s, u"u3"_s}, {u"name"_s, u"Cy"_s}}};
    addOn(test::kMinuteDay, 3);
    m_store->add(test::localMeetingTime(test::kMinuteDay, 11),
                 {{u"title"_s, u"Budget review"_s},
                  {u"keywords"_s, QJsonArray{QJsonObject{{u"id"_s, u"k1"_s}}}},
                  {u"members"_s, both}});
    m_service.pusher().setRefuseConnections(true);
    calendar().selectDate(test::kMinuteDay);
    open();
    ASSERT_TRUE(waitUntil([&] { return !list().isLoading && list().minutes.size() == 4; }));

    filter().beginEdit();
    filter().setDraftSearch(u"budget "_s);
    filter().setDraftKeywordId(u"k1"_s);
    filter().setDraftParticipantUserIds({u"u2"_s, u"u3"_s});
    // Draft edits alone must not reload the list; all four minutes are still shown.
    EXPECT_EQ(list().minutes.size(), 4);
    filter().apply();
    ASSERT_TRUE(waitUntil([&] { return !list().isLoading && list().minutes.size() == 1; }));
    const auto sent = m_service.lastRequest("GET", kMinutes);
    ASSERT_TRUE(sent);
    // The space typed after the word is trimmed for the request.
    EXPECT_EQ(sent->query.queryItemValue(u"search"_s), u"budget"_s);
    // Lists are sent as a repeated parameter with encoded square brackets, once per value: two
    // participants, one keyword.
    EXPECT_EQ(sent->query.query(QUrl::FullyEncoded).count(u"participant_user_ids%5B%5D="_s), 2);
    EXPECT_EQ(sent->query.query(QUrl::FullyEncoded).count(u"keyword_ids%5B%5D=k1"_s), 1);

    filter().reset();
    ASSERT_TRUE(waitUntil([&] { return !list().isLoading && list().minutes.size() == 4; }));
    EXPECT_FALSE(m_service.lastRequest("GET", kMinutes)->query.hasQueryItem(u"search"_s));
}

TEST_F(MeetingMinuteLists, AMinuteAddedOnTheServiceAppearsAfterTheWhispersAnswerOrTheFallback)
{
    addOn(test::kMinuteDay, 2);
    connectWithRouter();
    calendar().selectDate(test::kMinuteDay);
    open();
    ASSERT_TRUE(waitUntil([&] { return !list().isLoading && list().minutes.size() == 2; }));
    // The shown day's first page gave the check its cursor.
    ASSERT_TRUE(waitUntil([&] { return cachedCount() == 2; }));

    m_store->add(test::localMeetingTime(test::kMinuteDay, 15));
    runTask(m_container->read(meetingMinuteSocketCheckProvider)->requestCheck());
    ASSERT_TRUE(waitUntil([&] { return list().minutes.size() == 3; }));
    // The check went over the socket and was answered there, so no REST check was sent.
    EXPECT_EQ(m_service.pusher().clientEvents().last().event, u"client-meeting-minute-check"_s);
    EXPECT_EQ(requestsTo(kMinutes + u"/check"_s), 0);

    // The whisper now stays unanswered and the REST fallback has to step in. It is due 5 seconds
    // after the request: nothing has changed at 4900 ms, and the last 100 ms set it off.
    m_feed->answerWhispers = false;
    m_store->add(test::localMeetingTime(test::kMinuteDay, 16));
    runTask(m_container->read(meetingMinuteSocketCheckProvider)->requestCheck());
    m_clock.advance(4900ms);
    EXPECT_EQ(list().minutes.size(), 3);
    m_clock.advance(100ms);
    ASSERT_TRUE(waitUntil([&] { return list().minutes.size() == 4; }));
    EXPECT_EQ(list().minutes.first().id, u"mm4"_s);
}

TEST_F(MeetingMinuteLists, AMalformedPageIsAnErrorWithRetryAndDeletesNothing)
{
    cache(addOn(test::kMinuteDay, 3));
    m_service.pusher().setRefuseConnections(true);
    // The data is an object where a list is expected. The script answers one request, so the next
    // load gets the service's own page.
    m_service.script("GET", kMinutes,
                     test::FakeResponse::json(QJsonObject{{u"data"_s, QJsonObject{}}}));
    calendar().selectDate(test::kMinuteDay);
    open();
    ASSERT_TRUE(waitUntil([&] { return !list().isLoading; }));
    EXPECT_EQ(list().error, u"Failed to load meeting minutes"_s);
    EXPECT_TRUE(list().minutes.isEmpty());
    // A page that cannot be read must not pass for an empty one, which would delete the cached
    // rows.
    EXPECT_EQ(cachedCount(), 3);

    runTask(notifier().load());
    EXPECT_EQ(list().error, std::nullopt);
    EXPECT_EQ(list().minutes.size(), 3);

    // A broken further page keeps the list and waits for its own retry.
    addOn(test::kMinuteDay, 30);
    runTask(notifier().load());
    m_service.script("GET", kMinutes, test::FakeResponse::message(500, u"Server Error"_s));
    runTask(notifier().loadMore());
    EXPECT_EQ(list().minutes.size(), 30);
    EXPECT_TRUE(list().loadMoreError);
    // After a failed further page loadMore does nothing, so scrolling cannot repeat the request
    // over and over. Only retryLoadMore clears the way, and it brings the last 3 of 33.
    runTask(notifier().loadMore());
    EXPECT_EQ(list().minutes.size(), 30);
    runTask(notifier().retryLoadMore());
    EXPECT_EQ(list().minutes.size(), 33);
}

TEST_F(MeetingMinuteLists, AnAnswerForADayNoLongerSelectedIsNeverShown)
{
    addOn(test::kMinuteDay.addDays(1), 1);
    m_service.pusher().setRefuseConnections(true);
    test::FakeGate gate;
    const QJsonObject stale{
        {u"data"_s, QJsonArray{QJsonObject{{u"id"_s, u"stale"_s},
                                           {u"meeting_at"_s, u"2026-03-03T08:00:00Z"_s}}}}};
    // Holds the answer for the first day, so that it arrives after the selection has moved on.
    m_service.script("GET", kMinutes,
                     test::FakeAnswer::stallBeforeHeaders(&gate, test::FakeResponse::json(stale)));
    calendar().selectDate(test::kMinuteDay);
    open();
    // The request must be held before the day changes, or the scripted answer could go to the
    // second day's request.
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    EXPECT_TRUE(list().isLoading);

    calendar().selectDate(test::kMinuteDay.addDays(1));
    ASSERT_TRUE(waitUntil([&] { return !list().isLoading; }));
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 0; }));
    (void)runTask(repository().cachedMinuteSince(test::kSessionCompany));
    // The held answer carried the id stale, while the selected day has just mm1. An answer is
    // dropped when its day is no longer the selected one, however late it comes.
    EXPECT_EQ(idsOf(list()), QStringList{u"mm1"_s});
}

TEST_F(MeetingMinuteLists, TheUnfilteredListPaintsTheCacheThenSyncsDeletionsAndKeepsBadAnswersOut)
{
    const QList<QJsonObject> rows = addOn(test::kMinuteDay, 12);
    cache(rows);
    m_service.pusher().setRefuseConnections(true);
    int checks = 0;
    std::unique_ptr<MeetingMinuteListNotifier> whole = unfiltered(&checks);
    // Loading paints the 12 cached rows and asks for one check through the callback, without
    // requesting a page.
    runTask(whole->load());
    EXPECT_EQ(whole->state().minutes.size(), 12);
    EXPECT_FALSE(whole->state().hasMore);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(requestsTo(kMinutes), 0);

    // A sync that cannot be read changes neither the cache nor the cursor.
    m_store->remove(u"mm1"_s);
    // Both minutes are now gone from the service but still cached; a sync has to report them as
    // deleted.
    m_store->remove(u"mm2"_s);
    m_service.script("GET", kMinutes + u"/sync"_s,
                     test::FakeResponse::json(QJsonObject{{u"data"_s, u"rows"_s}}));
    runTask(whole->recheck());
    EXPECT_EQ(cachedCount(), 12);
    // The cursor may move only after a sync has been stored. Moving it here would skip the two
    // deletions for good.
    EXPECT_FALSE(m_prefs->getString(MeetingMinuteRepositoryImpl::cursorKey(test::kSessionCompany)));
    // Nor does a check of the wrong shape.
    m_service.script("GET", kMinutes + u"/check"_s,
                     test::FakeResponse::json(QJsonObject{{u"reset"_s, u"yes"_s}}));
    runTask(whole->recheck());
    EXPECT_EQ(cachedCount(), 12);

    // Both scripts are used up, so this check and sync get proper answers: 12 rows minus the two
    // deleted ones.
    runTask(whole->recheck());
    EXPECT_EQ(whole->state().minutes.size(), 10);
    EXPECT_EQ(cachedCount(), 10);
    // The stored cursor is the one the check answered with, not one worked out from the rows.
    EXPECT_EQ(m_prefs->getString(MeetingMinuteRepositoryImpl::cursorKey(test::kSessionCompany)),
              m_feed->latest.value(kMinutes + u"/check"_s));

    // A reset reloads page one and hands the cursor back to the rows.
    m_feed->reset = true;
    runTask(whole->recheck());
    // The first list request of this test, since until now the rows came from the cache and the
    // sync.
    EXPECT_EQ(requestsTo(kMinutes), 1);
    // The stored cursor is removed without recheck waiting for it, so the test polls. From then on
    // the cursor comes from the newest row.
    ASSERT_TRUE(waitUntil([&] {
        return !m_prefs->getString(MeetingMinuteRepositoryImpl::cursorKey(test::kSessionCompany));
    }));
}

TEST_F(MeetingMinuteLists, ADetailThatIsGoneIsNotFoundAndOtherShapesAreNotAMinute)
{
    const QJsonObject minute = m_store->add(test::localMeetingTime(test::kMinuteDay, 9));
    const Result<MeetingMinuteModel> found =
        runTask(repository().getById(minute.value(u"id"_s).toString()));
    ASSERT_TRUE(found.isSuccess());
    // The model keeps the service's object whole, and no field is lost on the way.
    EXPECT_EQ(found.data()->json, minute);
    const Result<MeetingMinuteModel> gone = runTask(repository().getById(u"nope"_s));
    ASSERT_TRUE(gone.isFailure());
    EXPECT_TRUE(gone.failure()->is<MeetingMinuteNotFound>());
    // A successful answer holding a list instead of an object, which is neither a minute nor a
    // sign that the minute is gone.
    m_service.script("GET", kMinutes + u"/{id}"_s, test::FakeResponse::json(QJsonArray()));
    const Result<MeetingMinuteModel> odd = runTask(repository().getById(u"x"_s));
    ASSERT_TRUE(odd.isFailure());
    EXPECT_FALSE(odd.failure()->is<MeetingMinuteNotFound>());
    // The message speaks of a minute not found here too, so callers have to tell the two cases
    // apart by the failure's type.
    EXPECT_EQ(odd.failure()->message, u"Meeting minute not found"_s);
}

} // namespace
} // namespace tavrin
