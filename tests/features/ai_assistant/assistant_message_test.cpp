/*
 * Feeds JSON texts to the message parser and checks the message that comes out: which key wins
 * when several could supply a value, what makes an object unreadable, and what sourceJson keeps.
 * It also follows a shortened message through withFullBody and back through the parser, and checks
 * the order in which messages are sorted. The tests share no state, and each builds its own input.
 */
#include "features/ai_assistant/domain/assistant_message.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

using ai_assistant::ChatMessage;
using ai_assistant::MessageStatus;
using ai_assistant::MessageType;

// One input and what is expected of it. Unreadable inputs leave check empty, as there is no
// message to pass to it.
struct ReadCase {
    const char *name;
    QByteArray json;
    bool readable = true;
    std::function<void(const ChatMessage &)> check = {};
};

TEST(AssistantMessageTest, ReadsTheServiceObjectByItsFallbacks)
{
    // For the body, "message" comes before "content" and "content" before "text". Presence
    // decides, not length: an empty "message" gives an empty body although "content" holds "c".
    const std::vector<ReadCase> cases{
        {"content_when_no_message",
         R"({"id":"1","content":"c","text":"t","created_at":"2024-01-02T03:04:05Z"})", true,
         [](const ChatMessage &m) { EXPECT_EQ(m.content, u"c"_s); }},
        {"text_last", R"({"id":"1","text":"t","created_at":"2024-01-02T03:04:05Z"})", true,
         [](const ChatMessage &m) { EXPECT_EQ(m.content, u"t"_s); }},
        {"empty_message_wins",
         R"({"id":"1","message":"","content":"c","created_at":"2024-01-02T03:04:05Z"})", true,
         [](const ChatMessage &m) { EXPECT_EQ(m.content, QString()); }},
        {"send_without_message_type",
         R"({"id":"1","type":"send","created_at":"2024-01-02 03:04:05"})", true,
         [](const ChatMessage &m) {
             // "type" gives the direction here, not the kind, so "send" makes the message the
             // user's own and leaves the kind at Text. The case also shows that a time with a
             // space and no zone is readable.
             EXPECT_EQ(m.type, MessageType::Text);
             EXPECT_TRUE(m.isMe);
             EXPECT_EQ(m.status, MessageStatus::Sent);
         }},
        {"receive_with_is_me",
         R"({"id":"1","type":"receive","is_me":true,"created_at":"2024-01-02T03:04:05Z"})", true,
         [](const ChatMessage &m) {
             // The two values come from different keys: is_me overrides "receive" for the side,
             // while the status still follows "receive" and becomes Delivered.
             EXPECT_TRUE(m.isMe);
             EXPECT_EQ(m.status, MessageStatus::Delivered);
         }},
        {"seen_wins",
         R"({"id":"1","type":"send","seen":["u2"],"created_at":"2024-01-02T03:04:05Z"})", true,
         [](const ChatMessage &m) { EXPECT_EQ(m.status, MessageStatus::Read); }},
        {"type_in_capitals",
         R"({"id":"1","message_type":"IMAGE","created_at":"2024-01-02T03:04:05Z"})", true,
         [](const ChatMessage &m) { EXPECT_EQ(m.type, MessageType::Image); }},
        {"unknown_type_is_text",
         R"({"id":"1","message_type":"video","created_at":"2024-01-02T03:04:05Z"})", true,
         [](const ChatMessage &m) { EXPECT_EQ(m.type, MessageType::Text); }},
        {"timestamp_fallback", R"({"id":"1","timestamp":"2024-01-02T03:04:05Z"})", true,
         [](const ChatMessage &m) {
             // "timestamp" stands in when there is no "created_at"; with neither of them the
             // object is unreadable, as the "no_time" case shows.
             EXPECT_EQ(m.timestamp, *Instant::parse(u"2024-01-02T03:04:05Z"));
         }},
        {"one_sender_fills_both", R"({"id":"1","sender":"s","created_at":"2024-01-02T03:04:05Z"})",
         true,
         [](const ChatMessage &m) {
             // A single "sender" text serves as both id and name. As an object it makes the whole
             // message unreadable, see "sender_object".
             EXPECT_EQ(m.senderId, u"s"_s);
             EXPECT_EQ(m.senderName, u"s"_s);
         }},
        {"no_time", R"({"id":"1"})", false},
        {"time_not_iso", R"({"id":"1","created_at":"yesterday"})", false},
        {"numeric_id", R"({"id":7,"created_at":"2024-01-02T03:04:05Z"})", false},
        {"sender_object", R"({"id":"1","sender":{},"created_at":"2024-01-02T03:04:05Z"})", false},
        {"not_an_object", R"([1])", false},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        Result<ChatMessage> read = ChatMessage::fromJson(c.json);
        // An ASSERT rather than an EXPECT, because the check below dereferences the message and a
        // failed read has none.
        ASSERT_EQ(read.isSuccess(), c.readable);
        if (c.check)
            c.check(*read.data());
    }
}

