/*
 * Checks how a raw socket payload becomes a JSON object and how a message id is found in it. A
 * payload may be an object or text that holds one; the other shapes tried here decode to nothing.
 * The table runs decoding and id lookup on the same input, and the separate tests cover the log
 * line, the JSON text decoder and the unwrapping of a nested data object.
 */
#include "core/socket/socket_payload.h"

#include "support/case_name.h"
#include "support/log_capture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct PayloadCase {
    const char *name;
    QJsonValue data;
    std::optional<QJsonObject> decoded;
    std::optional<QString> messageId;
};

class SocketPayloadReading : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(SocketPayloadReading, DecodesAndFindsTheMessageId)
{
    EXPECT_EQ(decodeSocketPayload(GetParam().data, u"Ev"_s), GetParam().decoded);
    EXPECT_EQ(socketMessageId(GetParam().data, u"Ev"_s), GetParam().messageId);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SocketPayloadReading,
    ::testing::Values(
        PayloadCase{"object", QJsonObject{{u"message_id"_s, u"m1"_s}},
                    QJsonObject{{u"message_id"_s, u"m1"_s}}, u"m1"_s},
        PayloadCase{"text_object", u"{\"id\":\"m2\"}"_s, QJsonObject{{u"id"_s, u"m2"_s}}, u"m2"_s},
        PayloadCase{"nested_numeric_id",
                    QJsonObject{{u"data"_s, QJsonObject{{u"message_id"_s, 42}}}},
                    QJsonObject{{u"data"_s, QJsonObject{{u"message_id"_s, 42}}}}, u"42"_s},
        PayloadCase{"large_numeric_id", QJsonObject{{u"id"_s, 9007199254740.0}},
                    QJsonObject{{u"id"_s, 9007199254740.0}}, u"9007199254740"_s},
        PayloadCase{"empty_id", QJsonObject{{u"id"_s, u""_s}}, QJsonObject{{u"id"_s, u""_s}},
                    std::nullopt},
        PayloadCase{"message_id_wins", QJsonObject{{u"message_id"_s, u"a"_s}, {u"id"_s, u"b"_s}},
                    QJsonObject{{u"message_id"_s, u"a"_s}, {u"id"_s, u"b"_s}}, u"a"_s},
        PayloadCase{"text_list", u"[1,2]"_s, std::nullopt, std::nullopt},
        PayloadCase{"text_not_json", u"hello"_s, std::nullopt, std::nullopt},
        PayloadCase{"number", 5, std::nullopt, std::nullopt},
        PayloadCase{"list", QJsonArray{QJsonObject()}, std::nullopt, std::nullopt},
        PayloadCase{"null", QJsonValue(), std::nullopt, std::nullopt}),
    test::CaseName{});

TEST(SocketPayloadLog, UnexpectedPayloadNamesEventAndType)
{
    test::LogCapture logs;
    // The text is valid JSON but holds a list, and the log names that parsed type, not the text
    // that carried it.
    EXPECT_FALSE(decodeSocketPayload(u"[1]"_s, u"MessageBuzzed"_s));
    EXPECT_TRUE(
        logs.contains(u"[SocketPayload] Unexpected socket payload for MessageBuzzed: list"_s));
}

TEST(SocketPayloadDecode, ReadsScalarsAndRejectsTrailingText)
{
    EXPECT_EQ(tryJsonDecode(u"42"_s), QJsonValue(42));
    EXPECT_EQ(tryJsonDecode(u"\"x\""_s), QJsonValue(u"x"_s));
    // Inside an added pair of brackets both texts would be valid arrays, [1,2] and [[1],[2]], so a
    // decoder that wraps its input must still reject them.
    EXPECT_FALSE(tryJsonDecode(u"1,2"_s));
    EXPECT_FALSE(tryJsonDecode(u"[1],[2"_s));
}

TEST(SocketPayloadUnwrap, TakesTheDataObjectOnly)
{
    EXPECT_EQ(unwrapSocketData(QJsonObject{{u"data"_s, QJsonObject{{u"a"_s, 1}}}}),
              QJsonObject({{u"a"_s, 1}}));
    // When "data" is not an object, the outer object comes back unchanged; a payload that is no
    // object at all gives nothing.
    EXPECT_EQ(unwrapSocketData(QJsonObject{{u"data"_s, u"text"_s}}),
              QJsonObject({{u"data"_s, u"text"_s}}));
    EXPECT_FALSE(unwrapSocketData(QJsonArray{}));
}

} // namespace
} // namespace tavrin
