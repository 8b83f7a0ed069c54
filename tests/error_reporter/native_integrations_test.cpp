/*
 * Tests how device data and native crash files reach the reporter on Linux. The fixture starts a
 * reporter over a temporary folder with a fake clock, and behind the messenger stands a plug-in
 * host that is real, empty or never answers. A crash file goes through the parser and the event
 * builder to a capture; one test runs that whole path with a real crash, others call the parser
 * and the builder alone. The reporter and the channel's cache outlive a test object, so both are
 * reset. After start(), a test awaits activation() before it looks at the crash folder.
 */
#include "error_reporter/api/error_report.h"
#include "error_reporter/integrations/context_integrations.h"
#include "error_reporter/integrations/native_crash_integration.h"
#include "error_reporter/integrations/native_crash_report.h"
#include "error_reporter/integrations/native_info_channel.h"
#include "error_reporter/model/report_json.h"
#include "error_reporter/options/error_report_options.h"

#include "core/time/fake_clock.h"
#include "core/time/fake_random.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "plugin_interface/plugin_host.h"
#include "support/case_name.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// Handed to loadPlugin() as text, so the compiler can't check it: a name that differs from the
// library's export shows only at run time, as a failed load in realPlugin().
constexpr auto kFaultbookExport = "FaultbookPluginCApiRegisterWithRegistrar";

// Replaces a file of the same name. The QFile closes as it goes out of scope, so the bytes are
// flushed before the caller goes on to start a reporter over them.
bool writeText(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(bytes);
    return true;
}

// The reporter over a temporary folder, with the integrations a test names.
class NativeIntegrations : public ::testing::Test {
protected:
    // The cache is static and would carry one test's answers into the next, where another host, or
    // none, stands behind the channel. It is cleared on both sides because tests outside this
    // fixture may run before or after.
    void SetUp() override { NativeInfoChannel::resetCacheForTesting(); }

    // Runs before the fixture's members are destroyed, which matters because the reporter holds
    // pointers to the clock and the random source. Pending events go first, then an empty job
    // makes a round trip through the database, and only then is the reporter reset. database() is
    // null when there is no reporter to wait for.
    void TearDown() override
    {
        QCoreApplication::processEvents();
        if (ReportDatabase *db = ErrorReport::database())
            (void)runTask(db->run<int>([](SqlConnection &) { return Result<int>(Success{0}); }));
        ErrorReport::resetForTesting();
        NativeInfoChannel::resetCacheForTesting();
    }

    // The clock and random source are lent as raw pointers, so a reporter must not outlive the
    // fixture. The folder is captured by value, as the database may ask for it after this call has
    // returned. A null messenger is allowed for integrations that don't need the channel.
    ErrorReportEnvironment environment(std::vector<std::shared_ptr<ReportIntegration>> integrations,
                                       BinaryMessenger *messenger)
    {
        ErrorReportEnvironment env;
        env.clock = &clock;
        env.random = &random;
        const QString folder = dir.path();
        env.database = ReportDatabase::Options{[folder] { return folder; }, {}};
        env.crashFolder = crashFolder();
        env.messenger = messenger;
        env.integrations = std::move(integrations);
        return env;
    }

    // Blocks until init() is done, so it can't serve a test that has to move the fake clock
    // meanwhile. The work of the crash integration is awaited apart from this, through its
    // activation().
    void start(std::vector<std::shared_ptr<ReportIntegration>> integrations,
               BinaryMessenger *messenger, std::function<void(ErrorReportOptions &)> more = {})
    {
        runTask(
            ErrorReport::init(std::move(more), environment(std::move(integrations), messenger)));
    }

    // Only forms the path. A test that puts files there has to create the folder first.
    QString crashFolder() const { return dir.path() + u"/crashes"_s; }

    // The caller must hold the returned pointer for as long as the reporter uses the host's
    // messenger. A failed load is reported with EXPECT, since ASSERT can't be used in a function
    // that returns a value; the host is returned all the same.
    static std::shared_ptr<PluginHost> realPlugin()
    {
        auto host = std::make_shared<PluginHost>();
        const auto failed = host->loadPlugin(TAVRIN_TEST_FAULTBOOK_LIBRARY, kFaultbookExport);
        EXPECT_FALSE(failed.has_value()) << (failed ? failed->message : std::string());
        return host;
    }