TEST(AssistantMessageTest, TheWrappedAndTheBareObjectAreOneMessage)
{
    const QByteArray bare = R"({"id":"m1","message":"hi","created_at":"2024-01-02T03:04:05Z"})";
    const Result<ChatMessage> plain = ChatMessage::fromJson(bare);
    const Result<ChatMessage> wrapped = ChatMessage::fromJson("{\"data\": " + bare + "}");
    ASSERT_TRUE(plain.isSuccess() && wrapped.isSuccess());
    EXPECT_EQ(*plain.data(), *wrapped.data());
    // Compared on its own because equality of messages leaves sourceJson out. Both must hold the
    // inner object, so the "data" wrapper is not stored.
    EXPECT_EQ(plain.data()->sourceJson, wrapped.data()->sourceJson);
    EXPECT_EQ(plain.data()->sourceJson, bare);
}

TEST(AssistantMessageTest, AFullBodyIsWrittenIntoTheServiceObject)
{
    const Result<ChatMessage> read = ChatMessage::fromJson(
        R"({"id":"m1","message":"Sho","see_more":true,"updated_at":"x","created_at":"2024-01-02T03:04:05Z"})");
    ASSERT_TRUE(read.isSuccess());
    // Returns a changed copy: "Sho" with see_more set becomes "Short no more" without it, in the
    // fields and in the copy's sourceJson alike.
    const ChatMessage full = read.data()->withFullBody(u"Short no more"_s);
    EXPECT_FALSE(full.seeMore);
    EXPECT_EQ(full.content, u"Short no more"_s);
    // Reading the stored object again must give the full body, or a message restored from it would
    // fall back to the short one.
    const Result<ChatMessage> again = ChatMessage::fromJson(*full.sourceJson);
    ASSERT_TRUE(again.isSuccess());
    EXPECT_EQ(again.data()->content, u"Short no more"_s);
    EXPECT_FALSE(again.data()->seeMore);
    // Keys that the change does not concern are carried over as they were, even a value such as
    // "x" that is no time.
    EXPECT_TRUE(full.sourceJson->contains("\"updated_at\":\"x\""));
    EXPECT_TRUE(read.data()->seeMore) << "the old message is unchanged";
    ChatMessage other = full;
    other.sourceJson = QByteArray("{}");
    EXPECT_EQ(other, full) << "the service object takes no part in equality";
}

TEST(AssistantMessageTest, MessagesOfOneInstantAreOrderedByIdNumerically)
{
    auto at = [](const QString &id, const char *time) {
        ChatMessage m;
        m.id = id;
        m.timestamp = *Instant::parse(QString::fromLatin1(time));
        return m;
    };
    // Four messages share one second, so their ids decide: 9 comes before 10 as a number, though
    // text order would turn them round, and numeric ids come before a1 and b0. Id 1 is a second
    // later and goes last, because time is compared before the id.
    QList<ChatMessage> list{at(u"10"_s, "2024-01-02T03:04:05Z"),
                            at(u"b0"_s, "2024-01-02T03:04:05Z"), at(u"9"_s, "2024-01-02T03:04:05Z"),
                            at(u"a1"_s, "2024-01-02T03:04:05Z"),
                            at(u"1"_s, "2024-01-02T03:04:06Z")};
    ai_assistant::sortChronologically(list);
    QStringList ids;
    for (const ChatMessage &m : list)
        ids.append(m.id);
    EXPECT_EQ(ids, (QStringList{u"9"_s, u"10"_s, u"a1"_s, u"b0"_s, u"1"_s}));
}

} // namespace

} // namespace tavrin::test
