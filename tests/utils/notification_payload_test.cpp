/*
 * Checks the functions that read a push payload: notification ids, picture cache names,
 * conversation slugs, message id, the external flag and the choice to hold back a banner. Payloads
 * are written as JSON text and parsed by json() before each call. Several cases pin which key wins
 * when a value can sit in more than one place, and that "conversation" may arrive as an object or
 * as JSON text.
 */
#include "utils/notifications/notification_payload.h"

#include "support/case_name.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Text that is not a JSON object gives an empty object here and no error, so a typing mistake in a
// payload shows up as missing keys.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(NotificationPayload, StableIdsForPushIdsAndACounterOtherwise)
{
    // FNV-1a reference values: "" is the offset basis, "a" is 0xe40c292c.
    EXPECT_EQ(NotificationPayload::stableHash(u""), 0x811C9DC5u);
    EXPECT_EQ(NotificationPayload::stableHash(u"a"), 0xE40C292Cu);
    EXPECT_EQ(NotificationPayload::stableHashHex(u"a"), u"e40c292c"_s);

    // The id hangs on the push id alone: a second payload with an added title must give the same
    // number, so a repeated push can replace its notification.
    const auto first = NotificationPayload::notificationIdForPushId(json(R"({"id":"push-1"})"));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first, NotificationPayload::notificationIdForPushId(
                         json(R"({"id":"push-1","title":"again"})")));
    // The mask clears the top bit of the 32-bit hash, which keeps the value from turning negative
    // as an int.
    EXPECT_EQ(*first, static_cast<int>(NotificationPayload::stableHash(u"push-1") & 0x7FFFFFFF));
    EXPECT_GE(*first, 0);

    // Starts at the largest 31-bit value to show the wrap: the first payload without a usable push
    // id gets 0x7FFFFFFF and the next one 0. A number such as 5 does not count as a push id.
    quint32 counter = 0x7FFFFFFF;
    EXPECT_EQ(NotificationPayload::notificationIdFor(json(R"({"id":""})"), counter), 0x7FFFFFFF);
    EXPECT_EQ(NotificationPayload::notificationIdFor(json(R"({"id":5})"), counter),
              0); // wraps into 31 bits
    EXPECT_EQ(NotificationPayload::notificationIdFor(json(R"({"id":"push-1"})"), counter), *first);
}

TEST(NotificationPayload, PictureCacheNamesIgnoreHostAndQuery)
{
    const auto name =
        NotificationPayload::imageCacheFileName(u"https://cdn.example.com/p/photo.JPG?sig=1");
    ASSERT_TRUE(name.has_value());
    // The hash covers the path with its case kept, "/p/photo.JPG", while the added extension is
    // lower case.
    EXPECT_EQ(*name, NotificationPayload::stableHashHex(u"/p/photo.JPG") + u".jpg"_s);
    EXPECT_EQ(
        NotificationPayload::imageCacheFileName(u"https://other.example.org/p/photo.JPG?sig=2"),
        name);
    // A .webp picture is named by the bare hash, with no extension added.
    EXPECT_EQ(NotificationPayload::imageCacheFileName(u"https://x.org/a.webp"),
              NotificationPayload::stableHashHex(u"/a.webp"));
    EXPECT_EQ(NotificationPayload::imageCacheFileName(u""), std::nullopt);
    EXPECT_EQ(NotificationPayload::imageCacheFileName(u"http://[bad"), std::nullopt);
}

// One payload, two readers: `bannerSlug` is what conversationSlugFromPayload finds, `tapSlug` what
// resolveConversationSlug finds.
struct SlugCase {
    const char *name;
    const char *payload;
    std::optional<QString> bannerSlug;
    std::optional<QString> tapSlug;
};

class ConversationSlugs : public ::testing::TestWithParam<SlugCase> {};

TEST_P(ConversationSlugs, MatchExpected)
{
    const QJsonObject payload = json(GetParam().payload);
    EXPECT_EQ(NotificationPayload::conversationSlugFromPayload(payload), GetParam().bannerSlug);
    EXPECT_EQ(NotificationPayload::resolveConversationSlug(payload), GetParam().tapSlug);
}