    QTemporaryDir dir;
    FakeClock clock;
    FakeRandom random;
};

TEST_F(NativeIntegrations, ContextsFromTheLinuxPlugIn)
{
    const auto host = realPlugin();
    start({std::make_shared<LoadReleaseIntegration>(), std::make_shared<LoadContextsIntegration>()},
          &host->messenger(), [](ErrorReportOptions &o) { o.release = u"tavrin@1.4.0"_s; });
    // The plug-in is asked directly as well, because the computer's name and version numbers
    // differ between machines and can't be written down as constants.
    const ReportMap answer = runTask(NativeInfoChannel(&host->messenger(), &clock).getDeviceInfo());
    const ReportContexts &contexts = ErrorReport::hub()->scope().contexts;
    ASSERT_TRUE(contexts.device && contexts.os && contexts.app && contexts.runtime &&
                contexts.culture);
    EXPECT_EQ((*contexts.device)["name"], answer["computerName"]);
    EXPECT_EQ((*contexts.device)["family"], "Linux");
    EXPECT_EQ((*contexts.device)["simulator"], false);
    EXPECT_EQ((*contexts.os)["name"], "Linux");
    // The three numbers are joined with dots: major 6, minor 8 and build 3 give "6.8.3".
    EXPECT_EQ((*contexts.os)["version"], utf8(u"%1.%2.%3"_s.arg(answer["majorVersion"].get<int>())
                                                  .arg(answer["minorVersion"].get<int>())
                                                  .arg(answer["buildNumber"].get<int>())));
    EXPECT_EQ((*contexts.runtime)["name"], "Qt");
    EXPECT_EQ((*contexts.runtime)["version"], qVersion());
    EXPECT_EQ((*contexts.culture)["locale"], utf8(QLocale::system().name()));
    // An ELF executable has no version: the release stays the start-up's, dist unset.
    EXPECT_EQ((*contexts.app)["app_version"], "");
    EXPECT_EQ(ErrorReport::currentOptions()->release, u"tavrin@1.4.0"_s);
    EXPECT_EQ(ErrorReport::currentOptions()->dist, std::nullopt);
}

TEST_F(NativeIntegrations, WithoutThePlugInOnlyRuntimeAndCulture)
{
    // A host with no plug-in loaded, so the channel has no handler. Runtime and culture need no
    // answer from it and are filled in all the same.
    PluginHost empty;
    LogCapture log;
    start({std::make_shared<LoadReleaseIntegration>(), std::make_shared<LoadContextsIntegration>()},
          &empty.messenger());
    const ReportContexts &contexts = ErrorReport::hub()->scope().contexts;
    EXPECT_FALSE(contexts.device || contexts.os || contexts.app);
    EXPECT_TRUE(contexts.runtime && contexts.culture);
    EXPECT_TRUE(log.contains(u"integration.load_release.fail reason=no_plugin"_s));
    EXPECT_TRUE(log.contains(u"context.load.fail kind=device+os reason=no_plugin"_s));
    EXPECT_TRUE(log.contains(u"context.load.fail kind=app reason=no_plugin"_s));
}

TEST_F(NativeIntegrations, AHangingChannelIsCutOffAfterTwoSeconds)
{
    PluginHost host;
    // Holding the replies leaves the requests open without an answer, so it is the advance of the
    // clock that ends each wait.
    std::vector<BinaryReply> unanswered;
    host.messenger().setMessageHandler(NativeInfoChannel::kChannel,
                                       [&unanswered](std::vector<std::uint8_t>, BinaryReply reply) {
                                           unanswered.push_back(std::move(reply));
                                       });
    LogCapture log;
    // init() is called without start(), which would block here: the waits end by the fake clock,
    // and only this test moves it.
    QCoro::Task<> starting =
        ErrorReport::init({}, environment({std::make_shared<LoadReleaseIntegration>(),
                                           std::make_shared<LoadContextsIntegration>()},
                                          &host.messenger()));
    // The waits run one after the other. At 1999 ms the release's wait is still open, and at 2000
    // ms it ends. The collectors ask only then, so their two seconds run from 2000 to 4000 ms. As
    // they wait side by side, one further advance of two seconds ends them all.
    clock.advance(std::chrono::milliseconds(1999));
    EXPECT_FALSE(starting.isReady());
    clock.advance(std::chrono::milliseconds(1)); // the release's wait ends
    clock.advance(std::chrono::seconds(2));      // the collectors' waits end together
    runTask(std::move(starting));
    const ReportContexts &contexts = ErrorReport::hub()->scope().contexts;
    EXPECT_FALSE(contexts.device || contexts.os || contexts.app);
    EXPECT_TRUE(contexts.runtime && contexts.culture);
    EXPECT_TRUE(log.contains(u"integration.load_release.fail reason=timeout"_s));
    EXPECT_TRUE(log.contains(u"context.load.fail kind=device+os reason=timeout"_s));
    EXPECT_TRUE(log.contains(u"context.load.fail kind=app reason=timeout"_s));
}

