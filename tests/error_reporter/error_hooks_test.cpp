/*
 * Drives the error hooks end to end: an error is raised in an event handler, a detached task or a
 * helper process, and the test reads what the reporter stored or sent. The fixture installs its
 * own event handler first, starts the reporter on a temporary folder with fake time and
 * randomness, and undoes both in reverse order. Capturing is asynchronous, so tests wait for rows
 * before they compare them. The process tests have two stages: the helper leaves a crash file,
 * then a new start turns it into an event.
 */
#include "error_reporter/api/error_report.h"
#include "error_reporter/integrations/error_hook_integrations.h"
#include "error_reporter/integrations/native_crash_integration.h"
#include "error_reporter/integrations/report_navigator_observer.h"
#include "error_reporter/model/report_json.h"
#include "error_reporter/options/error_report_options.h"

#include "core/async/detached_task.h"
#include "core/async/event_error_hook.h"
#include "core/time/fake_clock.h"
#include "core/time/fake_random.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "support/case_name.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <QCoroSignal>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace tavrin::test {

// Throws from its event handler: the error escapes event delivery.
class ThrowingReceiver final : public QObject {
    Q_OBJECT
public:
    // When set, this same exception object is thrown, so a test can show one object to several
    // hooks. When null, a new runtime_error is thrown.
    std::exception_ptr toThrow;

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User) {
            if (toThrow)
                std::rethrow_exception(toThrow);
            throw std::runtime_error("handler broke");
        }
        // Other events keep their normal handling, so only a User event makes the object throw.
        return QObject::event(event);
    }
};

// A signal of its own to wait on: QCoro 0.8 binds the hidden argument of Qt's
// private signals (objectNameChanged, QTimer::timeout) to a null reference,
// which the undefined-behaviour sanitizer rightly refuses.
class Trigger final : public QObject {
    Q_OBJECT
signals:
    // moc writes the body of the signal. As the class is defined in a source file, the generated
    // code has to be included at the end of that file.
    void fired();
};

namespace {

QCoro::Task<> failDetached(std::exception_ptr error)
{
    // Rethrowing keeps the identity of the exception object, and a null pointer selects the
    // logic_error below.
    if (error)
        std::rethrow_exception(error);
    throw std::logic_error("detached task broke");
    // Never reached, but without a co_return the function would not be a coroutine and the throw
    // would hit the caller directly.
    co_return;
}

QCoro::Task<> markRan(bool *ran)
{
    *ran = true;
    // Nothing is awaited, so the body runs to its end as soon as the task is started.
    co_return;
}

QCoro::Task<int> failWithValue()
{
    throw std::runtime_error("value task broke");
    co_return 0;
}

// Resumes when the trigger fires: a task still running when its context goes.
QCoro::Task<int> valueAfterSignal(Trigger *trigger, int value)
{
    co_await qCoro(trigger, &Trigger::fired);
    co_return value;
}

// Holds what the reporter points to while it runs. TearDown resets the reporter before these
// members are destroyed, so the clock and random pointers stay valid for as long as they are in
// use.
class ErrorHooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before start(), so the reporter finds an earlier handler to pass errors on to.
        // The handler that was there before the test is kept for TearDown.
        m_previousEventHandler =
            setEventErrorHandler([this](const EventError &) { ++previousEventCalls; });
    }

    void TearDown() override
    {
        // Pending work is finished while the reporter and its database still exist.
        settle();
        ErrorReport::resetForTesting();
        // The reporter gave the earlier handler back when it went.
        (void)setEventErrorHandler(std::move(m_previousEventHandler));
    }

    void start(std::function<void(ErrorReportOptions &)> configure = {})
    {
        ErrorReportEnvironment env;
        env.clock = &clock;
        env.random = &random;
        // The lambda below copies this path, so it does not depend on the fixture when it is
        // called.
        const QString folder = dir.path();
        env.database = ReportDatabase::Options{[folder] { return folder; }, {}};
        env.crashFolder = folder + u"/crashes"_s;
        // The list names the integrations to use. NativeCrashIntegration is left out here and is
        // covered by the process tests.
        env.integrations = std::vector<std::shared_ptr<ReportIntegration>>{
            std::make_shared<UiBindingIntegration>(), std::make_shared<UiErrorIntegration>(),
            std::make_shared<PlatformDispatcherErrorIntegration>(),
            std::make_shared<IsolateErrorIntegration>(),
            std::make_shared<AppLifecycleIntegration>()};
        // Blocks until init has completed, so the hooks are in place when start() returns.
        runTask(ErrorReport::init(std::move(configure), env));
    }

    void settle()
    {
        QCoreApplication::processEvents();
        // With no database there is nothing to wait for. Otherwise an empty job is sent through
        // it, which serves as a barrier for earlier writes as long as jobs run in the order they
        // were queued.
        if (ReportDatabase *db = ErrorReport::database())
            (void)runTask(db->run<int>([](SqlConnection &) { return Result<int>(Success{0}); }));
    }

    // Runs a query on the database and returns the first column as text. It settles first, so
    // writes already under way are included.
    QStringList rows(const QString &sql)
    {
        settle();
        auto read = runTask(ErrorReport::database()->run<QStringList>([sql](SqlConnection &db) {
            auto got = db.select<QString>(sql, {}, [](const SqlRow &r) { return r.text(0); });
            // Passes the query's failure on as the job's own, since got must not be read as data
            // in that case.
            if (const Failure *f = got.failure())
                return Result<QStringList>(*f);
            return Result<QStringList>(
                Success{QStringList(got.data()->begin(), got.data()->end())});
        }));
        // The marker makes a failed read visible in a comparison, where an empty list would look
        // like an empty table.
        return read.data() ? *read.data() : QStringList{u"<failed>"_s};
    }

    bool waitForEvents(qsizetype count)
    {
        // Each poll goes through rows() and so turns the event loop too, which lets pending
        // captures move forward.
        return waitUntil(
            [&] { return rows(u"SELECT event_id FROM report_events;"_s).size() >= count; });
    }

    QTemporaryDir dir;
    FakeClock clock;
    FakeRandom random;
    // Counts the errors that reach the handler installed before the reporter.
    int previousEventCalls = 0;