// The readers disagree on purpose in two rows: JSON text under "conversation" counts for banners
// only, and "conversationSlug" counts for taps only. When the nested text cannot be decoded, the
// slug comes from the action URL, so "/conversation/xyz/m" gives "xyz".
INSTANTIATE_TEST_SUITE_P(
    Payloads, ConversationSlugs,
    ::testing::Values(SlugCase{"conversation_map", R"({"conversation":{"slug":"abc"}})", u"abc"_s,
                               u"abc"_s},
                      SlugCase{"conversation_json_text", R"({"conversation":"{\"slug\":\"abc\"}"})",
                               u"abc"_s, std::nullopt},
                      SlugCase{"bad_json_text_then_action_url",
                               R"({"conversation":"{oops","action_url":"/conversation/xyz/m"})",
                               u"xyz"_s, u"xyz"_s},
                      SlugCase{"action_url_without_slug", R"({"action_url":"/conversation/"})",
                               std::nullopt, std::nullopt},
                      SlugCase{"conversation_slug_key_for_taps_only",
                               R"({"conversationSlug":"s1"})", std::nullopt, u"s1"_s},
                      SlugCase{"nothing", R"({"type":"x"})", std::nullopt, std::nullopt}),
    tavrin::test::CaseName{});

// A banner is held back when the payload's slug equals the open one, "abc" here. With no open
// conversation (nullopt) it has to be shown.
TEST(NotificationPayload, BannerSuppressedOnlyForTheOpenConversation)
{
    const QJsonObject payload = json(R"({"conversation":"{\"slug\":\"abc\"}"})");
    EXPECT_TRUE(NotificationPayload::suppressInChatBanner(payload, u"abc"_s));
    EXPECT_FALSE(NotificationPayload::suppressInChatBanner(payload, u"other"_s));
    EXPECT_FALSE(NotificationPayload::suppressInChatBanner(payload, std::nullopt));
    EXPECT_FALSE(NotificationPayload::suppressInChatBanner(payload, u""_s));
    EXPECT_FALSE(NotificationPayload::suppressInChatBanner(
        json(R"({"conversation":"{\"slug\":\"\"}"})"), u""_s));
}

// "message_id" wins over "messageId", but a JSON null there lets the second key through, and a
// number is not turned into text. The external flag accepts booleans, numbers and texts such as
// "0" or "TRUE"; "yes" gives no answer instead of false. A flag nested in "conversation" beats the
// one at the top level.
TEST(NotificationPayload, MessageIdAndExternalFlag)
{
    EXPECT_EQ(
        NotificationPayload::resolveMessageId(json(R"({"message_id":"m1","messageId":"m2"})")),
        u"m1"_s);
    EXPECT_EQ(
        NotificationPayload::resolveMessageId(json(R"({"message_id":null,"messageId":"m2"})")),
        u"m2"_s);
    EXPECT_EQ(NotificationPayload::resolveMessageId(json(R"({"message_id":""})")), std::nullopt);
    EXPECT_EQ(NotificationPayload::resolveMessageId(json(R"({"message_id":7})")), std::nullopt);

    EXPECT_EQ(NotificationPayload::resolveIsExternal(json(R"({"is_external_enabled":"0"})")),
              false);
    EXPECT_EQ(NotificationPayload::resolveIsExternal(json(R"({"is_external_enabled":"yes"})")),
              std::nullopt);
    EXPECT_EQ(NotificationPayload::resolveIsExternal(json(R"({"is_external_enabled":2})")), true);
    EXPECT_EQ(NotificationPayload::resolveIsExternal(json(
                  R"({"conversation":{"is_external_enabled":true},"is_external_enabled":false})")),
              true);
    EXPECT_EQ(NotificationPayload::resolveIsExternal(
                  json(R"({"conversation":"{\"is_external_enabled\":\"TRUE\"}"})")),
              true);
    // Has to exist before the call to catch its log line. The broken nested text is logged and the
    // top-level "1" is used instead.
    test::LogCapture logs;
    EXPECT_EQ(NotificationPayload::resolveIsExternal(
                  json(R"({"conversation":"{no","is_external_enabled":"1"})")),
              true);
    EXPECT_TRUE(logs.contains(u"failed to decode nested conversation for is_external_enabled"_s));
}

} // namespace
} // namespace tavrin
