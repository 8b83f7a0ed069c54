/*
 * Runs the upload path of the error reporter against a fake HTTP endpoint, from storing an event
 * to marking it sent. The fixture joins a temporary database, a hand-driven clock and a real
 * network manager under one transport. A test sends an event or stores a waiting one, lets the
 * uploads settle or runs a drain, and then compares what the endpoint received with what is still
 * waiting. Gates hold an answer open so that overlapping work can be examined. The last tests use
 * the sender without the store to check endpoint, key and redirect rules.
 */
#include "error_reporter/model/report_json.h"
#include "error_reporter/store/report_service.h"
#include "error_reporter/transport/connectivity_port.h"
#include "error_reporter/transport/http_report_sender.h"
#include "error_reporter/transport/remote_drain_scheduler.h"
#include "error_reporter/transport/store_report_transport.h"

#include "core/time/fake_clock.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "report_test_support.h"
#include "support/case_name.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::ErrorReportEndpoint;
using test::FakeAnswer;
using test::FakeGate;
using test::FakeResponse;
using test::runTask;
using test::waitUntil;

class TestConnectivity final : public ConnectivityPort {
public:
    void report(bool online) { emit onlineChanged(online); }
};

// Declaration order matters here. The endpoint is obtained from m_fake, the service needs the
// database and clock, and the transport needs all of these, so each must be declared after what it
// uses. Destruction runs the other way, which takes the transport down first.
class ReportUploadFixture : public ::testing::Test {
protected:
    ReportUploadFixture()
        : m_endpoint(startService())
        , m_service(m_db.db(), m_clock)
        , m_repository(m_service)
        , m_transport(m_repository,
                      std::make_unique<HttpReportSender>(
                          m_endpoint.url(), QString::fromLatin1(ErrorReportEndpoint::kProjectKey),
                          m_network, m_clock))
    {
    }

    ErrorReportEndpoint &startService()
    {
        // An EXPECT is used because a GoogleTest ASSERT returns without a value and can't stand in
        // a function that returns one.
        EXPECT_TRUE(m_fake.start());
        return m_fake.installErrorReportEndpoint();
    }

    // Returns once the event is stored, while its upload may still be running, so tests call
    // settled() before they look at the endpoint. The one-hour duration is the window within which
    // a like event counts as a repeat.
    std::optional<ReportId> send(const ReportEvent &event)
    {
        return runTask(m_transport.sendEvent(event, std::chrono::hours(1)));
    }

    // The limit of 500 lies well above the 205 events of the largest test, so the count isn't cut
    // short.
    int waiting() { return int(runTask(m_service.listUnsentEventIds(500)).data()->size()); }

    bool settled()
    {
        return waitUntil([this] { return m_transport.uploadsInFlight() == 0; });
    }

    // A waiting event stored directly, as a previous run would have left it.
    ReportEvent storeWaiting(Instant at)
    {
        // The running number gives the types Waiting0, Waiting1 and so on, so stored events differ
        // in content as well as in id.
        ReportEvent event = test::plainEvent(at, u"Waiting%1"_s.arg(m_seq++));
        EXPECT_TRUE(runTask(m_service.persistEvent(event, std::nullopt)).isSuccess());
        return event;
    }

    test::FakeService m_fake;
    ErrorReportEndpoint &m_endpoint;
    test::TempReportDatabase m_db;
    FakeClock m_clock;
    QNetworkAccessManager m_network;
    ReportServiceImpl m_service;
    ReportRepository m_repository;
    StoreReportTransport m_transport;
    int m_seq = 0;
};

TEST_F(ReportUploadFixture, OnePostWithTheKeyAndExactlyTheEventsJsonMarksItSent)
{
    const ReportEvent event = test::sampleEvent(m_clock.now());
    ASSERT_EQ(send(event), event.eventId);
    ASSERT_TRUE(settled());
    const auto request =
        m_fake.content().lastRequest("POST", QString::fromLatin1(ErrorReportEndpoint::kPath));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(request->header("X-Project-Key"), QByteArray(ErrorReportEndpoint::kProjectKey));
    // The body is compared as text, so a change in field order or spacing between the two
    // encodings would also fail here.
    EXPECT_EQ(request->body, jsonText(toJson(event)));
    EXPECT_EQ(m_endpoint.eventIds(), QStringList{event.eventId.value()});
    EXPECT_EQ(waiting(), 0);
}

