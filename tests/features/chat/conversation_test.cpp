#include "fake_service/chat_shapes.h"
#include "features/chat/domain/conversation.h"
#include "features/chat/domain/message_sync.h"
#include "features/chat/domain/side_list_checks.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const Instant kConversationNow = Instant::fromSecs(1'800'000'000);

QByteArray shapeBytes(std::string_view text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

class ConversationShapes : public ::testing::TestWithParam<chat_shapes::Shape> {};

TEST_P(ConversationShapes, ReadKeepingTheExactObjectOrFail)
{
    const chat_shapes::Shape &shape = GetParam();
    auto parsed = ConversationModel::fromJsonText(shapeBytes(shape.json), kConversationNow);
    ASSERT_EQ(parsed.isSuccess(), shape.readable)
        << parsed.error().value_or(QString()).toStdString();
    if (!shape.readable)
        return;
    const std::optional<JsonTree> tree = JsonTree::parse(shapeBytes(shape.json));
    const JsonNode inner = tree->root()["data"];
    EXPECT_EQ(parsed.data()->rawJson,
              (inner.isObject() ? inner.raw() : tree->root().raw()).toByteArray());
}

INSTANTIATE_TEST_SUITE_P(Service, ConversationShapes,
                         ::testing::ValuesIn(chat_shapes::kConversations), test::CaseName{});

TEST(ConversationModel, ReadsDerivedAndLenientFields)
{
    auto with = ConversationModel::fromJsonText(shapeBytes(chat_shapes::kConversations[0].json),
                                                kConversationNow);
    ASSERT_TRUE(with.isSuccess());
    const ConversationModel &c = *with.data();
    EXPECT_EQ(c.id, u"9007199254740993"_s);
    EXPECT_EQ(c.lastMessage, u"Audio"_s);
    EXPECT_EQ(c.lastMessageType, u"audio"_s);
    EXPECT_EQ(c.participants, QByteArray(R"([{"id":1},{"id":2.50}])"));
    EXPECT_EQ(c.collectionId, u"42"_s);
    EXPECT_FALSE(c.archivedBy) << "an empty name gives none";
    EXPECT_EQ(c.participantStatus, ParticipantStatus::Active);
    EXPECT_EQ(c.latestMessageIsMine(u"u1"_s), true);
    EXPECT_EQ(c.avatarLetter(), u"O"_s);

    auto without = ConversationModel::fromJsonText(shapeBytes(chat_shapes::kConversations[1].json),
                                                   kConversationNow);
    ASSERT_TRUE(without.isSuccess());
    EXPECT_EQ(without.data()->timestamp, u"2024-03-01 08:00:00"_s) << "the service's own text";
    EXPECT_EQ(without.data()->lastMessageType, u"text"_s);
    EXPECT_FALSE(without.data()->participantStatus) << "keys are case-sensitive";
    EXPECT_FALSE(without.data()->collectionId);
    EXPECT_FALSE(without.data()->archivedAt);
    EXPECT_EQ(without.data()->updatedAt, kConversationNow);

    QList<ConversationModel> list{c, c, c};
    list[1].participantStatus = ParticipantStatus::Pending;
    EXPECT_EQ(unreadTotal(list), 6);
}

TEST(ActiveNow, FiveMinutesInMicroseconds)
{
    ConversationActiveNowStatus s{u"u"_s, PresenceStatus::Available, Instant::fromSecs(1000)};
    using std::chrono::microseconds;
    EXPECT_TRUE(s.isActiveNow(Instant::fromSecs(1000) + microseconds(299'999'999)));
    EXPECT_FALSE(s.isActiveNow(Instant::fromSecs(1300)));
    EXPECT_FALSE(s.isActiveNow(Instant::fromSecs(999)));
    s.presence = PresenceStatus::Busy;
    EXPECT_FALSE(s.isActiveNow(Instant::fromSecs(1001)));
}

TEST(ConversationAnswers, SyncAndCheckPagesFailOnWrongTypes)
{
    for (const chat_shapes::Shape &shape : chat_shapes::kConversationChecks)
        EXPECT_EQ(ConversationCheckResult::fromJsonText(shapeBytes(shape.json)).isSuccess(),
                  shape.readable)
            << shape.name;
    for (const chat_shapes::Shape &shape : chat_shapes::kConversationSyncPages)
        EXPECT_EQ(ConversationSyncResult::fromJsonText(shapeBytes(shape.json), kConversationNow)
                      .isSuccess(),
                  shape.readable)
            << shape.name;
    auto page = ConversationSyncResult::fromJsonText(
        shapeBytes(chat_shapes::kConversationSyncPages[0].json), kConversationNow);
    ASSERT_TRUE(page.isSuccess());
    EXPECT_EQ(page.data()->conversations.size(), 1);
    EXPECT_TRUE(page.data()->hasNext);
    EXPECT_FALSE(page.data()->nextSince);
}

// The four lists decide "anything changed since my cursor" differently on
// purpose; one row per answer and cursor shows where they part.
struct CheckRulesCase {
    const char *name;
    const char *answer;
    std::optional<QString> cursor;
    bool message;
    bool conversation;
    bool pinned;
    bool mention;
};

class ListCheckRules : public ::testing::TestWithParam<CheckRulesCase> {};

TEST_P(ListCheckRules, EachListAnswersByItsOwnRule)
{
    const CheckRulesCase &row = GetParam();
    const std::optional<JsonTree> tree = JsonTree::parse(row.answer);
    ASSERT_TRUE(tree);
    const std::optional<Instant> cursorTime =
        row.cursor ? Instant::parse(*row.cursor) : std::nullopt;
    auto message = MessageCheckResponseModel::fromJson(tree->root());
    auto conversation = ConversationCheckResult::fromJson(tree->root());
    auto mention = MentionableUsersCheckResult::fromJson(tree->root());
    ASSERT_TRUE(message.isSuccess() && conversation.isSuccess() && mention.isSuccess());
    EXPECT_EQ(message.data()->hasChangesSince(cursorTime), row.message) << "message";
    EXPECT_EQ(conversation.data()->hasChangesSince(cursorTime), row.conversation) << "conversation";
    EXPECT_EQ(PinnedMessagesCheckResult::fromJson(tree->root()).hasChangesSince(row.cursor),
              row.pinned)
        << "pinned";
    EXPECT_EQ(mention.data()->hasChangesSince(row.cursor), row.mention) << "mention";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ListCheckRules,
    ::testing::Values(
        CheckRulesCase{
            "false_verdict_newer_time",
            R"({"data":{"latest_updated_at":"2024-03-01T10:00:00Z","need_to_sync":false}})",
            u"2024-03-01T09:00:00Z"_s, true, false, false, false},
        CheckRulesCase{"same_instant_other_text",
                       R"({"latest_updated_at":"2024-03-01T10:00:00.000Z"})",
                       u"2024-03-01T10:00:00Z"_s, false, false, true, true},
        CheckRulesCase{"no_cursor_false_verdict",
                       R"({"latest_updated_at":"2024-03-01T10:00:00Z","need_to_sync":false})",
                       std::nullopt, true, false, true, false},
        CheckRulesCase{"no_time_no_verdict", R"({"data":{"reset":false}})", std::nullopt, false,
                       false, true, false},
        CheckRulesCase{"reset_beats_false_verdict", R"({"reset":true,"need_to_sync":false})",
                       u"2024-03-01T09:00:00Z"_s, true, true, true, true},
        CheckRulesCase{"true_verdict_without_time", R"({"need_to_sync":true})",
                       u"2024-03-01T09:00:00Z"_s, true, true, true, true}),
    test::CaseName{});

// A check answer that names none of its fields is no answer: read as "no
// change" it would hide every change, so it fails and is asked again.
TEST(ListCheck, AnAnswerSilentOnEveryFieldFails)
{
    for (const char *answer : {R"({"data":{}})", R"({"message":"ok"})"}) {
        const std::optional<JsonTree> tree = JsonTree::parse(answer);
        ASSERT_TRUE(tree);
        EXPECT_TRUE(MessageCheckResponseModel::fromJson(tree->root()).isFailure()) << answer;
        EXPECT_TRUE(ConversationCheckResult::fromJson(tree->root()).isFailure()) << answer;
    }
}

TEST(PinnedCheck, WrongTypesReadAsAbsentWhereTheMentionCheckFails)
{
    const std::optional<JsonTree> tree = JsonTree::parse(R"({"reset":"yes","need_to_sync":1})");
    const PinnedMessagesCheckResult pinned = PinnedMessagesCheckResult::fromJson(tree->root());
    EXPECT_FALSE(pinned.reset);
    EXPECT_FALSE(pinned.needToSync);
    EXPECT_TRUE(MentionableUsersCheckResult::fromJson(tree->root()).isFailure());
}

} // namespace
} // namespace tavrin
