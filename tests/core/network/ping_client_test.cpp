/*
 * Runs a PingClient against a local fake service while a FakeClock holds its timers, and checks
 * when it calls the network up or down. A test scripts the answer to /health-check, starts the
 * monitor, turns the event loop until no probe is in flight, then reads the flag, the failure
 * count and the next timer. Sockets answer in real time, so results are awaited with waitUntil,
 * while the 45 s and 10 s intervals pass only through clock.advance. The last test reaches the
 * client through the providers and ties its running to a subscription.
 */
#include "core/network/ping_client.h"

#include "core/network/liveness_providers.h"
#include "core/state/provider_container.h"

#include "core/time/fake_clock.h"
#include "fake_service/fake_gate.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {

namespace {

class PingClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        // Built here because its URL comes from the started service. A failed start is fatal in
        // SetUp, so the test body is then skipped.
        ping = std::make_unique<PingClient>(QUrl(service.baseUrl().toString() + u"/health-check"_s),
                                            clock);
    }

    // A resend after a reset also reaches this count, so the tests compare counts only around
    // healthy probes or calls that should send nothing.
    int probes() const { return int(service.requests("GET", u"/health-check"_s).size()); }
    bool idle() const { return !ping->isProbing(); }
    // The transport resends once on a reset connection: fail every attempt until cleared.
    void failProbes()
    {
        service.script("GET", u"/health-check"_s, FakeAnswer::reset(), FakeHttpServer::kAlways);
    }
    void healProbes() { service.api().clearScripts(); }

    FakeService service;
    FakeClock clock;
    // Declared last so that it is destroyed first, while the clock that holds its timers still
    // exists.
    std::unique_ptr<PingClient> ping;
};

TEST_F(PingClientTest, HealthyProbeSetsTheFlagAndWaitsFortyFiveSeconds)
{
    ping->startMonitor();
    // idle() is also true before the start, so this wait relies on startMonitor beginning its
    // probe at once.
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    EXPECT_EQ(ping->hasInternet(), true);
    EXPECT_TRUE(ping->pingRequestTime().has_value());
    EXPECT_EQ(clock.nextDueIn(), std::optional<std::chrono::microseconds>(45s));
}

TEST_F(PingClientTest, TwoFailuresInARowDeclareOffline)
{
    failProbes();
    ping->startMonitor();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    EXPECT_EQ(ping->hasInternet(), std::nullopt); // one failure changes only the interval
    EXPECT_EQ(clock.nextDueIn(), std::optional<std::chrono::microseconds>(10s));
    clock.advance(10s);
    // The advance only makes the tick due. Waiting for idle() alone could end before the second
    // probe begins; a count of 2 shows that it has failed.
    ASSERT_TRUE(waitUntil([&] { return ping->failureCount() == 2 && idle(); }));
    EXPECT_EQ(ping->hasInternet(), false);
    EXPECT_EQ(ping->pingRequestTime(), std::nullopt);
    // Recovery is found by the regular 10 s ticks.
    healProbes();
    const int before = probes();
    clock.advance(10s);
    ASSERT_TRUE(waitUntil([&] { return probes() > before && idle(); }));
    EXPECT_EQ(ping->hasInternet(), true);
}

TEST_F(PingClientTest, ServerErrorStatusCountsAsReachable)
{
    // An answer of 500 still proves that the server was reached; only a probe without an answer
    // counts as a failure.
    service.script("GET", u"/health-check"_s, FakeResponse::message(500, u"down"_s));
    ping->startMonitor();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    EXPECT_EQ(ping->hasInternet(), true);
}

TEST_F(PingClientTest, ProbeNowAfterAConnectionFaultDeclaresOfflineOnOneFailure)
{
    ping->startMonitor();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    failProbes();
    // The fault that leads to probeNow stands in for the first failure, so one failed probe is
    // enough here where the ticks need two.
    ping->probeNow();
    EXPECT_TRUE(ping->isProbing());
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    EXPECT_EQ(ping->hasInternet(), false);
    // While offline, probeNow leaves it to the ticks.
    const int before = probes();
    ping->probeNow();
    // Gives a wrongly started probe the chance to show itself before the two checks.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ping->isProbing());
    EXPECT_EQ(probes(), before);
}