private:
    EventErrorHandler m_previousEventHandler;
};

TEST_F(ErrorHooks, ExceptionFromAnEventHandlerBecomesOneUiErrorEvent)
{
    start();
    ThrowingReceiver receiver;
    QEvent event(QEvent::User);
    // The exception leaves event() but does not reach this test: delivery reports false instead.
    EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &event));
    EXPECT_EQ(previousEventCalls, 1) << "the handler installed before still sees the error";

    ASSERT_TRUE(waitForEvents(1));
    // The columns are joined into one text so that a single comparison covers them. The final 0
    // marks the error as unhandled.
    EXPECT_EQ(rows(u"SELECT type || '|' || value || '|' || mechanism_type || '|' || "
                   "mechanism_handled FROM report_exceptions;"_s),
              QStringList{u"std::runtime_error|handler broke|ui_error|0"_s});
    const QStringList contexts =
        rows(u"SELECT data_json FROM report_contexts WHERE kind = 'ui_toolkit';"_s);
    ASSERT_EQ(contexts.size(), 1);
    // The context names the receiver's class and the event type, which is what tells a maintainer
    // where the error arose.
    EXPECT_EQ(contexts.first(),
              u"{\"library\":\"tavrin::test::ThrowingReceiver\",\"context\":\"User\"}"_s);
    // Frame contents depend on the build, so only their presence is checked.
    EXPECT_GT(rows(u"SELECT COUNT(*) FROM report_stack_frames;"_s).value(0).toInt(), 0);
}

TEST_F(ErrorHooks, ExceptionEscapingADetachedTaskIsHandledAndCaptured)
{
    start();
    startDetached(failDetached(nullptr));
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(rows(u"SELECT type || '|' || mechanism_type FROM report_exceptions;"_s),
              QStringList{u"std::logic_error|platform_dispatcher"_s});
    // The program runs on: the next detached task runs as usual.
    bool ran = false;
    // The flag can be checked right after this call because markRan never suspends.
    startDetached(markRan(&ran));
    EXPECT_TRUE(ran);
}