struct FailedAnswerCase {
    const char *name;
    int status; ///< 0: the connection is reset
};

class FailedUpload
    : public ReportUploadFixture
    , public ::testing::WithParamInterface<FailedAnswerCase> {};

TEST_P(FailedUpload, LeavesTheEventWaitingForTheNextDrain)
{
    // Qt sends a request again once when the connection drops before any answer.
    m_endpoint.script(GetParam().status
                          ? FakeAnswer(FakeResponse::message(GetParam().status, u"no"_s))
                          : FakeAnswer::reset(),
                      GetParam().status ? 1 : 2);
    const ReportEvent event = test::plainEvent(m_clock.now());
    ASSERT_TRUE(send(event));
    ASSERT_TRUE(settled());
    EXPECT_EQ(waiting(), 1);
    // By now the scripted failures are used up, so the drain meets the endpoint's normal answer
    // and the count of waiting events goes from 1 to 0.
    runTask(m_transport.drainPending());
    EXPECT_EQ(waiting(), 0);
    EXPECT_EQ(m_endpoint.eventIds(), QStringList{event.eventId.value()});
}

INSTANTIATE_TEST_SUITE_P(Answers, FailedUpload,
                         ::testing::Values(FailedAnswerCase{"not_found", 404},
                                           FailedAnswerCase{"server_error", 500},
                                           FailedAnswerCase{"reset", 0}),
                         test::CaseName{});

