/*
 * Checks how chat JSON becomes models and how those models answer sync questions. Payloads come
 * from the chat_shapes tables or are written inline, pass through the parsers with a fixed clock,
 * and are compared both as fields and as the exact JSON text kept beside them. Further tests cover
 * what this rests on: reading times, ordering message ids, patching JSON text without re-encoding
 * it, and refusing malformed input. The last one builds attachments from local uploads instead of
 * from JSON.
 */
#include "fake_service/chat_shapes.h"
#include "features/chat/domain/chat_json_read.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/json_tree.h"
#include "features/chat/domain/message_sync.h"
#include "support/case_name.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// A fixed clock, 2027-01-15T08:00:00Z, handed to the parsers in place of the real time. The
// payload times written here lie in 2024, so a field equal to this value was filled in and not
// read.
const Instant kParseNow = Instant::fromSecs(1'800'000'000);

// Copies exactly the view's length, so the text need not end in a null character.
QByteArray bytes(std::string_view text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void. On failure the test is
// marked failed and goes on with a default model, so later checks in the same test may fail as a
// consequence.
ChatMessageModel parseOk(std::string_view text)
{
    Result<ChatMessageModel> parsed = ChatMessageModel::fromJsonText(bytes(text), kParseNow);
    EXPECT_TRUE(parsed.isSuccess()) << parsed.error().value_or(QString()).toStdString();
    return parsed.isSuccess() ? *parsed.data() : ChatMessageModel{};
}

const chat_shapes::Shape &messageShape(std::string_view name)
{
    for (const chat_shapes::Shape &shape : chat_shapes::kMessages) {
        if (name == shape.name)
            return shape;
    }
    // An unknown name fails the test, but a reference still has to be returned, so the first shape
    // stands in; the table must not be empty.
    ADD_FAILURE() << "no shape " << name;
    return chat_shapes::kMessages.front();
}

class MessageShapes : public ::testing::TestWithParam<chat_shapes::Shape> {};

// Every shape either reads, keeping the message object's exact bytes, or fails
// with a reason; nothing in between.
TEST_P(MessageShapes, ReadKeepingTheExactObjectOrFail)
{
    const chat_shapes::Shape &shape = GetParam();
    Result<ChatMessageModel> parsed = ChatMessageModel::fromJsonText(bytes(shape.json), kParseNow);
    ASSERT_EQ(parsed.isSuccess(), shape.readable)
        << parsed.error().value_or(QString()).toStdString();
    if (!shape.readable) {
        EXPECT_FALSE(parsed.error()->isEmpty());
        return;
    }
    const std::optional<JsonTree> tree = JsonTree::parse(bytes(shape.json));
    ASSERT_TRUE(tree);
    // The expected text is worked out independently of the model: the object under "data" if there
    // is one, else the whole root. A "data" member that is not an object does not count as a
    // wrapper.
    const JsonNode inner = tree->root()["data"];
    const QByteArrayView object = inner.isObject() ? inner.raw() : tree->root().raw();
    ASSERT_TRUE(parsed.data()->rawJson);
    EXPECT_EQ(*parsed.data()->rawJson, object.toByteArray());
}

// Takes the whole table, so a shape added there is tested here at once and its readable flag must
// be right.
INSTANTIATE_TEST_SUITE_P(Service, MessageShapes, ::testing::ValuesIn(chat_shapes::kMessages),
                         test::CaseName{});

TEST(ChatMessageModel, ReadsAttachmentsRepliesReactionsReadersAndMentions)
{
    // Message type and attachment type are separate answers: an image attachment gives an Image
    // message, while a video attachment stays Video inside a message typed File.
    const ChatMessageModel image = parseOk(messageShape("image_attachment").json);
    EXPECT_EQ(image.messageType, MessageType::Image);
    ASSERT_EQ(image.attachments.size(), 1);
    const Attachment &a = image.attachments.front();
    EXPECT_EQ(a.type, AttachmentType::Image);
    EXPECT_EQ(a.fileResizeUrl, u"https://cdn.test/a1s.png"_s);
    EXPECT_EQ(a.size, 2048);
    EXPECT_TRUE(a.isSpotlight);
    EXPECT_FALSE(a.localPath);

    const ChatMessageModel video = parseOk(messageShape("video_attachment_reads_as_file").json);
    EXPECT_EQ(video.messageType, MessageType::File) << "the first attachment decides";
    EXPECT_EQ(video.attachments.front().type, AttachmentType::Video);
    EXPECT_FALSE(video.attachments.front().size) << "a size sent as text is ignored";

    const ChatMessageModel purged = parseOk(messageShape("purged_document").json);
    EXPECT_EQ(purged.attachments.front().type, AttachmentType::File);
    EXPECT_TRUE(purged.attachments.front().isPurged);
    EXPECT_EQ(purged.attachments.front().purgedAt, Instant::parse(u"2024-03-02T00:00:00Z"));

    const ChatMessageModel rich = parseOk(messageShape("reply_with_reactions_and_readers").json);
    ASSERT_TRUE(rich.replyTo);
    EXPECT_EQ(rich.replyTo->id, u"90"_s);
    EXPECT_EQ(rich.replyTo->message, u"quoted"_s);
    ASSERT_EQ(rich.reactions.size(), 1) << "react_ids carrying reactors replace reacts";
    EXPECT_EQ(rich.reactions.front().id, u"7"_s);
    EXPECT_EQ(rich.reactsCount, 1);
    // Readers and non-readers are kept in separate lists. One reader is enough for the status
    // Read, and only the reader's entry carries a time.
    EXPECT_EQ(rich.seenUserIds, QStringList{u"u2"_s});
    EXPECT_EQ(rich.unseenUserIds, QStringList{u"u3"_s});
    EXPECT_EQ(rich.seenCount, 1);
    EXPECT_EQ(rich.status, MessageStatus::Read);
    EXPECT_EQ(rich.seenBy.front().seenAt, Instant::parse(u"2024-03-01T10:01:00Z"));
    EXPECT_FALSE(rich.unseenBy.front().seenAt);
    EXPECT_EQ(rich.mentionIds, QStringList{u"u2"_s}) << "once, and not the keyword";
    EXPECT_EQ(rich.mentions.front().userId, u"2"_s);
    EXPECT_EQ(rich.autoDeleteSeconds, 86400);
    EXPECT_TRUE(rich.isPinned);
    EXPECT_FALSE(rich.isMe);

    const ChatMessageModel plain = parseOk(messageShape("plain_text").json);
    EXPECT_TRUE(plain.isMe);
    EXPECT_EQ(plain.status, MessageStatus::Sent);
    EXPECT_EQ(plain.createdAt, plain.timestamp);

    // The same message with and without its envelope must give equal models, so nothing of the
    // wrapper may leak into a field.
    const ChatMessageModel wrapped = parseOk(messageShape("wrapped_in_data").json);
    const ChatMessageModel unwrapped =
        parseOk(R"j({"id":"102","message":"wrapped","created_at":"2024-03-01T10:00:01Z"})j");
    EXPECT_EQ(wrapped, unwrapped);
}

TEST(ChatMessageModel, SystemMessagesReadTheirContentFromTheTable)
{
    // The sentence names both people, and the target also stays available as its own entity with
    // its id.
    const ChatMessageModel invited = parseOk(messageShape("system_member_invited").json);
    EXPECT_EQ(invited.messageType, MessageType::System);
    EXPECT_EQ(invited.message, u"Ann invited Zed to the group"_s);
    EXPECT_EQ(invited.systemTarget->id, u"u9"_s);
    EXPECT_TRUE(invited.isSeen);

    const ChatMessageModel other = parseOk(messageShape("system_unknown_kind").json);
    EXPECT_EQ(other.message, u"retention days changed"_s);
    EXPECT_EQ(other.id, QString()) << "a system message needs no id";

    // The type is recognised whatever the case, but "System" with a capital keeps its own body and
    // gets no system kind.
    const ChatMessageModel capitalised =
        parseOk(R"j({"id":"5","message_type":"System","message":"own body"})j");
    EXPECT_EQ(capitalised.messageType, MessageType::System);
    EXPECT_EQ(capitalised.message, u"own body"_s) << "only the exact word takes the system path";
    EXPECT_FALSE(capitalised.systemMessageType);
}

TEST(ChatMessageModel, MissingTimesTakeTheClock)
{
    // Both fallbacks use the clock passed to the parser: the message's creation time, and the time
    // of a reader listed without one.
    const ChatMessageModel m = parseOk(R"j({"id":"1","seen":[{"user_id":"u"}]})j");
    EXPECT_EQ(m.createdAt, kParseNow);
    EXPECT_EQ(m.seenBy.front().seenAt, kParseNow);
}

// A time with its zone reads the same in any system zone; one without is the
// system's wall time (Yangon: UTC+06:30).
TEST(ChatJsonTime, ReadsTheTextsZoneElseTheSystems)
{
    // An unset variable and an empty one both read as an empty array, so whether it was set is
    // asked separately; restoring must not turn unset into empty.
    const QByteArray saved = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    // TZ belongs to the whole process, so it is put back however this test ends; otherwise later
    // tests in the same run would read zoneless times as Yangon time.
    const auto restore = qScopeGuard([&] {
        if (hadZone)
            qputenv("TZ", saved);
        else
            qunsetenv("TZ");
    });
    qputenv("TZ", "Asia/Yangon");
    const Instant nine = *Instant::parse(u"2024-03-01T09:00:00Z");
    EXPECT_EQ(chat_json::parseTime(u"2024-03-01T09:00:00.000000Z"_s), nine);
    EXPECT_EQ(chat_json::parseTime(u"2024-03-01T09:00:00.000000z"_s), nine);
    EXPECT_EQ(chat_json::parseTime(u"2024-03-01T15:30:00+06:30"_s), nine);
    // With no zone in the text the wall time is taken as Yangon's: 15:30 less 6:30 is 09:00 UTC,
    // the same instant as the forms above. A doubled or a lone Z is no time at all.
    EXPECT_EQ(chat_json::parseTime(u"2024-03-01T15:30:00.000000"_s), nine);
    EXPECT_EQ(chat_json::parseTime(u"2024-03-01T09:00:00.000000ZZ"_s), std::nullopt);
    EXPECT_EQ(chat_json::parseTime(u"Z"_s), std::nullopt);
}

// needsDetail is the expected verdict: true when the socket payload is not enough to show the
// message and the full one has to be fetched.
struct SocketCase {
    const char *name;
    std::string_view payload;
    bool needsDetail;
};

class SocketNewMessage : public ::testing::TestWithParam<SocketCase> {};

TEST_P(SocketNewMessage, TellsWhetherTheFullMessageIsNeeded)
{
    auto parsed = ChatMessageModel::parseSocketNewMessage(bytes(GetParam().payload), kParseNow);
    ASSERT_TRUE(parsed.isSuccess()) << parsed.error()->toStdString();
    EXPECT_EQ(parsed.data()->needsDetail, GetParam().needsDetail);
}

// The inline payloads each add one reason to fetch: a reply id, a 30 second auto-delete, see_more,
// or an audio type. All but the reply carry an explicit null reply_to_id, so it is the other
// member that decides.
INSTANTIATE_TEST_SUITE_P(
    Payloads, SocketNewMessage,
    ::testing::Values(
        SocketCase{"complete_plain_text", chat_shapes::kSocketNewMessages[0].json, false},
        SocketCase{"without_reply_key", chat_shapes::kSocketNewMessages[1].json, true},
        SocketCase{"with_attachments", chat_shapes::kSocketNewMessages[2].json, true},
        SocketCase{"a_reply", R"j({"id":"1","message_type":"text","reply_to_id":"9"})j", true},
        SocketCase{
            "disappearing",
            R"j({"id":"1","message_type":"text","reply_to_id":null,"auto_delete_seconds":30})j",
            true},
        SocketCase{"truncated",
                   R"j({"id":"1","message_type":"text","reply_to_id":null,"see_more":true})j",
                   true},
        SocketCase{"audio", R"j({"id":"1","message_type":"audio","reply_to_id":null})j", true}),
    test::CaseName{});

TEST(SocketNewMessageRecord, FillsUpdatedAtFromCreatedAtAndRejectsANonObjectData)
{
    auto parsed = ChatMessageModel::parseSocketNewMessage(
        bytes(chat_shapes::kSocketNewMessages[0].json), kParseNow);
    ASSERT_TRUE(parsed.isSuccess());
    // The stored text must have updated_at equal to created_at as its last member. The comparison
    // is on bytes, so member order and spacing count too.
    EXPECT_EQ(
        *parsed.data()->message.rawJson,
        QByteArray(
            R"j({"id":"201","message":"hi","message_type":"text","reply_to_id":null,"created_at":"2024-03-01T11:00:00Z","updated_at":"2024-03-01T11:00:00Z"})j"));
    EXPECT_TRUE(ChatMessageModel::parseSocketNewMessage(
                    bytes(chat_shapes::kSocketNewMessages[3].json), kParseNow)
                    .isFailure());
    EXPECT_TRUE(ChatMessageModel::parseSocketNewMessage("{\"id\":", kParseNow).isFailure());
}

struct CheckCase {
    const char *name;
    std::string_view answer;
    // Empty when nothing has been synced up to a known time yet.
    std::optional<QString> cursor;
    bool changed;
};

class MessageCheckGate : public ::testing::TestWithParam<CheckCase> {};

// The answer follows an order. A reset always means sync. Otherwise a readable latest time
// decides: with no cursor it means sync, else it must be strictly later than the cursor. Only
// without such a time does need_to_sync count.
TEST_P(MessageCheckGate, AnswersWhetherToSync)
{
    auto parsed = MessageCheckResponseModel::fromJsonText(bytes(GetParam().answer));
    ASSERT_TRUE(parsed.isSuccess()) << parsed.error()->toStdString();
    const std::optional<Instant> cursor =
        GetParam().cursor ? Instant::parse(*GetParam().cursor) : std::nullopt;
    EXPECT_EQ(parsed.data()->toEntity().hasChangesSince(cursor), GetParam().changed);
}

// Worked through for a cursor at 10:00:00: a latest time one microsecond later asks for a sync, an
// equal one does not. A time of 10:00 against a cursor at 09:00 syncs even though need_to_sync is
// false. "soon" cannot be parsed, so it counts as no time, and with no verdict either the answer
// is no.
INSTANTIATE_TEST_SUITE_P(
    Answers, MessageCheckGate,
    ::testing::Values(
        CheckCase{"reset_always", R"j({"data":{"reset":true,"need_to_sync":false}})j",
                  u"2030-01-01T00:00:00Z"_s, true},
        CheckCase{"time_without_cursor", R"j({"latest_updated_at":"2024-03-01T10:00:00Z"})j",
                  std::nullopt, true},
        CheckCase{"time_after_cursor", R"j({"latest_updated_at":"2024-03-01T10:00:00.000001Z"})j",
                  u"2024-03-01T10:00:00Z"_s, true},
        CheckCase{"same_time", R"j({"latest_updated_at":"2024-03-01T10:00:00Z"})j",
                  u"2024-03-01T10:00:00Z"_s, false},
        CheckCase{"false_verdict_keeps_a_newer_time",
                  R"j({"latest_updated_at":"2024-03-01T10:00:00Z","need_to_sync":false})j",
                  u"2024-03-01T09:00:00Z"_s, true},
        CheckCase{"true_verdict_without_time", R"j({"need_to_sync":true})j",
                  u"2024-03-01T09:00:00Z"_s, true},
        CheckCase{"false_verdict_without_time", R"j({"need_to_sync":false})j", std::nullopt, false},
        CheckCase{"unparsable_time_is_none", R"j({"latest_updated_at":"soon"})j", std::nullopt,
                  false}),
    test::CaseName{});

TEST(MessageCheckRecord, WrongTypesFail)
{
    // EXPECT keeps the loop going after a mismatch, and the shape's name tells which one failed.
    for (const chat_shapes::Shape &shape : chat_shapes::kMessageChecks)
        EXPECT_EQ(MessageCheckResponseModel::fromJsonText(bytes(shape.json)).isSuccess(),
                  shape.readable)
            << shape.name;
}

TEST(MessageSyncPage, ReadsRowsMetaAndCursorFields)
{
    auto page = MessageSyncResponseModel::fromJsonText(
        bytes(chat_shapes::kMessageSyncPages[0].json), kParseNow);
    ASSERT_TRUE(page.isSuccess()) << page.error()->toStdString();
    ASSERT_EQ(page.data()->messages.size(), 2) << "the non-object row is skipped";
    // Rows keep their JSON text as single messages do, here with updated_at equal to created_at.
    EXPECT_EQ(
        *page.data()->messages[0].rawJson,
        QByteArray(
            R"j({"id":"301","message":"a","created_at":"2024-03-01T12:00:00Z","updated_at":"2024-03-01T12:00:00Z"})j"));
    // The paging fields stand apart from the rows: nextSinceId names where the next request
    // starts, and hasMore says whether one is due.
    EXPECT_TRUE(page.data()->hasMore);
    EXPECT_EQ(page.data()->nextSinceId, u"302"_s);
    EXPECT_EQ(page.data()->total, 2);

    // Rows of another kind than a list are no page, never an empty one.
    EXPECT_TRUE(MessageSyncResponseModel::fromJsonText(
                    bytes(chat_shapes::kMessageSyncPages[1].json), kParseNow)
                    .isFailure());

    for (const chat_shapes::Shape &shape : chat_shapes::kMessageSyncPages)
        EXPECT_EQ(MessageSyncResponseModel::fromJsonText(bytes(shape.json), kParseNow).isSuccess(),
                  shape.readable)
            << shape.name;
}

struct IdOrderCase {
    const char *name;
    QString older;
    QString newer;
};

class MessageIdOrder : public ::testing::TestWithParam<IdOrderCase> {};

// Both directions are checked, since a comparison that gave the same sign either way round would
// break any sort using it.
TEST_P(MessageIdOrder, OlderSortsFirst)
{
    EXPECT_LT(compareMessageIds(GetParam().older, GetParam().newer), 0);
    EXPECT_GT(compareMessageIds(GetParam().newer, GetParam().older), 0);
}

// As text "10" would sort before "9", so all-digit ids compare by value. 9007199254740993 is 2^53
// + 1, which a double cannot hold, and 18446744073709551617 is 2^64 + 1, beyond 64 bits, so the
// comparison may not go through either type. An all-digit id comes before any other, and the rest
// compare as text.
INSTANTIATE_TEST_SUITE_P(Ids, MessageIdOrder,
                         ::testing::Values(IdOrderCase{"numeric_not_text", u"9"_s, u"10"_s},
                                           IdOrderCase{"long_numbers", u"9007199254740993"_s,
                                                       u"18446744073709551617"_s},
                                           IdOrderCase{"digits_before_others", u"99"_s, u"a1"_s},
                                           IdOrderCase{"others_as_text", u"ab"_s, u"b"_s}),
                         test::CaseName{});

TEST(JsonText, SetMembersChangesOnlyThoseMembers)
{
    // Each member would suffer from a parse and rewrite: the large number loses its last digit as
    // a double, 3.0 may become 3, the escape may turn into the letter, and the uneven spaces would
    // go.
    const QByteArray object =
        R"j({ "b":9007199254740993, "r":3.0,"unseen_messages_count" : 4 ,"a":"\u00e9" })j";
    // The values are JSON text, not strings to be quoted: "0" goes in as the number 0 and "true"
    // as the boolean. The first key exists, so its value is replaced in place; the second does
    // not, so it is added just before the closing brace.
    const auto patched =
        json_text::setMembers(object, {{"unseen_messages_count", "0"}, {"is_seen", "true"}});
    ASSERT_TRUE(patched);
    EXPECT_EQ(
        *patched,
        QByteArray(
            R"j({ "b":9007199254740993, "r":3.0,"unseen_messages_count" : 0 ,"a":"\u00e9" ,"is_seen":true})j"));
    // In an empty object the new member takes no comma in front. An array has no members to set,
    // so the call gives no result.
    EXPECT_EQ(*json_text::setMembers("{}", {{"k", "1"}}), QByteArray(R"j({"k":1})j"));
    EXPECT_FALSE(json_text::setMembers("[1]", {{"k", "1"}}));
}

TEST(JsonTreeParse, RejectsMalformedAndTooDeepText)
{
    // Covers empty and cut-off text, a missing value, a trailing comma, a leading zero, an unknown
    // escape, text after the end and a misspelt null.
    for (const char *bad : {"", "{", "{\"a\":}", "[1,]", "01", "\"\\x\"", "{\"a\":1}x", "nul"})
        EXPECT_FALSE(JsonTree::parse(bad)) << bad;
    // The brackets balance in both lines, so only depth tells them apart: 5000 levels are refused
    // and 100 must pass. Any change to the limit has to stay between the two.
    EXPECT_FALSE(JsonTree::parse(QByteArray(5000, '[') + QByteArray(5000, ']')));
    EXPECT_TRUE(JsonTree::parse(QByteArray(100, '[') + QByteArray(100, ']')));
}

TEST(OptimisticAttachments, FollowTheUploads)
{
    UploadedFile video;
    video.id = u"up1"_s;
    video.filePath = u"/tmp/v.mp4"_s;
    video.fileName = u"v.mp4"_s;
    video.fileSize = 10;
    video.fileType = FileType::Video;
    // Copied from the video, so the image shares its path, name and size; only the id, the type
    // and the upload address differ.
    UploadedFile image = video;
    image.id = u"up2"_s;
    image.fileType = FileType::Image;
    image.uploadUrl = u"https://cdn.test/i"_s;
    const QList<Attachment> out = buildOptimisticAttachments({video, image});
    // Attachments come out in the order of the uploads. The video is shown as a plain File and,
    // having no upload address yet, gets an empty fileUrl and relies on its localPath; the image
    // keeps its type and takes the address it was given.
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].type, AttachmentType::File);
    EXPECT_EQ(out[0].fileUrl, QString());
    EXPECT_EQ(out[0].localPath, u"/tmp/v.mp4"_s);
    EXPECT_EQ(out[1].type, AttachmentType::Image);
    EXPECT_EQ(out[1].fileUrl, u"https://cdn.test/i"_s);
}

} // namespace
} // namespace tavrin