// A real crash of a helper process that armed the plug-in's handler: the next
// start sends exactly one fatal event and removes the file.
TEST_F(NativeIntegrations, RealSegfaultBecomesOneFatalEventAtTheNextStart)
{
    ASSERT_TRUE(QDir().mkpath(crashFolder()));
    QProcess helper;
    helper.start(QStringLiteral(TAVRIN_TEST_CRASH_HELPER),
                 {QStringLiteral(TAVRIN_TEST_FAULTBOOK_LIBRARY), u"write-null"_s, crashFolder()});
    ASSERT_TRUE(helper.waitForFinished(20000));
    // CrashExit shows that a signal ended the helper. A helper that returned normally would leave
    // this test without a real crash to report.
    ASSERT_EQ(helper.exitStatus(), QProcess::CrashExit);
    ASSERT_EQ(QDir(crashFolder()).entryList({u"*.kvxcrash"_s}, QDir::Files).size(), 1);

    FakeService fake;
    ASSERT_TRUE(fake.start());
    ErrorReportEndpoint &endpoint = fake.installErrorReportEndpoint();
    const auto host = realPlugin();
    auto crashes = std::make_shared<NativeCrashIntegration>();
    const QString url = endpoint.url().toString();
    // The address is copied into the callback, so the callback doesn't depend on a local variable
    // of the test.
    start({crashes}, &host->messenger(), [url](ErrorReportOptions &o) {
        o.remoteServerUrl = url;
        o.remoteProjectKey = QString::fromLatin1(ErrorReportEndpoint::kProjectKey);
    });
    runTask(crashes->activation());
    // Delivery can go on after activation() has finished, so the test polls the endpoint until the
    // event is there.
    ASSERT_TRUE(waitUntil([&] { return endpoint.eventIds().size() == 1; }));
    const QByteArray event = endpoint.events().value(endpoint.eventIds().first());
    EXPECT_TRUE(event.contains("\"level\":\"fatal\"")) << event.constData();
    EXPECT_TRUE(event.contains("SIGSEGV")) << event.constData();
    EXPECT_TRUE(event.contains("native_crash")) << event.constData();
    EXPECT_TRUE(QDir(crashFolder()).entryList({u"*.kvxcrash"_s}, QDir::Files).isEmpty());
    struct stat folderMode {};
    // The mask 0777 drops the file type bits from st_mode and leaves the permissions. The folder
    // was made above with a plain mkpath(), so this also covers a folder that existed before the
    // reporter started.
    ASSERT_EQ(::stat(QFile::encodeName(crashFolder()).constData(), &folderMode), 0);
    EXPECT_EQ(folderMode.st_mode & 0777, 0700u) << "the crash folder is the user's alone";
}