TEST_F(ReportUploadFixture, AStallTimesOutAfterTenSecondsOnTheClock)
{
    FakeGate gate;
    m_endpoint.script(FakeAnswer::stallBeforeHeaders(&gate));
    ASSERT_TRUE(send(test::plainEvent(m_clock.now())));
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    // One millisecond short of the ten-second limit, so the upload must still be in flight.
    m_clock.advance(std::chrono::milliseconds(9'999));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_transport.uploadsInFlight(), 1);
    // The client learns that the request went out through a queued signal of the
    // network thread; the receive time-out counts from then, so it may be armed
    // only after the first advance.
    m_clock.advance(std::chrono::milliseconds(1));
    // The 200 ms are real time, enough to see whether the time-out fired. If its timer was armed
    // only after the first advance, it still has most of its ten seconds left on the fake clock,
    // and the further ten seconds cover that.
    if (!waitUntil([this] { return m_transport.uploadsInFlight() == 0; },
                   std::chrono::milliseconds(200)))
        m_clock.advance(std::chrono::seconds(10));
    ASSERT_TRUE(settled());
    EXPECT_EQ(waiting(), 1);
    // The gate is a local and dies before the fixture's fake service, so the held request is let
    // go first.
    gate.release();
}

TEST_F(ReportUploadFixture, ARepeatWithinTheHourIsStoredButNeverPosted)
{
    test::LogCapture log;
    ReportEvent first = test::plainEvent(m_clock.now());
    ASSERT_TRUE(send(first));
    ASSERT_TRUE(settled());
    // Both events have the default type and the same text and differ only in their ids, which is
    // what makes the second one a repeat.
    ReportEvent repeat = test::plainEvent(m_clock.now());
    ASSERT_TRUE(send(repeat));
    EXPECT_TRUE(log.contains(u"report.remote.skip event_id="_s + repeat.eventId.value() +
                             u" reason=dedup"_s));
    // The drain shows that the skipped event isn't merely postponed: it doesn't go out with the
    // waiting ones either.
    runTask(m_transport.drainPending());
    EXPECT_EQ(m_endpoint.eventIds(), QStringList{first.eventId.value()});
}

TEST_F(ReportUploadFixture, ADirectUploadHeldWhileADrainRunsIsPostedOnce)
{
    FakeGate gate;
    m_endpoint.script(FakeAnswer::stallBeforeHeaders(&gate, FakeResponse::raw(204, {})));
    const ReportEvent event = test::plainEvent(m_clock.now());
    ASSERT_TRUE(send(event));
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    runTask(m_transport.drainPending()); // lists the event, which is being posted
    gate.release();
    ASSERT_TRUE(settled());
    // The held post has been answered with 204 by now, so this second drain should find nothing
    // left to send. One request in total shows that neither drain posted the event again.
    runTask(m_transport.drainPending());
    EXPECT_EQ(
        m_fake.content().requests("POST", QString::fromLatin1(ErrorReportEndpoint::kPath)).size(),
        1);
    EXPECT_EQ(m_endpoint.repeatCount(), 0);
    EXPECT_EQ(waiting(), 0);
}

TEST_F(ReportUploadFixture, AnEventThatNoLongerDecodesDoesNotHoldBackTheOthers)
{
    const ReportEvent older = storeWaiting(m_clock.now() - std::chrono::minutes(3));
    // The broken event lies between the other two in age, so the arrival of the newer one shows
    // that the drain went on past the failure.
    const ReportEvent broken = storeWaiting(m_clock.now() - std::chrono::minutes(2));
    const ReportEvent newer = storeWaiting(m_clock.now() - std::chrono::minutes(1));
    // The stored JSON is spoiled directly in the table, which leaves the event listed as waiting
    // but impossible to decode. One changed row is expected because a plain event has one
    // exception.
    auto corrupted = runTask(m_db.db().run<int>([id = broken.eventId.value()](SqlConnection &db) {
        return db.execute(
            u"UPDATE report_exceptions SET mechanism_data_json = '{not json' WHERE event_id = ?;"_s,
            {sqlValue(id)});
    }));
    ASSERT_EQ(*corrupted.data(), 1);
    test::LogCapture log;
    runTask(m_transport.drainPending());
    EXPECT_EQ(m_endpoint.eventIds(), (QStringList{older.eventId.value(), newer.eventId.value()}));
    EXPECT_TRUE(log.contains(u"report.drain.event.fail event_id="_s + broken.eventId.value()));
    // The broken event stays in the waiting list after its failure is logged.
    EXPECT_EQ(waiting(), 1);
}

TEST_F(ReportUploadFixture, ADrainSendsAtMost200OldestFirst)
{
    // The times lie one millisecond apart. Of 205 events the first drain takes 200 and leaves 5,
    // which the second drain clears.
    for (int i = 0; i < 205; ++i)
        storeWaiting(m_clock.now() + std::chrono::milliseconds(i));
    runTask(m_transport.drainPending(), std::chrono::seconds(30));
    EXPECT_EQ(m_endpoint.eventIds().size(), 200);
    EXPECT_EQ(waiting(), 5);
    runTask(m_transport.drainPending());
    EXPECT_EQ(waiting(), 0);
}

TEST_F(ReportUploadFixture, TheSchedulerDrainsOnRegainedConnectivityAndResumeOneAtATime)
{
    int drains = 0;
    FakeGate gate;
    // Only one answer is scripted, so the first drain is held at the gate and the later one gets
    // the endpoint's normal answer.
    m_endpoint.script(FakeAnswer::stallBeforeHeaders(&gate, FakeResponse::raw(204, {})), 1);
    storeWaiting(m_clock.now());
    TestConnectivity connectivity;
    // The lambda isn't a coroutine itself but hands on the transport's task, so the counter has
    // gone up by the time the call returns.
    RemoteDrainScheduler scheduler([this, &drains]() -> QCoro::Task<> {
        ++drains;
        return m_transport.drainPending();
    });
    scheduler.start(&connectivity);

    connectivity.report(true); // the first online report after start triggers nothing
    EXPECT_EQ(drains, 0);
    // Two offline reports in a row followed by one online report count as a single regained
    // connection.
    connectivity.report(false);
    connectivity.report(false);
    connectivity.report(true);
    EXPECT_EQ(drains, 1);
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    // A resume and a second regained connection while that drain runs start none.
    scheduler.didChangeAppLifecycleState(Qt::ApplicationActive);
    connectivity.report(false);
    connectivity.report(true);
    EXPECT_EQ(drains, 1);
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return !scheduler.isDraining(); }));
    EXPECT_EQ(waiting(), 0); // the scripted answer was 204

    storeWaiting(m_clock.now());
    // Becoming inactive starts nothing; only the change to active counts as a resume.
    scheduler.didChangeAppLifecycleState(Qt::ApplicationInactive);
    EXPECT_EQ(drains, 1);
    scheduler.didChangeAppLifecycleState(Qt::ApplicationActive);
    EXPECT_EQ(drains, 2);
    ASSERT_TRUE(waitUntil([&] { return !scheduler.isDraining(); }));
    // Two events were sent but one id is recorded, because the first post was met by the scripted
    // 204 and the endpoint doesn't list posts answered that way.
    EXPECT_EQ(m_endpoint.eventIds().size(), 1);
    EXPECT_EQ(waiting(), 0);
}

