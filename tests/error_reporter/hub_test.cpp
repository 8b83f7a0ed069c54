/*
 * Tests how errors are captured at two levels: a Hub put together by hand over a temporary
 * database, and the static ErrorReport facade from init to the stored event. At the first level a
 * transport between client and store tries to capture again while an event is being stored; those
 * attempts must be refused, while unrelated captures go through. At the second level the tests
 * start the reporter over a temporary folder, and the fixture's destructor resets it, since a
 * second init without a close throws. Stored events are read back through a report service over
 * the same database.
 */
#include "error_reporter/api/error_report.h"
#include "error_reporter/api/hub.h"
#include "error_reporter/api/report_integration.h"
#include "error_reporter/client/capture_mark.h"
#include "error_reporter/client/error_report_client.h"
#include "error_reporter/client/report_transport.h"
#include "error_reporter/options/error_report_options.h"
#include "error_reporter/store/report_service.h"
#include "error_reporter/transport/store_report_transport.h"

#include "core/time/fake_clock.h"
#include "core/time/fake_random.h"
#include "error_reporter/transport/http_report_sender.h"
#include "report_test_support.h"
#include "support/case_name.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::runTask;

// Stands for the reporter's own storing step whose error a hook catches and
// reports: the hook runs inside the reporter's stretch, before and after its wait.
class HookingTransport final : public ReportTransport {
public:
    // Keeps only a reference, so the inner transport has to outlive this one.
    explicit HookingTransport(ReportTransport &inner)
        : m_inner(inner)
    {
    }

    // Calls the hook once on each side of the wait for the inner transport, so each event that
    // gets this far adds two entries to hookResults.
    QCoro::Task<std::optional<ReportId>>
    sendEvent(ReportEvent event, std::optional<std::chrono::milliseconds> window) override
    {
        const CaptureMark mark;
        hookResults.push_back(hookCapture());
        // The mark lives in the coroutine's frame and would stay set while the coroutine is
        // suspended. The wrapper lifts it for the wait and restores it afterwards: the reentry
        // test sees no mark while the first capture waits, yet the hook after the wait is refused
        // too.
        MarkedWait storing(m_inner.sendEvent(std::move(event), window));
        std::optional<ReportId> id = co_await std::move(storing);
        hookResults.push_back(hookCapture());
        co_return id;
    }
    QCoro::Task<> drainPending() override { return m_inner.drainPending(); }

    // Has to be set before the first event is sent. It cannot be a constructor argument, because
    // the hub is built on top of this transport.
    Hub *hub = nullptr;
    std::vector<bool> hookResults; ///< true: the hook's capture got an id at once or later

private:
    // Returns true if the nested capture was admitted. One that is still pending counts as
    // admitted at once; only a finished one is asked for its id.
    bool hookCapture()
    {
        auto nested =
            hub->captureException(CapturedError{u"HookError"_s, u"from the store"_s, 1}, QString());
        // A refused capture completes at once with none; an admitted one would still wait.
        return !nested.isReady() || runTask(std::move(nested)).has_value();
    }

    ReportTransport &m_inner;
};

// Builds the chain from the bottom up: database, service, repository, store, hooking transport,
// client and hub. Members are initialised in the order of their declaration, whatever the
// initialiser list says, so moving one could hand a part a reference to something not yet built.
class HubFixture : public ::testing::Test {
protected:
    HubFixture()
        : m_service(m_db.db(), m_clock)
        , m_repository(m_service)
        , m_store(m_repository, nullptr)
        , m_hooking(m_store)
        , m_client(m_options, m_hooking)
        , m_hub(m_client, m_options, m_clock, m_random)
    {
        // Closes the circle: the hub sends through this transport, and the transport's hook
        // captures through the hub.
        m_hooking.hub = &m_hub;
    }

    // Asks for at most 100 ids, far more than these tests store, so the size is the true count of
    // unsent events.
    int storedEvents()
    {
        auto ids = runTask(m_service.listUnsentEventIds(100));
        return int(ids.data()->size());
    }

    test::TempReportDatabase m_db;
    FakeClock m_clock;
    FakeRandom m_random;
    // Tests change these options after the hub has been built, and the next capture follows the
    // new values.
    ErrorReportOptions m_options;
    ReportServiceImpl m_service;
    ReportRepository m_repository;
    StoreReportTransport m_store;
    HookingTransport m_hooking;
    ErrorReportClientImpl m_client;
    Hub m_hub;
};