TEST_F(NativeIntegrations, WhatIsNotACrashFileIsRemovedAndOtherEntriesStay)
{
    // A directory with the crash file extension: it matches by name but is no file, so it has to
    // stay.
    ASSERT_TRUE(QDir().mkpath(crashFolder() + u"/folder.kvxcrash"_s));
    ASSERT_TRUE(writeText(crashFolder() + u"/not_one.kvxcrash"_s, "hello\nkind=seh\n"));
    // The marker line is valid and a line without an equals sign would be skipped, so size alone
    // rules this file out: 12 + 1048577 = 1048589 bytes, just over 1 MiB (1048576).
    ASSERT_TRUE(writeText(crashFolder() + u"/huge.kvxcrash"_s,
                          "kvx_crash=1\n" + QByteArray(1024 * 1024 + 1, 'x')));
    // The bytes 0xff and 0xfe never occur in UTF-8, so this file is refused in spite of its valid
    // marker.
    ASSERT_TRUE(writeText(crashFolder() + u"/binary.kvxcrash"_s, "kvx_crash=1\nname=\xff\xfe\n"));
    // The opposite case: right content under another extension, which must be left alone.
    ASSERT_TRUE(writeText(crashFolder() + u"/notes.txt"_s, "kvx_crash=1\n"));
    int captures = 0;
    auto crashes = std::make_shared<NativeCrashIntegration>(
        std::nullopt, [&captures](ReportEvent) -> QCoro::Task<std::optional<ReportId>> {
            ++captures;
            co_return ReportId::newId();
        });
    start({crashes}, nullptr);
    runTask(crashes->activation());
    EXPECT_EQ(captures, 0);
    // entryList() sorts by name unless told otherwise, so the expected order is fixed.
    EXPECT_EQ(QDir(crashFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{u"folder.kvxcrash"_s, u"notes.txt"_s}));
}

TEST_F(NativeIntegrations, AFailedCaptureKeepsTheFileAndLegacyFilesMoveOnce)
{
    QTemporaryDir documents;
    const QString legacy = documents.path() + u"/faultbook_crashes"_s;
    ASSERT_TRUE(QDir().mkpath(legacy));
    // A complete, valid file, so that it is the capture and not the parser that fails.
    ASSERT_TRUE(writeText(legacy + u"/crash_1_2.kvxcrash"_s,
                          "kvx_crash=1\nplatform=windows\nkind=seh\nname=EXCEPTION_STACK_OVERFLOW\n"
                          "code=0xc00000fd\nbacktrace:\n0: [0x1]\n"));
    auto crashes = std::make_shared<NativeCrashIntegration>(
        legacy, [](ReportEvent) -> QCoro::Task<std::optional<ReportId>> {
            // The co_return after the throw is never reached, but it makes the lambda a coroutine.
            // The exception is therefore kept in the task and comes out where the task is awaited,
            // not at the call.
            throw std::runtime_error("store unavailable");
            co_return std::nullopt;
        });
    start({crashes}, nullptr);
    runTask(crashes->activation());
    // The emptied old folder is removed, while the file waits in the new one under its own name,
    // where a later start can try it again.
    EXPECT_FALSE(QDir(legacy).exists());
    EXPECT_EQ(QDir(crashFolder()).entryList({u"*.kvxcrash"_s}, QDir::Files),
              QStringList{u"crash_1_2.kvxcrash"_s});
}

// The fields after valid count only for text that parses. There, nullopt means that the report
// must have no backtrace or timestamp, not that the value goes unchecked. Timestamps are in whole
// seconds.
struct CrashParseCase {
    const char *name;
    const char *text;
    bool valid;
    const char *describe = "";
    std::optional<QString> backtrace = std::nullopt;
    std::optional<qint64> timestamp = std::nullopt;
};

class CrashParse : public ::testing::TestWithParam<CrashParseCase> {};

TEST_P(CrashParse, ReadsTheFileFormat)
{
    const std::optional<NativeCrashReport> report =
        NativeCrashReport::parse(QString::fromUtf8(GetParam().text));
    ASSERT_EQ(report.has_value(), GetParam().valid);
    if (!report)
        return;
    EXPECT_EQ(report->describe(), QString::fromUtf8(GetParam().describe));
    EXPECT_EQ(report->backtrace(), GetParam().backtrace);
    const std::optional<Instant> at = report->timestamp();
    EXPECT_EQ(at ? std::optional<qint64>(at->secs()) : std::nullopt, GetParam().timestamp);
}

