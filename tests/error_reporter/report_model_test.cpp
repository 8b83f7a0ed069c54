/*
 * Checks the text form of a report event and of its small value types. The JSON cases each change
 * one bare event, serialise it and compare the bytes with a fixed head, the case's own tail and a
 * closing brace, so key order and left-out keys count as much as values. One fixed instant runs
 * through the event head, the breadcrumb case and the time cases. The last tests cover how level
 * names are read and what a new id looks like.
 */
#include "error_reporter/model/report_event.h"
#include "error_reporter/model/report_json.h"

#include "support/case_name.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// 2025-03-01T08:15:30.250Z
constexpr qint64 kAtMicros = 1740816930250000;

// Sets only the id and the time, which would otherwise differ between runs. The level, platform
// and sdk in the expected head come from defaults, so changing one of those breaks all the JSON
// cases at once.
ReportEvent bareEvent()
{
    ReportEvent event;
    event.eventId = ReportId(u"0f8a2b6e-1c3d-4e5f-8a9b-0c1d2e3f4a5b"_s);
    event.timestamp = Instant::fromMicros(kAtMicros);
    return event;
}

// Has no closing brace, because the test adds the tail and the brace behind it. The sdk version is
// part of the compared text and must change together with the serialiser's.
constexpr const char *kHead =
    R"({"event_id":"0f8a2b6e-1c3d-4e5f-8a9b-0c1d2e3f4a5b","timestamp":"2025-03-01T08:15:30.250Z","level":"error","platform":"other","sdk":{"name":"faultbook","version":"0.0.63"})";

// A tail that is not empty starts with its own comma; an empty one leaves just the head and the
// brace.
struct JsonCase {
    const char *name;
    std::function<void(ReportEvent &)> change;
    const char *tail; ///< what follows the always-present keys, as written
};

class EventJson : public ::testing::TestWithParam<JsonCase> {};

TEST_P(EventJson, KeysInWireOrder)
{
    ReportEvent event = bareEvent();
    GetParam().change(event);
    // Compares bytes rather than parsed objects, which could hide a changed key order.
    const QByteArray expected = QByteArray(kHead) + GetParam().tail + '}';
    EXPECT_EQ(jsonText(toJson(event)), expected);
}