TEST_F(ErrorHooks, ATaskStartedWithAContextIsCapturedOnFailureAndCallsBackOnlyWhileItLives)
{
    start();
    QObject context;
    bool called = false;
    // The callback wants an int that the failed task never produces, so it must stay uncalled even
    // though its context is alive.
    startDetached(failWithValue(), &context, [&](int) { called = true; });
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_FALSE(called);
    EXPECT_EQ(
        rows(u"SELECT type || '|' || value || '|' || mechanism_type FROM report_exceptions;"_s),
        QStringList{u"std::runtime_error|value task broke|platform_dispatcher"_s});

    Trigger trigger;
    int seen = 0;
    // The task suspends until the trigger fires, so nothing has been delivered when this call
    // returns.
    startDetached(valueAfterSignal(&trigger, 7), &context, [&](int value) { seen = value; });
    emit trigger.fired();
    EXPECT_TRUE(test::waitUntil([&] { return seen == 7; })) << seen;

    auto gone = std::make_unique<QObject>();
    bool lateCall = false;
    startDetached(valueAfterSignal(&trigger, 8), gone.get(), [&] { lateCall = true; });
    // The context is destroyed while its task is still suspended. The task itself goes on to
    // finish, but its callback must be dropped.
    gone.reset();
    // A second task on the same signal shows when the first has resumed.
    int witness = 0;
    startDetached(valueAfterSignal(&trigger, 9), &context, [&](int value) { witness = value; });
    emit trigger.fired();
    ASSERT_TRUE(test::waitUntil([&] { return witness == 9; }));
    EXPECT_FALSE(lateCall) << "the context went before the task ended";
}

TEST_F(ErrorHooks, OneErrorObjectSeenByTwoHooksIsCapturedOnceWithinTwoSeconds)
{
    start();
    // Both hooks receive this one exception object, so the second sighting can be recognised by
    // identity and not merely by equal text.
    const std::exception_ptr shared = std::make_exception_ptr(std::runtime_error("seen twice"));
    ThrowingReceiver receiver;
    receiver.toThrow = shared;
    QEvent event(QEvent::User);
    (void)QCoreApplication::sendEvent(&receiver, &event);
    // The same object arrives again through another hook while the fake clock stands still, which
    // puts it inside the two-second window.
    startDetached(failDetached(shared));
    ASSERT_TRUE(waitForEvents(1));
    // Gives a wrongly stored second event the time to show up before the count is checked.
    settle();
    // The first hook to see the error decides the mechanism.
    EXPECT_EQ(rows(u"SELECT mechanism_type FROM report_exceptions;"_s), QStringList{u"ui_error"_s});

    // Three seconds exceed the window, so the same object now counts as a new error and makes a
    // second event.
    clock.advance(std::chrono::seconds(3));
    startDetached(failDetached(shared));
    ASSERT_TRUE(waitForEvents(2));
}

TEST_F(ErrorHooks, WithTheReporterOffNoHookIsInstalled)
{
    start([](ErrorReportOptions &o) { o.enabled = false; });
    // The integrations are still listed when the reporter is off, so this list does not tell
    // whether their hooks are active.
    EXPECT_EQ(ErrorReport::registeredIntegrations(),
              (QStringList{u"ui_binding"_s, u"ui_error"_s, u"platform_dispatcher"_s, u"isolate"_s,
                           u"app_lifecycle"_s}));
    ThrowingReceiver receiver;
    QEvent event(QEvent::User);
    (void)QCoreApplication::sendEvent(&receiver, &event);
    EXPECT_EQ(previousEventCalls, 1); // only the earlier handler
    // Even the crash folder is not created.
    EXPECT_FALSE(QDir(dir.path() + u"/crashes"_s).exists());
}

// Pairs a Qt application state with the name the reporter uses for it. These cases need no running
// reporter, hence the separate fixture.
struct LifecycleName {
    const char *name;
    Qt::ApplicationState state;
    const char *expected;
};

class LifecycleNames : public ::testing::TestWithParam<LifecycleName> {};