// The summary is the message if there is one. Otherwise it is "Native crash", then the name, the
// code in brackets, and the module with its offset, or the bare address when no module is given.
// Empty values count as absent, and the last of two equal keys wins. The largest timestamp is the
// last whole second whose microseconds fit a signed 64-bit number: 9223372036854000000 is below
// 9223372036854775807, and one second more is not.
INSTANTIATE_TEST_SUITE_P(
    Files, CrashParse,
    ::testing::Values(
        CrashParseCase{"stack_overflow",
                       "kvx_crash=1\nplatform=windows\nkind=seh\nname=EXCEPTION_STACK_OVERFLOW\n"
                       "code=0xc00000fd\naddress=0x7ff6\nmodule=C:\\app\\tavrin.exe\n"
                       "module_offset=0x1a2b\nthread=12\ntimestamp=1700000000\nbacktrace:\n"
                       "0: tavrin.exe+0x1a2b [0x7ff6]\n1: [0x10]\n",
                       true,
                       "Native crash: EXCEPTION_STACK_OVERFLOW (0xc00000fd) in "
                       "C:\\app\\tavrin.exe+0x1a2b",
                       u"0: tavrin.exe+0x1a2b [0x7ff6]\n1: [0x10]"_s, 1700000000},
        CrashParseCase{"message_wins",
                       "kvx_crash=1\nname=X\nmessage=access violation writing 0x0\n", true,
                       "access violation writing 0x0"},
        CrashParseCase{"address_without_module", "kvx_crash=1\nname=SIGSEGV\naddress=0x10\n", true,
                       "Native crash: SIGSEGV at 0x10"},
        CrashParseCase{"marker_with_carriage_return_and_blanks",
                       "  kvx_crash=1 \r\nname = SIGBUS \r\n", true, "Native crash: SIGBUS"},
        CrashParseCase{"not_a_crash_file", "crash=1\nname=SIGSEGV\n", false},
        CrashParseCase{"empty_text", "", false},
        CrashParseCase{"odd_lines_are_skipped",
                       "kvx_crash=1\n=orphan\nno equals here\ncode=\nname=A\nname=B\n", true,
                       "Native crash: B"},
        CrashParseCase{"empty_backtrace_is_none", "kvx_crash=1\nbacktrace:\n  \n", true,
                       "Native crash"},
        CrashParseCase{"zero_timestamp_is_none", "kvx_crash=1\ntimestamp=0\n", true,
                       "Native crash"},
        CrashParseCase{"text_timestamp_is_none", "kvx_crash=1\ntimestamp=soon\n", true,
                       "Native crash"},
        CrashParseCase{"timestamp_past_what_an_instant_holds_is_none",
                       "kvx_crash=1\ntimestamp=17973507350923\n", true, "Native crash"},
        CrashParseCase{"latest_timestamp_an_instant_holds",
                       "kvx_crash=1\ntimestamp=9223372036854\n", true, "Native crash", std::nullopt,
                       9223372036854}),
    CaseName{});

TEST(NativeCrashEvent, IsFatalWithTheFieldsAndTheBacktrace)
{
    const auto report = NativeCrashReport::parse(
        u"kvx_crash=1\nplatform=linux\nkind=signal\nname=SIGSEGV\nmodule=/usr/bin/tavrin\n"
        "backtrace:\n0: tavrin+0x10 [0x10]"_s);
    ASSERT_TRUE(report);
    QTemporaryDir dir;
    // The report is parsed already, so the content doesn't matter. The file has to exist for its
    // modification time, which the last check needs.
    ASSERT_TRUE(writeText(dir.filePath(u"c.kvxcrash"_s), "x"));
    // Five seconds after the epoch lies far below the bound checked at the end, so the event can't
    // pass with this instant as its time.
    const ReportEvent event = NativeCrashIntegration::buildEvent(
        *report, QFileInfo(dir.filePath(u"c.kvxcrash"_s)), Instant::fromSecs(5));
    EXPECT_EQ(event.level, ReportLevel::Fatal);
    EXPECT_EQ(event.platform, u"linux"_s);
    ASSERT_EQ(event.exceptions.size(), 1u);
    EXPECT_EQ(event.exceptions[0].type, u"SIGSEGV"_s);
    EXPECT_EQ(event.exceptions[0].module, u"/usr/bin/tavrin"_s);
    EXPECT_EQ(event.exceptions[0].mechanism.type, u"native_crash"_s);
    EXPECT_EQ(event.exceptions[0].mechanism.description, u"signal"_s);
    const ReportMap *crash = event.contexts.contexts.find(u"native_crash"_s);
    ASSERT_NE(crash, nullptr);
    EXPECT_EQ((*crash)["backtrace"], "0: tavrin+0x10 [0x10]");
    // Without a timestamp line, the file's time.
    EXPECT_GT(event.timestamp, Instant::fromSecs(1'600'000'000));
}

} // namespace
} // namespace tavrin::test