// Leaves every other field at its default: the expected text then shows in_app as false and no
// path, function or line keys.
ReportStackFrame rawFrame(const QString &raw)
{
    ReportStackFrame frame;
    frame.raw = raw;
    return frame;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EventJson,
    ::testing::Values(
        JsonCase{"bare", [](ReportEvent &) {}, ""},
        JsonCase{
            "optional_texts_in_order",
            [](ReportEvent &e) {
                // Assigned in another order than the expected text: transaction is first here and
                // last there, so the serialiser alone decides the order.
                e.transaction = u"/chat"_s;
                e.logger = u"ui"_s;
                e.environment = u"production"_s;
                e.release = u"1.0"_s;
                e.dist = u"7"_s;
            },
            R"(,"logger":"ui","release":"1.0","dist":"7","environment":"production","transaction":"/chat")"},
        JsonCase{"empty_fingerprint_is_kept", [](ReportEvent &e) { e.fingerprint = QStringList(); },
                 R"(,"fingerprint":[])"},
        JsonCase{"structured_tags_follow_tags",
                 [](ReportEvent &e) {
                     // Plain and structured tags are two collections in the event but share one
                     // "tags" object on the wire, plain ones first.
                     e.tags.set(u"role"_s, u"admin"_s);
                     e.structuredTags.set(u"user_info"_s, ReportMap{{"id", 7}});
                 },
                 R"(,"tags":{"role":"admin","user_info":{"id":7}})"},
        JsonCase{"structured_tag_replaces_plain_tag_in_place",
                 [](ReportEvent &e) {
                     // The key "a" is in both collections. The structured value wins but takes
                     // over the plain tag's place, so "a" still comes before "b".
                     e.tags.set(u"a"_s, u"1"_s);
                     e.tags.set(u"b"_s, u"2"_s);
                     e.structuredTags.set(u"a"_s, ReportMap{{"x", true}});
                 },
                 R"(,"tags":{"a":{"x":true},"b":"2"})"},
        JsonCase{"structured_tags_alone",
                 [](ReportEvent &e) { e.structuredTags.set(u"user_info"_s, ReportMap::object()); },
                 R"(,"tags":{"user_info":{}})"},
        JsonCase{"empty_user", [](ReportEvent &e) { e.user = ReportUser{}; }, R"(,"user":{})"},
        JsonCase{
            "user_fields_in_order",
            [](ReportEvent &e) {
                e.user = ReportUser{u"7"_s, u"aye"_s, u"a@b.c"_s, u"10.0.0.1"_s,
                                    ReportMap{{"plan", "pro"}}};
            },
            R"(,"user":{"id":"7","username":"aye","email":"a@b.c","ip_address":"10.0.0.1","data":{"plan":"pro"}})"},
        JsonCase{"message_with_template_and_params",
                 [](ReportEvent &e) {
                     // The parameter is the number 2 and stays a JSON number, not text.
                     e.message =
                         ReportMessage{u"2 failed"_s, u"%d failed"_s, std::vector<ReportValue>{2}};
                 },
                 R"(,"message":{"formatted":"2 failed","template":"%d failed","params":[2]})"},
        JsonCase{
            "raw_only_frame_and_mechanism",
            [](ReportEvent &e) {
                // No value or module is set, and their keys are absent rather than null, while
                // in_app, handled and synthetic are written even when false.
                ReportException x;
                x.type = u"E"_s;
                x.stacktrace = ReportStackTrace{{rawFrame(u"#0 ??"_s)}};
                x.mechanism.type = u"manual"_s;
                x.mechanism.handled = true;
                e.exceptions.push_back(x);
            },
            R"(,"exception":{"values":[{"type":"E","stacktrace":{"frames":[{"in_app":false,"raw":"#0 ??"}]},"mechanism":{"type":"manual","handled":true,"synthetic":false}}]})"},
        JsonCase{
            "full_frame",
            [](ReportEvent &e) {
                // Initialised by position, so swapping two members of the same type in the struct
                // would compile and put values under the wrong keys; this case would show it.
                ReportStackFrame f{u"/a/b.cpp"_s, u"b.cpp"_s, u"run"_s, u"core"_s, 12, 3,
                                   true,          u"#0 run"_s};
                ReportException x;
                x.type = u"E"_s;
                x.value = u"v"_s;
                x.module = u"m"_s;
                x.stacktrace = ReportStackTrace{{f}};
                x.mechanism =
                    ReportMechanism{u"ui_error"_s, false, true, u"d"_s, ReportMap{{"k", 1}}};
                e.exceptions.push_back(x);
            },
            R"(,"exception":{"values":[{"type":"E","value":"v","module":"m","stacktrace":{"frames":[{"abs_path":"/a/b.cpp","filename":"b.cpp","function":"run","module":"core","lineno":12,"colno":3,"in_app":true,"raw":"#0 run"}]},"mechanism":{"type":"ui_error","handled":false,"synthetic":true,"description":"d","data":{"k":1}}}]})"},
        JsonCase{
            "breadcrumb_from_local_time_is_utc",
            [](ReportEvent &e) {
                ReportBreadcrumb b;
                b.type = u"default"_s;
                b.level = ReportLevel::Warning;
                b.category = u"ui"_s;
                b.message = u"tap"_s;
                b.data = ReportMap{{"x", 1}};
                // The offset is 6 * 3600 + 1800 = 23400 seconds, or +06:30, so 14:45:30.250 local
                // time is 08:15:30.250 in UTC.
                const QDateTime local(QDate(2025, 3, 1), QTime(14, 45, 30, 250),
                                      QTimeZone(6 * 3600 + 1800));
                b.timestamp = *Instant::fromDateTime(local);
                e.breadcrumbs.push_back(b);
            },
            R"(,"breadcrumbs":{"values":[{"timestamp":"2025-03-01T08:15:30.250Z","level":"warning","type":"default","category":"ui","message":"tap","data":{"x":1}}]})"},
        JsonCase{
            "custom_device_context_overwrites_typed_in_first_place",
            [](ReportEvent &e) {
                // The typed device and the custom "device" share a key. The custom value wins but
                // keeps the typed one's first place, so it precedes "http" although it was added
                // after it.
                e.contexts.device = ReportMap{{"model", "typed"}};
                e.contexts.os = ReportMap{{"name", "Linux"}};
                e.contexts.contexts.set(u"http"_s, ReportMap{{"status", 500}});
                e.contexts.contexts.set(u"device"_s, ReportMap{{"model", "custom"}});
            },
            R"(,"contexts":{"device":{"model":"custom"},"os":{"name":"Linux"},"http":{"status":500}})"},
        JsonCase{
            "all_present_keys_in_order",
            [](ReportEvent &e) {
                // The fingerprint is set first yet comes after the tags in the text. A message
                // without template or params writes only "formatted".
                e.fingerprint = QStringList{u"f"_s};
                e.contexts.app = ReportMap::object();
                e.user = ReportUser{};
                e.tags.set(u"t"_s, u"v"_s);
                e.message = ReportMessage{u"m"_s, {}, {}};
                e.transaction = u"tr"_s;
            },
            R"(,"transaction":"tr","message":{"formatted":"m"},"user":{},"tags":{"t":"v"},"fingerprint":["f"],"contexts":{"app":{}})"}),
    test::CaseName{});

struct TimeCase {
    const char *name;
    qint64 micros;
    const char *text;
};

class ReportTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ReportTime, MillisecondsAndMicrosecondsOnlyWhenSet)
{
    EXPECT_EQ(reportTimeText(Instant::fromMicros(GetParam().micros)),
              QString::fromLatin1(GetParam().text));
}

// The fraction has three digits, even for .000, and grows to six only when microseconds are left
// over: 250000 + 7 gives .250007.
INSTANTIATE_TEST_SUITE_P(
    Utc, ReportTime,
    ::testing::Values(TimeCase{"whole_millis", kAtMicros, "2025-03-01T08:15:30.250Z"},
                      TimeCase{"with_micros", kAtMicros + 7, "2025-03-01T08:15:30.250007Z"},
                      TimeCase{"zero_fraction", 1740816930000000, "2025-03-01T08:15:30.000Z"}),
    test::CaseName{});

TEST(ReportLevelTest, FromWireIsExact)
{
    EXPECT_EQ(levelFromWire(u"warning"_s), ReportLevel::Warning);
    // Case matters, and an unknown, null or missing name gives no level instead of a default one.
    EXPECT_EQ(levelFromWire(u"Error"_s), std::nullopt);
    EXPECT_EQ(levelFromWire(QString()), std::nullopt);
    EXPECT_EQ(levelFromWire(std::nullopt), std::nullopt);
    // This text carries the type name in front, unlike the bare lower-case word used on the wire.
    EXPECT_EQ(levelText(ReportLevel::Fatal), u"ReportLevel.fatal"_s);
}

TEST(ReportIdTest, NewIdsAreLowerCaseVersion4WithoutBraces)
{
    const ReportId a = ReportId::newId();
    // The anchors and lower-case classes rule out braces and capitals. The fixed 4 is the UUID
    // version digit, and [89ab] holds the variant bits.
    EXPECT_TRUE(QRegularExpression(
                    u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s)
                    .match(a.value())
                    .hasMatch())
        << a.value().toStdString();
    EXPECT_NE(a, ReportId::newId());
}

} // namespace
} // namespace tavrin
