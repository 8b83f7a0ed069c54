/*
 * Covers three pieces of the program's outer layer: reading push messages, reporting errors, and
 * clearing local data. The push tests feed JSON texts to plain functions and compare what comes
 * back, while the report tests swap the process-wide reporter and check that its failures end in
 * the log and never reach the caller. One report test runs the real reporter against the fake
 * service, from the session's scope to the uploaded event. Tests that install a reporter remove it
 * at the end, since it would otherwise stay for the tests that follow.
 */
#include "app/error_report_service.h"
#include "app/push_payload.h"
#include "app/unsaved_work.h"
#include "core/config/app_version.h"

#include "error_reporter/api/error_report.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "support/case_name.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Text that does not parse gives an empty object and no failure, so a typing slip in a case shows
// up only in the checks after it.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// A push carries its nested objects as JSON text. After decoding, the sender is found inside meta,
// while the conversation stays at the top level.
TEST(PushPayload, MetaAndSenderTextsBecomeMaps)
{
    const QJsonObject message = json(R"({"event":"user_mentioned","meta":"{\"a\":1}",
        "sender":"{\"name\":\"Aye\"}","conversation":"{\"slug\":\"s1\"}"})");
    const QJsonObject payload = notificationFromPushPayload(message);
    const QJsonObject meta = payload.value(u"meta"_s).toObject();
    EXPECT_EQ(meta.value(u"a"_s).toInt(), 1);
    EXPECT_EQ(meta.value(u"sender"_s).toObject().value(u"name"_s).toString(), u"Aye"_s);
    EXPECT_EQ(payload.value(u"conversation"_s).toObject().value(u"slug"_s).toString(), u"s1"_s);
    EXPECT_TRUE(isBackendPush(payload));
}

TEST(PushPayload, ItsNotificationIsReadLikeAListRow)
{
    // The raw string needs the js delimiter because the mention in the preview contains a closing
    // bracket followed by a quote, which would end a plain raw string early.
    const NotificationItem item = notificationItemFromPush(json(R"js({"event":"MESSAGE_REPLIED",
        "notification_id":7,"meta":"{\"replied_by\":{\"name\":\"Ko\"},\"message_id\":\"m2\"}",
        "conversation":"{\"slug\":\"s1\",\"name\":\"Ops\"}","preview":"see @[Bo](u2)"})js"));
    EXPECT_EQ(item.type, NotificationType::messageReplied);
    // The id arrives as the number 7 and is kept as text.
    EXPECT_EQ(item.id, u"7"_s);
    EXPECT_EQ(item.title, u"Ko replied"_s);
    // Built from two fields: the conversation's name gives the "in Ops: " part, and the mention
    // markup in the preview is reduced to the bare name, so "see @[Bo](u2)" reads "see Bo".
    EXPECT_EQ(item.subtitle, u"in Ops: see Bo"_s);
    EXPECT_EQ(item.conversationSlug, u"s1"_s);
    EXPECT_EQ(item.mentionableId, u"m2"_s);
}