TEST_F(HubFixture, TheReportersOwnErrorIsNotCapturedAgainButAnUnrelatedOneIs)
{
    test::LogCapture log;
    auto first = m_hub.captureException(CapturedError{u"Boom"_s, u"first"_s, 2}, QString());
    ASSERT_FALSE(first.isReady()); // its persist waits for the worker
    // The mark belongs to the code that is running, not to the capture as a whole, so it must be
    // off as soon as control is back here.
    EXPECT_FALSE(CaptureMark::isSet());
    // Unrelated code runs while that persist waits: it is not inside the capture.
    auto second = m_hub.captureException(CapturedError{u"Boom"_s, u"second"_s, 3}, QString());
    EXPECT_TRUE(runTask(std::move(first)).has_value());
    EXPECT_TRUE(runTask(std::move(second)).has_value());
    EXPECT_FALSE(CaptureMark::isSet());
    // Both hooks of both captures (before and after each wait) were refused.
    EXPECT_EQ(m_hooking.hookResults, (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(log.contains(u"report.capture.skipped reason=reentry"_s));
    // Two events for the two errors, and none for the four attempts made by the hook.
    EXPECT_EQ(storedEvents(), 2);
}

TEST_F(HubFixture, SamplingDrawsOnlyBelowFullRateAndDropsAboveTheRate)
{
    // With a rate of 0.5, a draw of 0.9 drops the event and the later draw of 0.4 keeps it.
    m_random.pushDouble(0.9);
    m_options.sampleRate = 0.5;
    EXPECT_FALSE(runTask(m_hub.captureException(CapturedError{u"A"_s, {}, 1}, QString())));
    m_random.pushDouble(0.4);
    EXPECT_TRUE(runTask(m_hub.captureException(CapturedError{u"A"_s, {}, 2}, QString())));
    // Switching sampling off overrides the rate: even at 0.0 the event is kept, and no number is
    // drawn.
    m_options.enableSampling = false;
    m_options.sampleRate = 0.0;
    EXPECT_TRUE(runTask(m_hub.captureException(CapturedError{u"A"_s, {}, 3}, QString())));
    m_options.enableSampling = true;
    m_options.sampleRate = 1.0;
    EXPECT_TRUE(runTask(m_hub.captureException(CapturedError{u"A"_s, {}, 4}, QString())));
    // Four captures but only two draws, since neither disabled sampling nor a rate of 1.0 needs a
    // random number. The two pushed values are therefore used by the captures they were meant for.
    EXPECT_EQ(m_random.doublesTaken(), 2);
}

TEST_F(HubFixture, DisabledCapturesNothingAndAddsNoBreadcrumb)
{
    // Set after the hub was built, so the switch has to be looked at on each capture and
    // breadcrumb, not once at construction.
    m_options.enabled = false;
    EXPECT_FALSE(runTask(m_hub.captureEvent(test::plainEvent(m_clock.now()))));
    ReportBreadcrumb crumb;
    crumb.type = u"default"_s;
    m_hub.addBreadcrumb(crumb);
    EXPECT_TRUE(m_hub.scope().breadcrumbs().empty());
    EXPECT_EQ(storedEvents(), 0);
}

TEST_F(HubFixture, AThrowingScopeCallbackKeepsItsChangesAndNeverReachesTheCaller)
{
    test::LogCapture log;
    // The tag is set before the throw and must survive it: the callback's changes are not rolled
    // back.
    EXPECT_NO_THROW(m_hub.configureScope([](Scope &scope) {
        scope.setTag(u"role"_s, u"admin"_s);
        throw std::runtime_error("callback broke");
    }));
    EXPECT_TRUE(log.contains(u"report.configureScope.fail reason=callback broke"_s));
    EXPECT_EQ(*m_hub.scope().tags().find(u"role"_s), u"admin"_s);
}

TEST(HubCapture, ManualCaptureDescribesTheErrorObject)
{
    const CapturedError error =
        CapturedError::from(std::make_exception_ptr(std::invalid_argument("bad input")));
    EXPECT_EQ(error.type, u"std::invalid_argument"_s);
    EXPECT_EQ(error.value, u"bad input"_s);
    EXPECT_NE(error.identity, 0u);
    // An int has no what() to ask, but its type name must still be found.
    EXPECT_EQ(CapturedError::from(std::make_exception_ptr(42)).type, u"int"_s);
}

// An integration that fails to register when told to. Each instance has its own name, so the
// registered list and the log show which one it was.
class ThrowingIntegration final : public ReportIntegration {
public:
    explicit ThrowingIntegration(QString name, bool fails)
        : m_name(std::move(name))
        , m_fails(fails)
    {
    }
    QString name() const override { return m_name; }
    QCoro::Task<> registerWith(Hub &, ErrorReportOptions &) override
    {
        // The co_return below makes this a coroutine, so the exception is kept in the task and
        // comes out where the task is awaited, not at the call itself.
        if (m_fails)
            throw std::runtime_error("no hook");
        co_return;
    }

private:
    QString m_name;
    bool m_fails;
};

class FacadeFixture : public ::testing::Test {
protected:
    // The clock, random source and folder handed to the reporter are members, and they still exist
    // while this body runs. The reset has to happen here, before they are destroyed.
    ~FacadeFixture() override
    {
        // The start-up's prune and drain finish first: statements run in order.
        if (ReportDatabase *db = ErrorReport::database())
            (void)runTask(db->run<int>([](SqlConnection &) { return Result<int>(Success{0}); }));
        QCoreApplication::processEvents();
        ErrorReport::resetForTesting();
    }

    // Each call creates new integrations but reuses the same clock, random source and folder. The
    // failing integration stands in the middle, so a start-up that stopped at the first error
    // would leave out the third.
    ErrorReportEnvironment environment()
    {
        ErrorReportEnvironment env;
        env.clock = &m_clock;
        env.random = &m_random;
        const QString folder = m_dir.path();
        env.database = ReportDatabase::Options{[folder] { return folder; }, {}};
        env.integrations = std::vector<std::shared_ptr<ReportIntegration>>{
            std::make_shared<ThrowingIntegration>(u"first"_s, false),
            std::make_shared<ThrowingIntegration>(u"broken"_s, true),
            std::make_shared<ThrowingIntegration>(u"third"_s, false)};
        return env;
    }

    QTemporaryDir m_dir;
    FakeClock m_clock;
    FakeRandom m_random;
};

TEST_F(FacadeFixture, BeforeInitEverythingIsANoOpAndLaterInitDoesNotReplayIt)
{
    ErrorReport::setTag(u"role"_s, u"lost"_s);
    EXPECT_FALSE(runTask(ErrorReport::captureException(CapturedError{u"E"_s, {}, 1}, QString())));
    EXPECT_EQ(ErrorReport::currentOptions(), nullptr);

    // A negative limit is refused with an exception that passes through the awaited task, and the
    // reporter must not be left half started.
    EXPECT_THROW(runTask(ErrorReport::init([](ErrorReportOptions &o) { o.maxBreadcrumbs = -1; },
                                           environment())),
                 ErrorReportArgumentError);
    EXPECT_FALSE(ErrorReport::isRunning());

    test::LogCapture log;
    // Starts normally after the refused init, so that attempt must not count as the first of two.
    runTask(ErrorReport::init([](ErrorReportOptions &o) { o.maxBreadcrumbs = 10; }, environment()));
    ASSERT_TRUE(ErrorReport::isRunning());
    EXPECT_EQ(ErrorReport::registeredIntegrations(), (QStringList{u"first"_s, u"third"_s}));
    EXPECT_TRUE(log.contains(u"report.integration.register.fail name=broken reason=no hook"_s));
    // The tag set before init is gone: it was dropped, not queued for later.
    EXPECT_TRUE(ErrorReport::hub()->scope().tags().isEmpty());
    EXPECT_EQ(ErrorReport::currentOptions()->maxBreadcrumbs, 10);

    // Written out instead of using EXPECT_THROW because the message is checked too.
    try {
        runTask(ErrorReport::init({}, environment()));
        ADD_FAILURE() << "a second init started";
    } catch (const std::logic_error &error) {
        EXPECT_EQ(
            QString::fromUtf8(error.what()),
            u"ErrorReport.init called twice without close() — call ErrorReport.close() first."_s);
    }
    // The refused second init must leave the running reporter as it was.
    EXPECT_TRUE(ErrorReport::isRunning());
}

// An endpoint on this machine that takes nothing: reporting is on, uploads fail.
void reportToLoopback(ErrorReportOptions &options)
{
    options.remoteServerUrl = u"http://127.0.0.1:9/api/1/envelope"_s;
    options.remoteProjectKey = u"project-key"_s;
}

TEST_F(FacadeFixture, UserAndTagChangesReachLaterEventsOnly)
{
    runTask(ErrorReport::init(reportToLoopback, environment()));
    ErrorReport::setUser(ReportUser{u"7"_s, u"aye"_s, u"aye@example.test"_s, {}, {}});
    ErrorReport::setTag(u"role"_s, u"admin"_s);
    ErrorReport::setStructuredTag(u"user_info"_s, ReportMap{{"user_id", "7"}});
    const auto first = runTask(ErrorReport::captureException(
        std::make_exception_ptr(std::runtime_error("one")), QString()));
    // The first capture has already finished here, so clearing the user and tags can only affect
    // the second.
    ErrorReport::clearUser();
    ErrorReport::removeTag(u"role"_s);
    ErrorReport::removeStructuredTag(u"user_info"_s);
    const auto second = runTask(ErrorReport::captureException(
        std::make_exception_ptr(std::runtime_error("two")), QString()));
    ASSERT_TRUE(first && second);

    ReportServiceImpl reader(*ErrorReport::database(), m_clock);
    const auto one = runTask(reader.loadFullEvent(*first));
    const auto two = runTask(reader.loadFullEvent(*second));
    // There are two levels to check before the double dereference below: the read itself may have
    // failed, or it may have found no event with that id.
    ASSERT_TRUE(one.data() && *one.data() && two.data() && *two.data());
    EXPECT_EQ((**one.data()).user->email, u"aye@example.test"_s);
    EXPECT_EQ(*(**one.data()).tags.find(u"role"_s), u"admin"_s);
    EXPECT_FALSE((**two.data()).user.has_value());
    EXPECT_TRUE((**two.data()).tags.isEmpty());
    EXPECT_EQ((**two.data()).exceptions[0].value, u"two"_s);
    EXPECT_EQ((**two.data()).exceptions[0].mechanism.type, u"manual"_s);
}

struct StoredUserCase {
    const char *name;
    // Without a value, both the URL and the project key are left unset.
    std::optional<QString> endpoint;
    /// Reporting is on: the event may carry the e-mail and name it is sent with.
    bool sends;
};

class StoredUser
    : public FacadeFixture
    , public ::testing::WithParamInterface<StoredUserCase> {};

// With reporting off events are kept on the device all the same; what they
// say of the user is the id alone.
TEST_P(StoredUser, CarriesTheEmailAndNameOnlyWhenReportingIsOn)
{
    const std::optional<QString> endpoint = GetParam().endpoint;
    runTask(ErrorReport::init(
        [endpoint](ErrorReportOptions &o) {
            if (endpoint) {
                o.remoteServerUrl = *endpoint;
                o.remoteProjectKey = u"project-key"_s;
            }
        },
        environment()));
    // All five parts of the user are filled in, so the check with reporting off can show that
    // everything but the id is dropped.
    ErrorReport::setUser(ReportUser{u"7"_s, u"Aye Aye"_s, u"aye@example.test"_s, u"203.0.113.7"_s,
                                    ReportMap{{"phone", "+95 9 7712 3456"}}});
    const auto id = runTask(ErrorReport::captureException(
        std::make_exception_ptr(std::runtime_error("one")), QString()));
    ASSERT_TRUE(id);

    ReportServiceImpl reader(*ErrorReport::database(), m_clock);
    const auto event = runTask(reader.loadFullEvent(*id));
    ASSERT_TRUE(event.data() && *event.data());
    const std::optional<ReportUser> &user = (**event.data()).user;
    ASSERT_TRUE(user);
    EXPECT_EQ(user->id, u"7"_s);
    if (GetParam().sends) {
        EXPECT_EQ(user->email, u"aye@example.test"_s);
        EXPECT_EQ(user->username, u"Aye Aye"_s);
    } else {
        // Compares the whole user, so the network address and the extra data are covered as well
        // as name and e-mail.
        EXPECT_EQ(*user, (ReportUser{u"7"_s, {}, {}, {}, {}}));
        // Nothing of them in the file either.
        const auto stored =
            runTask(ErrorReport::database()->run<QStringList>([](SqlConnection &db) {
                // In SQL, joining text with NULL gives NULL, so coalesce turns each missing column
                // into empty text. The result is empty only if all three columns hold nothing.
                auto got =
                    db.select<QString>(u"SELECT coalesce(username, '') || coalesce(email, '') "
                                       "|| coalesce(data_json, '') FROM report_user;"_s,
                                       {}, [](const SqlRow &r) { return r.text(0); });
                if (const Failure *f = got.failure())
                    return Result<QStringList>(*f);
                return Result<QStringList>(
                    Success{QStringList(got.data()->begin(), got.data()->end())});
            }));
        ASSERT_TRUE(stored.data());
        // A list with one empty text means that a single user row exists and its three columns are
        // empty. An empty list would mean no row at all.
        EXPECT_EQ(*stored.data(), QStringList{QString()});
    }
}

// The last two cases both use plain http: it is refused for an ordinary host but accepted for the
// loopback address. A refused endpoint has to leave reporting off, just like a missing one.
INSTANTIATE_TEST_SUITE_P(
    Reporting, StoredUser,
    ::testing::Values(StoredUserCase{"off_without_an_endpoint", std::nullopt, false},
                      StoredUserCase{"off_with_a_refused_plain_endpoint",
                                     u"http://reports.example.test/api/1/envelope"_s, false},
                      StoredUserCase{"on", u"http://127.0.0.1:9/api/1/envelope"_s, true}),
    test::CaseName{});

} // namespace
} // namespace tavrin
