/*
 * Exercises the steps an event goes through before it is sent: option checks, scope state,
 * grouping keys, repeat suppression, stack trace parsing and the client's prepare step, which
 * merges scope and options into the event. The client tests call prepare directly and inspect the
 * event it returns, or the empty result that means the event was dropped. Repeat suppression runs
 * on a fake clock, so no test waits for real time. The stack trace tests throw real exceptions and
 * need a build whose frames can be resolved to a file and line. One of them redirects the back-end
 * folder and has to put it back before later captures.
 */
#include "error_reporter/client/error_report_client.h"
#include "error_reporter/client/event_grouping.h"
#include "error_reporter/client/recent_capture_cache.h"
#include "error_reporter/client/report_transport.h"
#include "error_reporter/client/stack_trace_parser.h"
#include "error_reporter/options/error_report_options.h"
#include "error_reporter/scope/scope.h"

#include "core/backends/backend_loader.h"
#include "core/time/fake_clock.h"
#include "support/case_name.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// When failingOption is null, message is not looked at. Otherwise both must match the thrown error
// exactly.
struct ValidationCase {
    const char *name;
    std::function<void(ErrorReportOptions &)> change;
    const char *failingOption; ///< nullptr: passes
    const char *message;
};

class OptionsValidation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(OptionsValidation, FirstFailingCheckNamesItsOption)
{
    // Every case starts from the defaults, so only what the case changes can make a check fail.
    ErrorReportOptions options;
    GetParam().change(options);
    if (!GetParam().failingOption) {
        EXPECT_NO_THROW(options.validate());
        return;
    }
    try {
        options.validate();
        // Reached only if validate() returns normally; without it, a check that no longer throws
        // would pass unnoticed.
        ADD_FAILURE() << "validation passed";
    } catch (const ErrorReportArgumentError &error) {
        EXPECT_EQ(error.name(), QString::fromLatin1(GetParam().failingOption));
        EXPECT_EQ(error.message(), QString::fromLatin1(GetParam().message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Checks, OptionsValidation,
    ::testing::Values(
        ValidationCase{"defaults", [](ErrorReportOptions &) {}, nullptr, nullptr},
        ValidationCase{"zero_breadcrumbs", [](ErrorReportOptions &o) { o.maxBreadcrumbs = 0; },
                       nullptr, nullptr},
        ValidationCase{"negative_breadcrumbs", [](ErrorReportOptions &o) { o.maxBreadcrumbs = -1; },
                       "maxBreadcrumbs", "must be non-negative"},
        ValidationCase{"sample_rate_checked_first",
                       [](ErrorReportOptions &o) {
                           // Both values are invalid, and the error must name sampleRate, which
                           // fixes the order of the two checks.
                           o.sampleRate = 1.5;
                           o.maxBreadcrumbs = -1;
                       },
                       "sampleRate", "must be in [0.0, 1.0]"},
        ValidationCase{"url_without_scheme",
                       [](ErrorReportOptions &o) {
                           // Without a scheme the text parses as a relative URL. The key is filled
                           // in so that the key check cannot be what fails.
                           o.remoteServerUrl = u"errors.example.test/events"_s;
                           o.remoteProjectKey = u"k"_s;
                       },
                       "remoteServerUrl", "must be an absolute URL when set"},
        ValidationCase{"url_with_fragment",
                       [](ErrorReportOptions &o) {
                           // Has a scheme and a host, yet the fragment alone gets it refused, with
                           // the same message as a relative URL.
                           o.remoteServerUrl = u"https://errors.example.test/#x"_s;
                           o.remoteProjectKey = u"k"_s;
                       },
                       "remoteServerUrl", "must be an absolute URL when set"},
        ValidationCase{"absolute_url_empty_key",
                       [](ErrorReportOptions &o) {
                           // The URL is good here, so validation gets as far as the key. The next
                           // case is the reverse: a key without a URL is accepted.
                           o.remoteServerUrl = u"https://errors.example.test/events"_s;
                           o.remoteProjectKey = QString();
                       },
                       "remoteProjectKey",
                       "must be set (non-empty) when remoteServerUrl is configured"},
        ValidationCase{"key_without_url",
                       [](ErrorReportOptions &o) { o.remoteProjectKey = u"k"_s; }, nullptr,
                       nullptr}),
    test::CaseName{});

TEST(OptionsSwitches, EnabledOffTurnsEveryEffectiveSwitchOff)
{
    ErrorReportOptions options;
    EXPECT_TRUE(options.effectiveHttpBreadcrumbs());
    // One switch governs both HTTP breadcrumbs and HTTP error capture.
    options.recordHttpCalls = false;
    EXPECT_FALSE(options.effectiveHttpBreadcrumbs());
    EXPECT_FALSE(options.effectiveCaptureHttpErrors());
    // Turned on again so that the HTTP results below can only come from enabled being off.
    options.recordHttpCalls = true;
    options.enabled = false;
    EXPECT_FALSE(options.effectiveUiErrorCapture());
    EXPECT_FALSE(options.effectiveCaptureHttpErrors());
    EXPECT_FALSE(options.effectiveHttpBreadcrumbs());
    EXPECT_FALSE(options.effectiveDeviceContext());
    EXPECT_FALSE(options.effectiveAppContext());
    EXPECT_FALSE(options.effectiveOsContext());
    EXPECT_FALSE(options.effectiveRuntimeContext());
    EXPECT_FALSE(options.effectiveCultureContext());
}

// The number becomes the message text, by which messages() later tells the breadcrumbs apart.
ReportBreadcrumb crumb(int n)
{
    ReportBreadcrumb b;
    b.type = u"default"_s;
    b.message = QString::number(n);
    return b;
}

// A breadcrumb without a message yields an empty entry, so the list keeps its length and
// positions.
QStringList messages(const std::vector<ReportBreadcrumb> &list)
{
    QStringList out;
    for (const ReportBreadcrumb &b : list)
        out << b.message.value_or(QString());
    return out;
}

TEST(ScopeTest, RingKeepsTheNewestAndSnapshotsStayFixed)
{
    ErrorReportOptions options;
    options.maxBreadcrumbs = 10;
    Scope scope(options);
    // Twelve breadcrumbs go into a ring of ten: 1 and 2 fall out, and 3 to 12 remain, oldest
    // first.
    for (int n = 1; n <= 12; ++n)
        scope.addBreadcrumb(crumb(n));
    const std::vector<ReportBreadcrumb> snapshot = scope.breadcrumbs();
    EXPECT_EQ(messages(snapshot), (QStringList{u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s,
                                               u"9"_s, u"10"_s, u"11"_s, u"12"_s}));
    // Added after the snapshot was taken; the snapshot must still end with 12.
    scope.addBreadcrumb(crumb(13));
    EXPECT_EQ(messages(snapshot).last(), u"12"_s);

    // A limit of 0 means that nothing is kept, not that there is no limit.
    options.maxBreadcrumbs = 0;
    Scope none(options);
    none.addBreadcrumb(crumb(1));
    EXPECT_TRUE(none.breadcrumbs().empty());
}

TEST(ScopeTest, StructuredTagIsACopyAndRemovingAMissingTagChangesNothing)
{
    ErrorReportOptions options;
    Scope scope(options);
    ReportMap info{{"user_id", "7"}};
    scope.setStructuredTag(u"user_info"_s, info);
    // Changes the caller's map after it was handed over; the scope must still hold "7".
    info["user_id"] = "8";
    EXPECT_EQ((*scope.structuredTags().find(u"user_info"_s))["user_id"], "7");
    scope.setTag(u"role"_s, u"admin"_s);
    scope.removeTag(u"missing"_s);
    // Counts plain tags only: "role" is there, and "user_info" lives in the separate structured
    // collection.
    EXPECT_EQ(scope.tags().size(), 1);
}

struct GroupingCase {
    const char *name;
    QString text;
    const char *key;
};

class Fnv : public ::testing::TestWithParam<GroupingCase> {};

TEST_P(Fnv, Vectors)
{
    EXPECT_EQ(EventGrouping::fnv1a64(GetParam().text), QString::fromLatin1(GetParam().key));
}

// For ASCII text a UTF-16 unit and a UTF-8 byte have the same value, so "abc" cannot tell the two
// ways of hashing apart; the last case can. The empty text gives the FNV-1a 64-bit offset basis,
// since nothing is combined into it.
INSTANTIATE_TEST_SUITE_P(Utf16, Fnv,
                         ::testing::Values(GroupingCase{"abc", u"abc"_s, "e71fa2190541574b"},
                                           GroupingCase{"empty", QString(), "cbf29ce484222325"},
                                           // Each UTF-16 unit is combined whole: "é" (U+00E9) is
                                           // one unit, not its two UTF-8 bytes.
                                           GroupingCase{"one_unit_above_ascii", u"\u00e9"_s,
                                                        "af64644c8602d3a4"}),
                         test::CaseName{});

// The shared sample event: one exception with one frame. Later tests overwrite just the part they
// are about, such as the value or the stack trace.
ReportEvent framedEvent(qint64 line, qint64 column)
{
    ReportEvent event;
    ReportException x;
    x.type = u"E"_s;
    x.value = u"v"_s;
    ReportStackFrame frame;
    frame.absPath = u"/a.cpp"_s;
    frame.function = u"f"_s;
    frame.lineno = line;
    frame.colno = column;
    x.stacktrace = ReportStackTrace{{frame}};
    event.exceptions.push_back(x);
    return event;
}

TEST(GroupingTest, SignatureFingerprintAndFrames)
{
    const ReportEvent base = framedEvent(10, 1);
    // The signature is one line each for type and value, then path:function:line for the frame,
    // joined by newlines and hashed.
    EXPECT_EQ(EventGrouping::computeGroupKey(base),
              EventGrouping::fnv1a64(u"type:E\nvalue:v\nframe:/a.cpp:f:10"_s));
    EXPECT_EQ(EventGrouping::computeGroupKey(framedEvent(10, 2)),
              EventGrouping::computeGroupKey(base));
    EXPECT_NE(EventGrouping::computeGroupKey(framedEvent(11, 1)),
              EventGrouping::computeGroupKey(base));

    ReportEvent custom = base;
    // The placeholder expands to the default signature. Here "checkout" is hashed in front of it,
    // which splits the default group by that word.
    custom.fingerprint = QStringList{u"checkout"_s, u"{{ default }}"_s};
    EXPECT_EQ(EventGrouping::computeGroupKey(custom),
              EventGrouping::fnv1a64(u"checkout\ntype:E\nvalue:v\nframe:/a.cpp:f:10"_s));
    // An empty fingerprint groups like a missing one, although the JSON form keeps it as an empty
    // list.
    custom.fingerprint = QStringList();
    EXPECT_EQ(EventGrouping::computeGroupKey(custom), EventGrouping::computeGroupKey(base));

    // With no exception in the event, the key is built from the message text and the level
    // instead.
    ReportEvent message;
    message.message = ReportMessage{u"hello"_s, {}, {}};
    message.level = ReportLevel::Warning;
    EXPECT_EQ(EventGrouping::computeGroupKey(message),
              EventGrouping::fnv1a64(u"message:hello\nlevel:warning"_s));
}

class RecordingTransport final : public ReportTransport {
public:
    // Takes its arguments by value, so the coroutine owns them and does not depend on the caller's
    // objects staying alive.
    QCoro::Task<std::optional<ReportId>>
    sendEvent(ReportEvent event, std::optional<std::chrono::milliseconds> window) override
    {
        // Both lists grow by one per call, so the same index in each belongs to the same call. A
        // missing window is recorded too.
        sent.push_back(event);
        windows.push_back(window);
        co_return event.eventId;
    }
    QCoro::Task<> drainPending() override { co_return; }

    std::vector<ReportEvent> sent;
    std::vector<std::optional<std::chrono::milliseconds>> windows;
};

ReportStackFrame moduleFrame(const QString &module, bool inApp)
{
    ReportStackFrame frame;
    frame.module = module;
    frame.inApp = inApp;
    return frame;
}

// arrivesInApp is the frame's flag before prepare, expected the flag after it.
struct InAppCase {
    const char *name;
    QStringList inApp;
    QStringList notInApp;
    bool arrivesInApp;
    bool expected;
};

class InAppRule : public ::testing::TestWithParam<InAppCase> {};

TEST_P(InAppRule, MarksFramesByPrefix)
{
    ErrorReportOptions options;
    options.inAppPrefixes = GetParam().inApp;
    options.notInAppPrefixes = GetParam().notInApp;
    // Declared before the client, as the options are, so that both are destroyed after it.
    RecordingTransport transport;
    ErrorReportClientImpl client(options, transport);
    Scope scope(options);
    ReportEvent event = framedEvent(1, 1);
    // Replaces the sample frame with one whose module is "app", the name the prefixes are tested
    // against.
    event.exceptions[0].stacktrace =
        ReportStackTrace{{moduleFrame(u"app"_s, GetParam().arrivesInApp)}};
    const std::optional<ReportEvent> prepared = client.prepare(event, scope);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->exceptions[0].stacktrace->frames[0].inApp, GetParam().expected);
}

// With both lists empty the frame keeps its flag. With an inclusion list the match decides:
// "package:app" turns module "app" from false to true, and "package:lib" turns it from true to
// false. A module on both lists ends up false.
INSTANTIATE_TEST_SUITE_P(
    Prefixes, InAppRule,
    ::testing::Values(InAppCase{"no_lists_keeps_true", {}, {}, true, true},
                      InAppCase{"no_lists_keeps_false", {}, {}, false, false},
                      InAppCase{"inclusion", {u"package:app"_s}, {}, false, true},
                      InAppCase{
                          "exclusion_wins", {u"package:app"_s}, {u"package:app"_s}, true, false},
                      InAppCase{"other_module", {u"package:lib"_s}, {}, true, false}),
    test::CaseName{});

struct IgnoreCase {
    const char *name;
    ReportPattern pattern;
    QString value;
    bool dropped;
};

class IgnoreRule : public ::testing::TestWithParam<IgnoreCase> {};

TEST_P(IgnoreRule, MatchesExceptionValues)
{
    ErrorReportOptions options;
    options.ignoredErrorPatterns = {GetParam().pattern};
    RecordingTransport transport;
    ErrorReportClientImpl client(options, transport);
    Scope scope(options);
    // Only the exception's value varies; its type stays "E", which none of the patterns match.
    ReportEvent event = framedEvent(1, 1);
    event.exceptions[0].value = GetParam().value;
    // An ignored event shows as an empty result from prepare, hence the negation.
    EXPECT_EQ(!client.prepare(event, scope).has_value(), GetParam().dropped);
}

// A literal matches anywhere inside the value, but with exact case. A regular expression also
// searches the whole text, so "^code" misses "failed: code 503" only because of its anchor.
INSTANTIATE_TEST_SUITE_P(
    Patterns, IgnoreRule,
    ::testing::Values(IgnoreCase{"literal_case_sensitive_hit", ReportPattern::literal(u"timeout"_s),
                                 u"read timeout after 3s"_s, true},
                      IgnoreCase{"literal_case_sensitive_miss",
                                 ReportPattern::literal(u"timeout"_s), u"Timeout"_s, false},
                      IgnoreCase{"regex_anywhere", ReportPattern::regex(u"code \\d{3}"_s),
                                 u"failed: code 503"_s, true},
                      IgnoreCase{"regex_miss", ReportPattern::regex(u"^code"_s),
                                 u"failed: code 503"_s, false}),
    test::CaseName{});

TEST(ClientTest, ScopeMergeDefaultsAndWindow)
{
    ErrorReportOptions options;
    options.release = u"2.0"_s;
    RecordingTransport transport;
    ErrorReportClientImpl client(options, transport);
    Scope scope(options);
    // The tag "role" is set on both scope and event, "locale" on the scope only; this separates
    // overriding from filling in.
    scope.setTag(u"role"_s, u"admin"_s);
    scope.setTag(u"locale"_s, u"my"_s);
    scope.addBreadcrumb(crumb(1));
    scope.user = ReportUser{u"7"_s, {}, {}, {}, {}};
    scope.transaction = u"/home"_s;
    scope.contexts.os = ReportMap{{"name", "scope"}};
    ReportEvent event = framedEvent(1, 1);
    event.tags.set(u"role"_s, u"guest"_s);
    // The event brings a custom context and the scope brings the os context, and the merged event
    // must hold both.
    event.contexts.contexts.set(u"http"_s, ReportMap::object());

    const std::optional<ReportEvent> merged = client.prepare(event, scope);
    ASSERT_TRUE(merged);
    // On a clash the event's own tag wins over the scope's.
    EXPECT_EQ(*merged->tags.find(u"role"_s), u"guest"_s);
    EXPECT_EQ(*merged->tags.find(u"locale"_s), u"my"_s);
    EXPECT_EQ(merged->breadcrumbs.size(), 1u);
    EXPECT_EQ(merged->user->id, u"7"_s);
    EXPECT_EQ(merged->transaction, u"/home"_s);
    EXPECT_EQ(merged->contexts.os, (ReportMap{{"name", "scope"}}));
    EXPECT_TRUE(merged->contexts.contexts.find(u"http"_s));
    EXPECT_EQ(merged->release, u"2.0"_s);
    // Set neither on the event nor in this test, so it comes from the options' default, while the
    // release comes from the value set above.
    EXPECT_EQ(merged->environment, u"production"_s);

    // An event with breadcrumbs of its own keeps them.
    event.breadcrumbs = {crumb(9), crumb(10)};
    // The lists are not joined: breadcrumb 1 from the scope does not appear in the result.
    EXPECT_EQ(messages(client.prepare(event, scope)->breadcrumbs), (QStringList{u"9"_s, u"10"_s}));
}

TEST(RecentCaptures, SameObjectOncePer2SecondsAndAtMost32Keys)
{
    FakeClock clock;
    RecentCaptureCache cache(clock);
    // Two exception objects with equal text and, below, the same trace, so only object identity
    // can tell them apart.
    const auto error = std::make_exception_ptr(std::runtime_error("same text"));
    const auto other = std::make_exception_ptr(std::runtime_error("same text"));
    const QString trace = u"#0 a\n#1 b"_s;
    EXPECT_TRUE(cache.observeOrReject(trace, error));
    EXPECT_FALSE(cache.observeOrReject(trace, error));
    EXPECT_TRUE(cache.observeOrReject(trace, other)); // equal text, another object
    clock.advance(std::chrono::milliseconds(1900));
    EXPECT_FALSE(cache.observeOrReject(trace, error));
    clock.advance(std::chrono::milliseconds(600)); // 2.5 s after the first acceptance
    // The rejected try at 1.9 s must not restart the two seconds. If it did, this one would come
    // only 0.6 s later and be rejected as well.
    EXPECT_TRUE(cache.observeOrReject(trace, error));

    RecentCaptureCache bounded(clock);
    // The clock stands still from here on, so a key can be accepted again only because it was
    // evicted, not because it expired.
    for (quintptr id = 1; id <= 32; ++id)
        EXPECT_TRUE(bounded.observeOrReject(trace, id));
    EXPECT_TRUE(bounded.observeOrReject(trace, quintptr(33))); // evicts key 1
    // Accepted because key 1 was pushed out. Adding it again pushes out another old key, but not
    // 33, the newest, as the next line shows.
    EXPECT_TRUE(bounded.observeOrReject(trace, quintptr(1)));
    EXPECT_FALSE(bounded.observeOrReject(trace, quintptr(33)));
}

// Must not be inlined: the tests look for this function's own frame and name in the trace.
[[gnu::noinline]] QString throwAndCapture()
{
    try {
        throw std::runtime_error("disk full");
    } catch (const std::exception &) {
        // Runs in the handler, after the stack has unwound to this function, so the innermost
        // frame is this one.
        return StackTraceParser::capture();
    }
}

TEST(StackTraceParserTest, ReadsBackTheCapturedFormat)
{
    const QString trace = throwAndCapture();
    // Every frame of a known shared object counts as the program's own here.
    const ReportStackTrace parsed = StackTraceParser::parse({}, {u"package:"_s}, trace);
    // Stops the test before front() and back() are called on what could be an empty list.
    ASSERT_GT(parsed.frames.size(), 2u);
    EXPECT_FALSE(parsed.frames.front().raw->isEmpty());
    // Innermost last: the capturing function, with this file and a line.
    bool sawCapture = false;
    for (const ReportStackFrame &frame : parsed.frames) {
        EXPECT_TRUE(frame.raw.has_value());
        // Uses contains because the name may come with its namespace or parameter list.
        if (frame.function && frame.function->contains(u"throwAndCapture"_s)) {
            sawCapture = true;
            // An assertion rather than an expectation, since the next line dereferences the path.
            ASSERT_TRUE(frame.absPath.has_value()) << frame.raw->toStdString();
            EXPECT_TRUE(frame.absPath->endsWith(u"report_processing_test.cpp"_s));
            EXPECT_EQ(frame.filename, u"report_processing_test.cpp"_s);
            EXPECT_GT(frame.lineno.value_or(0), 0);
            EXPECT_TRUE(frame.module.has_value());
            EXPECT_TRUE(frame.inApp);
        }
    }
    // Without this flag, a trace that never names the function would pass the loop unchecked.
    EXPECT_TRUE(sawCapture) << trace.toStdString();
    EXPECT_TRUE(parsed.frames.back().function.value_or(QString()).contains(u"throwAndCapture"_s))
        << trace.toStdString();
}

TEST(StackTraceParserTest, WithoutItsBackEndACaptureIsEmptyAndParsesToNoFrames)
{
    // An empty folder gives the loader no back end to find.
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    setBackendFolder(empty.path());
    const QString trace = throwAndCapture();
    // Restored right after the capture and ahead of the checks, because the setting outlives this
    // test.
    setBackendFolder({});
    EXPECT_TRUE(trace.isEmpty()) << trace.toStdString();
    EXPECT_TRUE(StackTraceParser::parse({}, {}, trace).frames.empty());
    // The folder's back end still loads for the next capture.
    EXPECT_TRUE(throwAndCapture().contains(u"throwAndCapture"_s));
}

TEST(StackTraceParserTest, OtherTextBecomesRawFramesInReverse)
{
    const ReportStackTrace parsed =
        StackTraceParser::parse({}, {}, u"Traceback:\n  at one\n\n  at two\n"_s);
    // Of the five lines the two blank ones are no frames. The other three come out last line
    // first, with leading spaces kept.
    ASSERT_EQ(parsed.frames.size(), 3u);
    EXPECT_EQ(parsed.frames[0].raw, u"  at two"_s);
    EXPECT_EQ(parsed.frames[2].raw, u"Traceback:"_s);
    for (const ReportStackFrame &frame : parsed.frames) {
        // Text in an unknown format gives only the raw line: no function is guessed, and the frame
        // does not count as the program's own.
        EXPECT_FALSE(frame.inApp);
        EXPECT_FALSE(frame.function.has_value());
    }
    EXPECT_TRUE(StackTraceParser::parse({}, {}, QString()).frames.empty());
}

} // namespace
} // namespace tavrin