// A meta text that cannot be decoded is logged and passed on unchanged. The message also has no
// event, and that is what keeps it from counting as a backend push.
TEST(PushPayload, BrokenMetaStaysAndNoEventIsNotABackendPush)
{
    test::LogCapture log;
    const QJsonObject payload =
        notificationFromPushPayload(json(R"({"meta":"{broken","title":"x"})"));
    EXPECT_EQ(payload.value(u"meta"_s).toString(), u"{broken"_s);
    EXPECT_TRUE(log.contains(u"failed to decode push meta"_s));
    EXPECT_FALSE(isBackendPush(payload));
    EXPECT_EQ(decodeJsonIfString(QJsonValue(u"not json"_s)), QJsonValue(u"not json"_s));
}

// The filled expectation picks the outcome: expectCancelled means a cancellation, expectTitle a
// shown notification, and neither of them means the push is ignored.
struct CallPushCase {
    const char *name;
    const char *message;
    bool foreground;
    QString language;
    QString expectCancelled;
    QString expectTitle;
    QString expectBody;
};

class CallPush : public ::testing::TestWithParam<CallPushCase> {};

TEST_P(CallPush, DecidesAsExpected)
{
    const CallPushCase &c = GetParam();
    const QJsonObject message = json(c.message);
    // Holds for each case, including the one without a call id: the type alone makes it a call
    // push, and the missing id matters only in the decision.
    ASSERT_TRUE(isCallPush(message));
    const CallPushAction action = decideCallPush(message, c.foreground, c.language);
    if (!c.expectCancelled.isEmpty()) {
        // Asserted before std::get, which would throw if the action held another alternative.
        ASSERT_TRUE(std::holds_alternative<CancelCallNotification>(action));
        EXPECT_EQ(std::get<CancelCallNotification>(action).notificationId, c.expectCancelled);
    } else if (!c.expectTitle.isEmpty()) {
        ASSERT_TRUE(std::holds_alternative<ShowCallNotification>(action));
        const auto &show = std::get<ShowCallNotification>(action);
        EXPECT_EQ(show.title, c.expectTitle);
        EXPECT_EQ(show.body, c.expectBody);
        // The payload repeats the notification's id, so the two must agree.
        EXPECT_EQ(show.payload.value(u"id"_s).toString(), show.notificationId);
    } else {
        EXPECT_TRUE(std::holds_alternative<IgnoreCallPush>(action));
    }
}

// Call ids come as numbers or as text, and 42 becomes the notification id call_42. The foreground
// case and the two shown ones are all incoming calls with an id, so the foreground flag alone
// makes the first one silent. Without a caller name the title falls back to a text in the chosen
// language.
INSTANTIATE_TEST_SUITE_P(
    Calls, CallPush,
    ::testing::Values(
        CallPushCase{"ended_cancels",
                     R"({"type":"call_ended","call_id":42})",
                     false,
                     u"en"_s,
                     u"call_42"_s,
                     {},
                     {}},
        CallPushCase{"foreground_shows_nothing",
                     R"({"type":"incoming_call","call_id":"7"})",
                     true,
                     u"en"_s,
                     {},
                     {},
                     {}},
        CallPushCase{
            "no_call_id_ignored", R"({"type":"incoming_call"})", false, u"en"_s, {}, {}, {}},
        CallPushCase{"burmese_unknown_caller",
                     R"({"type":"incoming_call","call_id":"7"})",
                     false,
                     u"my"_s,
                     {},
                     u"မသိသော ခေါ်ဆိုသူ"_s,
                     u"အဝင်ဖုန်း"_s},
        CallPushCase{"english_named_caller",
                     R"({"type":"incoming_call","call_id":"7","caller_name":"Ko Ko"})",
                     false,
                     u"en"_s,
                     {},
                     u"Ko Ko"_s,
                     u"Incoming call"_s}),
    test::CaseName{});

struct IgnoredHostCase {
    const char *name;
    QString uploadUrl;
    QStringList expected;
};

class IgnoredHosts : public ::testing::TestWithParam<IgnoredHostCase> {};

TEST_P(IgnoredHosts, FromTheUploadServer)
{
    AppConfig config;
    config.qxUploadServerUrl = GetParam().uploadUrl;
    EXPECT_EQ(ErrorReportService::resolveIgnoredHosts(config), GetParam().expected);
}

// A missing address and one without a host both give an empty list. An explicit port stays part of
// the entry, so the host is not listed bare when the address names a port.
INSTANTIATE_TEST_SUITE_P(
    Upload, IgnoredHosts,
    ::testing::Values(
        IgnoredHostCase{"missing", {}, {}}, IgnoredHostCase{"no_host", u"just-a-path"_s, {}},
        IgnoredHostCase{"host", u"https://up.example.test/v1"_s, {u"up.example.test"_s}},
        IgnoredHostCase{"host_and_port", u"http://127.0.0.1:8123/v1"_s, {u"127.0.0.1:8123"_s}}),
    test::CaseName{});

TEST(ErrorReportOptionsTest, RemoteOnlyWithBothKeys)
{
    AppConfig config;
    config.errorReportRemoteUrl = u"https://errors.example.test"_s;
    // With the address alone there is no remote server; the project key set next completes the
    // pair.
    EXPECT_FALSE(ErrorReportService::configure(&config).remoteServerUrl.has_value());
    config.errorReportProjectKey = u"k"_s;
    // The application version is global to the process, so it is put back right after configure
    // has read it, before a check can fail.
    const QString oldVersion = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(u"9.8.7"_s);
    const ErrorReportOptions options = ErrorReportService::configure(&config);
    QCoreApplication::setApplicationVersion(oldVersion);
    EXPECT_EQ(options.remoteServerUrl, u"https://errors.example.test"_s);
    EXPECT_EQ(options.release, u"9.8.7"_s); // the program's own version
    EXPECT_EQ(options.maxBreadcrumbs, 10);
    EXPECT_EQ(options.environment, u"production"_s);
}

// Fails in each operation, either straight away or through its task, to show that the service's
// wrappers hold back both kinds of failure.
class ThrowingReporter final : public ErrorReporter {
public:
    QCoro::Task<> init(ErrorReportOptions) override
    {
        throw std::runtime_error("reporter broken");
        // Never reached, but it makes the function a coroutine, so the exception is kept in the
        // task and thrown where the task is awaited, not at the call.
        co_return;
    }
    void setUser(const QString &, const QString &, const QString &) override { fail(); }
    void clearUser() override { fail(); }
    void setTag(const QString &, const QString &) override { fail(); }
    void removeTag(const QString &) override { fail(); }
    void setStructuredTag(const QString &, const QJsonObject &) override { fail(); }
    void removeStructuredTag(const QString &) override { fail(); }
    QCoro::Task<> captureException(QString, QString) override
    {
        fail();
        co_return;
    }

private:
    [[noreturn]] static void fail() { throw std::runtime_error("reporter broken"); }
};

TEST(ErrorReportServiceTest, ABrokenReporterNeverFailsOutwards)
{
    ErrorReportService::installReporter(std::make_shared<ThrowingReporter>());
    test::LogCapture log;
    AppConfig config;
    // Each call from here to captureException must return normally, since an exception that got
    // out would end the test. Each also leaves its own line in the log, and the loop below looks
    // for all of them.
    test::runTask(ErrorReportService::bootstrap(&config));
    ErrorReportService::setUser(u"a@b.c"_s, u"1"_s, u"A"_s);
    ErrorReportService::setTag(u"admin"_s);
    ErrorReportService::setStructuredTag({});
    ErrorReportService::removeTag();
    ErrorReportService::removeStructuredTag();
    ErrorReportService::clearUser();
    test::runTask(ErrorReportService::captureException(u"e"_s, u"s"_s));
    for (const QString &text :
         {u"bootstrap failed — running app without error reporting"_s, u"setUser failed"_s,
          u"setTag(role) failed"_s, u"setStructuredTag(user_info) failed"_s,
          u"removeTag(role) failed"_s, u"removeStructuredTag(user_info) failed"_s,
          u"clearUser failed"_s, u"captureException failed"_s})
        EXPECT_TRUE(log.contains(text)) << text.toStdString();
    ErrorReportService::installReporter(nullptr);
}

// The program's own wiring: the session's scope and a capture through the guarded
// wrappers reach the endpoint, with the release the program reports for itself.
TEST(ErrorReportServiceTest, TheInstalledReporterStoresAndUploadsThroughTheWrappers)
{
    QTemporaryDir home;
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    // Set before the reporter starts, so that its database is made in the temporary home and not
    // in the user's data folder. The path is checked near the end.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    test::FakeService fake;
    ASSERT_TRUE(fake.start());
    test::ErrorReportEndpoint &endpoint = fake.installErrorReportEndpoint();
    // The address and key come from the fake service, so the upload goes to the endpoint just
    // installed.
    const QHash<QString, QString> env =
        fake.envValues(test::FakeService::ErrorReportKeys::Endpoint);
    AppConfig config;
    config.errorReportRemoteUrl = env.value(u"ERROR_REPORT_REMOTE_URL"_s);
    config.errorReportProjectKey = env.value(u"ERROR_REPORT_PROJECT_KEY"_s);

    ErrorReportService::installProcessReporter();
    test::runTask(ErrorReportService::bootstrap(&config));
    ASSERT_TRUE(ErrorReport::isRunning());
    const std::shared_ptr<ErrorReportScope> scope = ErrorReportService::sessionScope();
    // The scope is filled before the capture because the event is expected to carry the user and
    // the tag set here.
    scope->setUser(u"7"_s, u"Aye"_s, u"aye@example.test"_s);
    scope->setTag(u"role"_s, u"admin"_s);
    test::runTask(ErrorReportService::captureException(u"saving failed"_s, QString()));
    // The event may reach the endpoint after captureException has returned, so its arrival is
    // waited for.
    ASSERT_TRUE(test::waitUntil([&] { return endpoint.eventIds().size() == 1; }));
    const QJsonObject body =
        QJsonDocument::fromJson(endpoint.events().value(endpoint.eventIds().front())).object();
    // The expected release is the application version when one is set, and appVersion() otherwise;
    // a test program may run without setting one.
    EXPECT_EQ(body.value(u"release"_s).toString(), QCoreApplication::applicationVersion().isEmpty()
                                                       ? appVersion()
                                                       : QCoreApplication::applicationVersion());
    EXPECT_EQ(body.value(u"user"_s).toObject().value(u"email"_s).toString(), u"aye@example.test"_s);
    EXPECT_EQ(body.value(u"tags"_s).toObject().value(u"role"_s).toString(), u"admin"_s);
    EXPECT_TRUE(QFileInfo::exists(ErrorReport::database()->filePath()));
    EXPECT_TRUE(ErrorReport::database()->filePath().startsWith(home.path()));

    // The start-up's own prune and drain are done before the reporter goes.
    (void)test::runTask(
        ErrorReport::database()->run<int>([](SqlConnection &) { return Result<int>(Success{0}); }));
    QCoreApplication::processEvents();
    // The reporter is taken down while the temporary home and the fake service still exist,
    // because both are locals of this test.
    ErrorReport::resetForTesting();
    ErrorReportService::installReporter(nullptr);
    qputenv("XDG_DATA_HOME", oldDataHome);
}

// Bootstrap logs a failure for a null configuration and for a second start, and returns normally
// both times. The log is cleared after the first failure so that the good start can be told apart
// from it.
TEST(ErrorReportServiceTest, WithoutConfigurationAndTwiceItStillReturns)
{
    ErrorReportService::installReporter(nullptr);
    test::LogCapture log;
    test::runTask(ErrorReportService::bootstrap(nullptr));
    EXPECT_TRUE(log.contains(u"bootstrap failed"_s));
    log.clear();
    AppConfig config;
    test::runTask(ErrorReportService::bootstrap(&config));
    EXPECT_FALSE(log.contains(u"bootstrap failed"_s));
    test::runTask(ErrorReportService::bootstrap(&config));
    EXPECT_TRUE(log.contains(u"bootstrap failed"_s));
    ErrorReportService::installReporter(nullptr);
}

// Counts its calls and can be made to fail after it has suspended, which lets the tests look at
// the notifier while a clear is under way.
class CountingCleaner final : public LocalDataCleaner {
public:
    explicit CountingCleaner(bool fails)
        : m_fails(fails)
    {
    }
    QString name() const override { return u"counting"_s; }
    QCoro::Task<> clear() override
    {
        ++calls;
        // Even a sleep of zero gives control back to the event loop, so clear() is still
        // unfinished when its caller goes on. Without it the first clear would be over before the
        // second began.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (m_fails)
            throw std::runtime_error("boom");
    }
    int calls = 0;

private:
    bool m_fails;
};

TEST(ClearCacheNotifierTest, SingleFlightAndBusyResetOnFailure)
{
    auto ok = std::make_shared<CountingCleaner>(false);
    int reloads = 0;
    ClearCacheNotifier notifier({ok}, [&] { ++reloads; });
    // A QCoro task starts running when it is called, so this one is already waiting inside the
    // cleaner, and the notifier is busy on the next line.
    auto first = notifier.clear();
    EXPECT_TRUE(notifier.state());
    // Arrives while the first is pending and must not start the cleaner again: after both tasks
    // have ended, calls and reloads are 1, not 2.
    test::runTask(notifier.clear());
    test::runTask(std::move(first));
    EXPECT_EQ(ok->calls, 1);
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(notifier.state());

    auto bad = std::make_shared<CountingCleaner>(true);
    auto after = std::make_shared<CountingCleaner>(false);
    // The failing cleaner comes first, so the one behind it must never start. Both notifiers share
    // the reloads counter, and its staying at 1 shows that a failed clear does not reload.
    ClearCacheNotifier failing({bad, after}, [&] { ++reloads; });
    EXPECT_THROW(test::runTask(failing.clear()), std::runtime_error);
    // The busy state must be dropped on failure too, or later clears would be turned away.
    EXPECT_FALSE(failing.state());
    EXPECT_EQ(after->calls, 0);
    EXPECT_EQ(reloads, 1);
}

} // namespace
} // namespace tavrin
