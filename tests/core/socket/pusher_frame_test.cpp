/*
 * Checks how the bytes of one Pusher frame are read into a kind, an event, a channel and data. The
 * main table compares data in two forms, as the frame holds it and as handlers take it, and mixes
 * plain frames with odd ones that must give the same result as Qt's own JSON reader. A second
 * table holds frames that must be refused with a stated problem. The last test reads the fields
 * that belong to the handshake and to error frames.
 */
#include "core/socket/pusher_frame.h"

#include "support/case_name.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using Kind = ReceivedPusherFrame::Kind;

// One frame with the full result expected from it. A null QString() stands for an event or channel
// that is absent or not a string, and Undefined for data that is absent or not kept.
struct FrameCase {
    const char *name;
    QByteArray frame;
    Kind kind;
    QString event;
    QString channel;
    QJsonValue raw;     ///< data as the frame holds it
    QJsonValue decoded; ///< data as handlers take it
};

class PusherFrameReading : public ::testing::TestWithParam<FrameCase> {};

TEST_P(PusherFrameReading, ReadsTheEnvelopeAndItsData)
{
    const FrameCase &row = GetParam();
    const ReceivedPusherFrame frame = readPusherFrame(row.frame);
    EXPECT_EQ(frame.kind, row.kind);
    EXPECT_EQ(frame.event, row.event);
    EXPECT_EQ(frame.channel, row.channel);
    // The two forms differ when data is text that itself holds JSON: raw() stays the string,
    // decoded() is the value inside it. For other data both give the same value.
    EXPECT_EQ(frame.data.raw(), row.raw);
    EXPECT_EQ(frame.data.decoded(), row.decoded);
}

const QString kMa = QString::fromUtf8("\xe1\x80\x99"); // Burmese letter ma, U+1019

INSTANTIATE_TEST_SUITE_P(
    Frames, PusherFrameReading,
    ::testing::Values(
        FrameCase{"data_text_holding_an_object",
                  R"({"event":"E","channel":"private-u.7","data":"{\"id\":\"m1\",\"n\":2}"})",
                  Kind::Event, u"E"_s, u"private-u.7"_s, u"{\"id\":\"m1\",\"n\":2}"_s,
                  QJsonObject{{u"id"_s, u"m1"_s}, {u"n"_s, 2}}},
        FrameCase{"data_object", R"( {"data" : {"id":"m1","list":[1,2.5,-0.5e1,true,null]} ,
                  "event":"E"} )",
                  Kind::Event, u"E"_s, QString(),
                  QJsonObject{{u"id"_s, u"m1"_s},
                              {u"list"_s, QJsonArray{1, 2.5, -5.0, true, QJsonValue()}}},
                  QJsonObject{{u"id"_s, u"m1"_s},
                              {u"list"_s, QJsonArray{1, 2.5, -5.0, true, QJsonValue()}}}},
        FrameCase{"data_text_not_json", R"({"event":"E","data":"hello"})", Kind::Event, u"E"_s,
                  QString(), u"hello"_s, u"hello"_s},
        FrameCase{"data_text_holding_a_number", R"({"event":"E","data":" 42 "})", Kind::Event,
                  u"E"_s, QString(), u" 42 "_s, 42},
        FrameCase{"data_text_holding_two_values", R"({"event":"E","data":"{}{}"})", Kind::Event,
                  u"E"_s, QString(), u"{}{}"_s, u"{}{}"_s},
        FrameCase{"data_number", R"({"event":"E","data":7})", Kind::Event, u"E"_s, QString(), 7, 7},
        FrameCase{"no_data", R"({"event":"E"})", Kind::Event, u"E"_s, QString(),
                  QJsonValue::Undefined, QJsonValue::Undefined},
        FrameCase{"escapes_resolved",
                  R"({"event":"E","data":"a\nb\t\"q\" \\ \/ \u00e9 \u1019 \ud83d\ude00"})",
                  Kind::Event, u"E"_s, QString(),
                  u"a\nb\t\"q\" \\ / \u00e9 "_s + kMa + u" \U0001F600"_s,
                  u"a\nb\t\"q\" \\ / \u00e9 "_s + kMa + u" \U0001F600"_s},
        FrameCase{"escaped_json_inside_text", R"({"event":"E","data":"{\"t\":\"\\u1019\\n\"}"})",
                  Kind::Event, u"E"_s, QString(), u"{\"t\":\"\\u1019\\n\"}"_s,
                  QJsonObject{{u"t"_s, kMa + u"\n"_s}}},
        FrameCase{"utf8_as_it_is",
                  "{\"event\":\"E\",\"data\":\"{\\\"t\\\":\\\"\xe1\x80\x99\\\"}\"}", Kind::Event,
                  u"E"_s, QString(), u"{\"t\":\""_s + kMa + u"\"}"_s, QJsonObject{{u"t"_s, kMa}}},
        FrameCase{"other_members_skipped",
                  R"({"user_id":"u\"}","x":{"a":[{"b":"]}"},[],{}]},"event":"E","data":"{}"})",
                  Kind::Event, u"E"_s, QString(), u"{}"_s, QJsonObject()},
        FrameCase{"event_not_a_string", R"({"event":5,"channel":null,"data":"x"})", Kind::Event,
                  QString(), QString(), u"x"_s, u"x"_s},
        // What the fast reading leaves to Qt's reader reads as Qt reads it.
        FrameCase{"member_given_twice", R"({"event":"A","event":"B","data":"1"})", Kind::Event,
                  u"B"_s, QString(), u"1"_s, 1},
        FrameCase{"escape_qt_reads_leniently", R"({"event":"E","data":"\q"})", Kind::Event, u"E"_s,
                  QString(), u"q"_s, u"q"_s},
        FrameCase{"lone_surrogate", R"({"event":"E","data":"\ud800"})", Kind::Event, u"E"_s,
                  QString(), QString(QChar(0xd800)), QString(QChar(0xd800))},
        FrameCase{"escaped_key", R"({"ev\u0065nt":"E","data":"1"})", Kind::Event, u"E"_s, QString(),
                  u"1"_s, 1},
        FrameCase{"large_number", R"({"event":"E","data":1e300})", Kind::Event, u"E"_s, QString(),
                  1e300, 1e300},
        FrameCase{"ping", R"({"event":"pusher:ping","data":{}})", Kind::Ping, u"pusher:ping"_s,
                  QString(), QJsonValue::Undefined, QJsonValue::Undefined},
        FrameCase{"subscribed",
                  R"({"event":"pusher_internal:subscription_succeeded","channel":"c","data":"{}"})",
                  Kind::SubscriptionSucceeded, u"pusher_internal:subscription_succeeded"_s, u"c"_s,
                  QJsonValue::Undefined, QJsonValue::Undefined},
        FrameCase{"error_keeps_text_as_text", R"({"event":"pusher:error","data":"{\"code\":1}"})",
                  Kind::Error, u"pusher:error"_s, QString(), u"{\"code\":1}"_s,
                  QJsonObject{{u"code"_s, 1}}}),
    test::CaseName{});