// The connection state asks for a probe while offline: a return is seen at
// once, a failure keeps the flag and the 10 s tick, and a probe in flight is
// never doubled.
TEST_F(PingClientTest, RecheckWhileOfflineSeesTheReturnAtOnce)
{
    failProbes();
    ping->startMonitor();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    clock.advance(10s);
    ASSERT_TRUE(waitUntil([&] { return ping->failureCount() == 2 && idle(); }));
    ASSERT_EQ(ping->hasInternet(), false);

    ping->recheck();
    ASSERT_TRUE(waitUntil([&] { return ping->failureCount() == 3 && idle(); }));
    EXPECT_EQ(ping->hasInternet(), false) << "still down";
    EXPECT_EQ(clock.nextDueIn(), std::optional<std::chrono::microseconds>(10s));
    EXPECT_EQ(clock.pendingTimers(), 1) << "the tick was replaced, not doubled";

    healProbes();
    const int before = probes();
    ping->recheck();
    // The first call's probe is still in flight, so this one adds nothing.
    ping->recheck();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    EXPECT_EQ(probes(), before + 1) << "one probe however many rechecks";
    EXPECT_EQ(ping->hasInternet(), true) << "seen without waiting for the tick";
    EXPECT_EQ(clock.nextDueIn(), std::optional<std::chrono::microseconds>(45s));

    ping->stop();
    ping->recheck();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ping->isProbing()) << "a stopped monitor probes nothing";
}

TEST_F(PingClientTest, SilentServerFailsTheProbeAfterThreeSeconds)
{
    FakeGate gate;
    service.script("GET", u"/health-check"_s, FakeAnswer::stallBeforeHeaders(&gate));
    ping->startMonitor();
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    // One millisecond short of the 3 s limit. The 3001 ms added below bring the total to 6000 ms.
    clock.advance(2999ms);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ping->isProbing());
    // 3 s to connect, then 3 s for the answer to begin; the transport reports
    // "sent" from its own thread, so allow the whole of both.
    clock.advance(3001ms);
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    EXPECT_EQ(ping->failureCount(), 1);
    // The gate is a local and dies before the fixture's service, so the held answer is let go
    // first.
    gate.release();
}

TEST_F(PingClientTest, StopDuringAProbeIgnoresItsResult)
{
    FakeGate gate;
    service.script("GET", u"/health-check"_s, FakeAnswer::stallBeforeHeaders(&gate));
    ping->startMonitor();
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    ping->stop();
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return idle(); }));
    EXPECT_EQ(ping->hasInternet(), std::nullopt);
    // No timer is left, so the late result did not schedule another tick either.
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(PingClientTest, MonitorRunsWhileWatchedAndPublishesTheFlag)
{
    ProviderContainer container({livenessProbeUrlProvider.overrideWithValue(
                                     QUrl(service.baseUrl().toString() + u"/health-check"_s)),
                                 livenessClockProvider.overrideWithValue(&clock)},
                                clock);
    EXPECT_EQ(container.read(checkHasInternetProvider), std::nullopt);
    std::optional<Subscription> watching(
        container.listen(internetMonitorProvider, [](const std::monostate &) {}));
    ASSERT_TRUE(waitUntil(
        [&] { return container.read(checkHasInternetProvider) == std::optional<bool>(true); }));
    EXPECT_TRUE(container.read(pingRequestTime).has_value());
    // Holding the client keeps it alive after the container lets go, so it can still be asked
    // whether it runs.
    const std::shared_ptr<PingClient> client = container.read(pingClientProvider);
    EXPECT_TRUE(client->isRunning());
    watching.reset(); // the main layout left
    // The stop may be deferred after the last listener leaves; this runs timers due now and one
    // turn of the loop.
    clock.advance(0ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(client->isRunning());
}

} // namespace

} // namespace tavrin::test