TEST_P(LifecycleNames, AsTheShellNamesThem)
{
    EXPECT_EQ(AppLifecycleIntegration::stateName(GetParam().state),
              QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    States, LifecycleNames,
    ::testing::Values(LifecycleName{"active", Qt::ApplicationActive, "resumed"},
                      LifecycleName{"inactive", Qt::ApplicationInactive, "inactive"},
                      LifecycleName{"hidden", Qt::ApplicationHidden, "hidden"},
                      LifecycleName{"suspended", Qt::ApplicationSuspended, "paused"}),
    CaseName{});

TEST_F(ErrorHooks, LifecycleChangesAreBreadcrumbs)
{
    start();
    // Calling the static method directly avoids having to change the state of the real
    // application.
    AppLifecycleIntegration::didChangeAppLifecycleState(Qt::ApplicationInactive);
    AppLifecycleIntegration::didChangeAppLifecycleState(Qt::ApplicationActive);
    const std::vector<ReportBreadcrumb> crumbs = ErrorReport::hub()->scope().breadcrumbs();
    // Exactly two crumbs also shows that starting the reporter leaves none of its own.
    ASSERT_EQ(crumbs.size(), 2u);
    EXPECT_EQ(crumbs[0].type, u"navigation"_s);
    EXPECT_EQ(crumbs[0].category, u"app.lifecycle"_s);
    // A breadcrumb's data is optional, and both crumbs here are expected to carry it.
    EXPECT_EQ(jsonText(*crumbs[0].data), R"({"state":"inactive"})");
    EXPECT_EQ(jsonText(*crumbs[1].data), R"({"state":"resumed"})");
}

TEST_F(ErrorHooks, NavigationBreadcrumbsFollowPushAndPopAndSetTheTransaction)
{
    start();
    ReportNavigatorObserver observer;
    // An object without a name appears as null in the breadcrumb, not as an empty text.
    QObject unnamed;
    QObject settings;
    settings.setObjectName(u"/settings"_s);
    observer.didPush(&settings, &unnamed);
    // The arguments are the same as for the push, but the direction turns round: the first object
    // is now the one being left.
    observer.didPop(&settings, &unnamed);
    const std::vector<ReportBreadcrumb> crumbs = ErrorReport::hub()->scope().breadcrumbs();
    ASSERT_EQ(crumbs.size(), 2u);
    EXPECT_EQ(crumbs[0].category, u"navigation"_s);
    EXPECT_EQ(jsonText(*crumbs[0].data), R"({"from":null,"to":"/settings","op":"push"})");
    EXPECT_EQ(jsonText(*crumbs[1].data), R"({"from":"/settings","to":null,"op":"pop"})");
    // Going back to the unnamed object does not clear the transaction, so the last known name
    // stays.
    EXPECT_EQ(ErrorReport::hub()->scope().transaction, u"/settings"_s);
}

TEST_F(ErrorHooks, NavigationBreadcrumbsOffRecordNothing)
{
    start([](ErrorReportOptions &o) { o.navigationBreadcrumbs = false; });
    ReportNavigatorObserver observer;
    QObject settings;
    settings.setObjectName(u"/settings"_s);
    observer.didPush(&settings, nullptr);
    EXPECT_TRUE(ErrorReport::hub()->scope().breadcrumbs().empty());
    // The option turns off the transaction name along with the breadcrumbs.
    EXPECT_EQ(ErrorReport::hub()->scope().transaction, std::nullopt);
}

// One way for the helper to die. The mode is passed to it on the command line, and the next three
// fields are what its crash file must say.
struct ProcessEnd {
    const char *name;
    const char *mode;
    const char *kind;
    const char *errorName;
    const char *message;
};

// Stands apart from ErrorHooks because the reporter here must start only after the helper has
// died.
class ProcessEnds : public ::testing::TestWithParam<ProcessEnd> {};

// The helper ends itself; its crash file is there once it is gone.
TEST_P(ProcessEnds, LeaveACrashFileWrittenAtOnce)
{
    QTemporaryDir folder;
    QProcess helper;
    // QStringLiteral accepts only a string literal, so the build has to define this macro as a
    // quoted path.
    helper.start(QStringLiteral(TAVRIN_REPORT_HOOK_HELPER),
                 {folder.path(), QString::fromLatin1(GetParam().mode)});
    ASSERT_TRUE(helper.waitForFinished(20000));
    // A normal exit would mean that the helper outlived the error it was meant to die from.
    EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit);
    const QStringList files =
        QDir(folder.path() + u"/crashes"_s).entryList({u"*.kvxcrash"_s}, QDir::Files);
    // The helper's error output is added to the message, as the cause of a missing file would
    // otherwise be lost with the process.
    ASSERT_EQ(files.size(), 1) << helper.readAllStandardError().constData();
    QFile file(folder.path() + u"/crashes/"_s + files.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Checking the start of the file fixes the order of the header lines as well as their values.
    EXPECT_TRUE(text.startsWith(u"kvx_crash=1\nplatform=linux\nkind="_s +
                                QString::fromLatin1(GetParam().kind) + u"\nname="_s +
                                QString::fromLatin1(GetParam().errorName) + u'\n'))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"\nmessage="_s + QString::fromLatin1(GetParam().message) + u'\n'))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"\nbacktrace:\n#"_s)) << text.toStdString();
    // Closed before the reporter starts, which reads and removes this file.
    file.close();

    // The next start sends it as one fatal event and removes it.
    FakeService fake;
    ASSERT_TRUE(fake.start());
    ErrorReportEndpoint &endpoint = fake.installErrorReportEndpoint();
    FakeClock clock;
    ErrorReportEnvironment env;
    env.clock = &clock;
    // The database shares the helper's folder, and the lambda holds its own copy of the path.
    const QString dbFolder = folder.path();
    env.database = ReportDatabase::Options{[dbFolder] { return dbFolder; }, {}};
    env.crashFolder = folder.path() + u"/crashes"_s;
    // The pointer is kept so that the test can wait for this integration's activation after init
    // has returned.
    auto crashes = std::make_shared<NativeCrashIntegration>();
    env.integrations = std::vector<std::shared_ptr<ReportIntegration>>{crashes};
    const QString url = endpoint.url().toString();
    runTask(ErrorReport::init(
        [url](ErrorReportOptions &o) {
            o.remoteServerUrl = url;
            o.remoteProjectKey = QString::fromLatin1(ErrorReportEndpoint::kProjectKey);
        },
        env));
    runTask(crashes->activation());
    // Only acceptance by the fake service counts as sent. The result is kept and asserted further
    // down, after the reporter has been shut down.
    const bool sent = waitUntil([&] { return endpoint.eventIds().size() == 1; });
    // Calling first() on an empty list is not allowed, so an unsent event gives an empty body.
    const QByteArray body =
        sent ? endpoint.events().value(endpoint.eventIds().first()) : QByteArray();
    (void)runTask(
        ErrorReport::database()->run<int>([](SqlConnection &) { return Result<int>(Success{0}); }));
    // Comes before the assertion, because a failing ASSERT leaves the test at once and would let
    // the reporter outlive the clock it points to.
    ErrorReport::resetForTesting();
    ASSERT_TRUE(sent);
    EXPECT_TRUE(body.contains("\"level\":\"fatal\"")) << body.constData();
    EXPECT_TRUE(body.contains(GetParam().errorName)) << body.constData();
    // A file left behind would be picked up again at the following start.
    EXPECT_TRUE(
        QDir(folder.path() + u"/crashes"_s).entryList({u"*.kvxcrash"_s}, QDir::Files).isEmpty());
}

// The first helper dies from an exception nobody catches, so the name is the exception's type. The
// second calls qFatal, where there is no exception and the name is qFatal itself.
INSTANTIATE_TEST_SUITE_P(Helper, ProcessEnds,
                         ::testing::Values(ProcessEnd{"uncaught_exception", "terminate",
                                                      "terminate", "std::runtime_error",
                                                      "the helper gave up"},
                                           ProcessEnd{"qfatal", "fatal", "fatal", "qFatal",
                                                      "the helper met a fatal state 7"}),
                         CaseName{});

} // namespace
} // namespace tavrin::test

#include "error_hooks_test.moc"