// Takes the frame as a C string, so a row cannot contain a zero byte.
class UnreadablePusherFrame : public ::testing::TestWithParam<const char *> {};

TEST_P(UnreadablePusherFrame, SaysWhy)
{
    const ReceivedPusherFrame frame = readPusherFrame(QByteArrayView(GetParam()));
    EXPECT_EQ(frame.kind, Kind::Unreadable);
    // The text of the problem is left open; it just has to be there, so that a log line can say
    // why a frame was dropped.
    EXPECT_FALSE(frame.problem.isEmpty());
}

// The rows cover text that is not JSON, an array at the top, an empty frame, trailing characters
// after the object, a frame that ends inside its data text, a string that never closes, a lone
// UTF-8 lead byte, a comma before the closing brace and a number with a leading zero. One bad
// member spoils the frame even when the event before it was readable.
INSTANTIATE_TEST_SUITE_P(Frames, UnreadablePusherFrame,
                         ::testing::Values("not json", "[1,2]", "", R"({"event":"E"} x)",
                                           R"({"event":"E","data":"{\"a\":)",
                                           R"({"event":"E","data":"x})",
                                           "{\"event\":\"E\",\"data\":\"\xc3\"}",
                                           R"({"event":"E",})", R"({"event":"E","data":01})"));

// The handshake's data may be an object or text holding one, and the socket id has to come out of
// both.
TEST(PusherFrameHandshake, ReadsTheSocketIdFromTextOrObject)
{
    EXPECT_EQ(readPusherFrame(
                  R"({"event":"pusher:connection_established","data":"{\"socket_id\":\"1.2\"}"})")
                  .socketId,
              u"1.2"_s);
    EXPECT_EQ(
        readPusherFrame(R"({"event":"pusher:connection_established","data":{"socket_id":"3.4"}})")
            .socketId,
        u"3.4"_s);
    // An empty id counts as no id, so socketId stays unset and does not hold an empty string.
    EXPECT_FALSE(readPusherFrame(
                     R"({"event":"pusher:connection_established","data":"{\"socket_id\":\"\"}"})")
                     .socketId);
    // The numeric code of an error frame is lifted out of its data into errorCode.
    EXPECT_EQ(
        readPusherFrame(R"({"event":"pusher:error","data":{"code":4009,"message":"m"}})").errorCode,
        4009);
}

} // namespace
} // namespace tavrin