TEST_F(ReportUploadFixture, WithoutASenderEventsAreStoredAndNothingIsPosted)
{
    StoreReportTransport local(m_repository, nullptr);
    EXPECT_TRUE(runTask(local.sendEvent(test::plainEvent(m_clock.now()), std::nullopt)));
    // With no sender the drain finishes without posting and leaves the event waiting.
    runTask(local.drainPending());
    EXPECT_EQ(waiting(), 1);
    EXPECT_TRUE(m_fake.content().requests().isEmpty());
}

TEST(ReportEndpointRules, OnlyHttpsOrLoopbackAndTheFakeRefusesWithoutTheKey)
{
    EXPECT_TRUE(HttpReportSender::acceptsEndpoint(QUrl(u"https://errors.example.test/e"_s)));
    // Plain HTTP is accepted for the loopback address alone, which the fake service needs; the
    // next two checks refuse it for another host and refuse another scheme even on loopback.
    EXPECT_TRUE(HttpReportSender::acceptsEndpoint(QUrl(u"http://127.0.0.1:9/e"_s)));
    EXPECT_FALSE(HttpReportSender::acceptsEndpoint(QUrl(u"http://errors.example.test/e"_s)));
    EXPECT_FALSE(HttpReportSender::acceptsEndpoint(QUrl(u"ftp://127.0.0.1/e"_s)));

    test::FakeService fake;
    ASSERT_TRUE(fake.start());
    ErrorReportEndpoint &endpoint = fake.installErrorReportEndpoint();
    FakeClock clock;
    QNetworkAccessManager network;
    HttpReportSender wrongKey(endpoint.url(), u"not-the-key"_s, network, clock);
    EXPECT_FALSE(runTask(wrongKey.send(ReportMap{{"event_id", "x"}})));
    EXPECT_EQ(endpoint.refusedCount(), 1);
    HttpReportSender right(endpoint.url(), QString::fromLatin1(ErrorReportEndpoint::kProjectKey),
                           network, clock);
    EXPECT_TRUE(runTask(right.send(ReportMap{{"event_id", "x"}})));
    // Posting the same id twice succeeds both times, but the endpoint lists the id once and counts
    // one repeat.
    EXPECT_TRUE(runTask(right.send(ReportMap{{"event_id", "x"}})));
    EXPECT_EQ(endpoint.eventIds(), QStringList{u"x"_s});
    EXPECT_EQ(endpoint.repeatCount(), 1);
    EXPECT_EQ(fake.envValues(test::FakeService::ErrorReportKeys::Endpoint)
                  .value(u"ERROR_REPORT_REMOTE_URL"_s),
              endpoint.url().toString());
}

TEST(ReportEndpointRules, ARedirectIsNotFollowed)
{
    test::FakeService fake;
    ASSERT_TRUE(fake.start());
    ErrorReportEndpoint &endpoint = fake.installErrorReportEndpoint();
    fake.content().route("POST", u"/moved"_s, [&](const test::FakeRequest &) {
        // A 307 keeps the method and body, so a client that followed it would deliver the event to
        // the real endpoint, where the last check would see it.
        return FakeResponse::raw(307, {}).withHeader("Location", endpoint.url().toEncoded());
    });
    FakeClock clock;
    QNetworkAccessManager network;
    // Only the path is changed, so the request still reaches the same fake server.
    QUrl moved = endpoint.url();
    moved.setPath(u"/moved"_s);
    HttpReportSender sender(moved, QString::fromLatin1(ErrorReportEndpoint::kProjectKey), network,
                            clock);
    EXPECT_FALSE(runTask(sender.send(ReportMap{{"event_id", "x"}})));
    EXPECT_TRUE(endpoint.eventIds().isEmpty());
}

} // namespace
} // namespace tavrin
