/*
 * Checks how one notification, given as JSON text, becomes the entity the app works with. Each
 * text is parsed, handed to NotificationModel::fromJson with a fixed reading time and turned into
 * an entity whose fields are compared. Two tables carry most cases: the first covers the type,
 * title and subtitle derived from the event code and meta, the second the alternative keys and
 * value forms of each field and which of them wins. The last two tests cover what reaches the log
 * and how an entity is copied.
 */
#include "features/notification/domain/notification_model.h"

#include "support/case_name.h"
#include "support/log_capture.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Passed to each read in place of the current time, so that an item whose payload has no usable
// time can be compared with it exactly.
const QDateTime kReadAt(QDate(2026, 3, 4), QTime(10, 0), QTimeZone::utc());

// Malformed text is reported together with the text itself, and reading goes on with an empty
// object. ASSERT would not compile here, since it returns without a value.
QJsonObject parse(const char *text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.object();
}

NotificationItem read(const char *text)
{
    return NotificationModel::fromJson(parse(text), kReadAt).toEntity();
}

// One row per type: the title and subtitle derived from meta when the
// service sends neither, in English.
struct DerivedCase {
    const char *name;
    // Has no title or subtitle at the top level, since that would be taken instead of the derived
    // one. A title inside meta is material for the derivation, as "Laptop" is for a ticket.
    const char *json;
    // Found from the event code whatever its case, so USER_MENTIONED and user_mentioned both give
    // mention. A code outside the mapping gives defaultType and still yields a readable title:
    // company_invitation_accepted becomes "Company invitation accepted".
    NotificationType type;
    // Names the person when meta does and falls back to a general text otherwise: a reply with
    // replied_by gives "Ko replied", one without it "New Reply".
    QString title;
    // Built from the parts that are present. For a reply, conversation and preview give "in Ops:
    // ok", the conversation alone gives "Replied in Ops", and neither gives an empty text. Rows
    // write that as {}, a null QString, which compares equal to an empty one.
    QString subtitle;
};

class DerivedTexts : public ::testing::TestWithParam<DerivedCase> {};

TEST_P(DerivedTexts, TitleAndSubtitleComeFromMeta)
{
    const DerivedCase &row = GetParam();
    const NotificationItem item = read(row.json);
    EXPECT_EQ(item.type, row.type);
    EXPECT_EQ(item.title, row.title);
    EXPECT_EQ(item.subtitle, row.subtitle);
}

// Several rows guard a special rule. A mention mark such as @[Bo Bo](u2) is reduced to the name,
// and the trailing blank goes. A buzz whose conversation bears the sender's own name drops "in
// Hla", which would only repeat it. Meta sent as JSON text is not unpacked, so that reply is
// titled "New Reply" although a name lies inside. For tickets, the remark "fine" takes the place
// of the tracking code, and an unknown verb leaves the tracking code alone as subtitle.
INSTANTIATE_TEST_SUITE_P(
    EveryType, DerivedTexts,
    ::testing::Values(
        DerivedCase{"unknownCode",
                    R"({"event":"company_invitation_accepted"})",
                    NotificationType::defaultType,
                    u"Company invitation accepted"_s,
                    {}},
        DerivedCase{"comment",
                    R"({"event":"comment_created"})",
                    NotificationType::comment,
                    u"New Comment"_s,
                    {}},
        DerivedCase{"taskAssigned",
                    R"({"event":"task_assigned"})",
                    NotificationType::taskAssigned,
                    u"New Task Assigned"_s,
                    {}},
        DerivedCase{
            "mentionInConversation",
            R"({"event":"USER_MENTIONED","meta":{"mentioned_by":{"name":"Aye"},"conversation":{"name":"Ops"}}})",
            NotificationType::mention, u"You were mentioned"_s, u"Aye mentioned you in Ops"_s},
        DerivedCase{"mentionPreviewOnly",
                    R"({"event":"user_mentioned","meta":{"preview":"@[Bo Bo](u2) please check "}})",
                    NotificationType::mention, u"You were mentioned"_s, u"Bo Bo please check"_s},
        DerivedCase{
            "privateMessage",
            R"({"event":"private_message_received","meta":{"sender":{"name":"Su"},"preview":"hi"}})",
            NotificationType::privateMessage, u"Su"_s, u"hi"_s},
        DerivedCase{"privateMessageNoSender",
                    R"({"event":"private_message_received"})",
                    NotificationType::privateMessage,
                    u"New Message"_s,
                    {}},
        DerivedCase{
            "replyWithBoth",
            R"({"event":"message_replied","meta":{"replied_by":{"name":"Ko"},"conversation":{"name":"Ops"},"preview":"ok"}})",
            NotificationType::messageReplied, u"Ko replied"_s, u"in Ops: ok"_s},
        DerivedCase{"replyNameOnly",
                    R"({"event":"message_replied","meta":{"conversation":{"name":"Ops"}}})",
                    NotificationType::messageReplied, u"New Reply"_s, u"Replied in Ops"_s},
        DerivedCase{
            "commented",
            R"({"event":"message_commented","meta":{"commented_by":{"name":"Ma"},"preview":"noted"}})",
            NotificationType::messageCommented, u"Ma commented"_s, u"noted"_s},
        DerivedCase{
            "reactedWithType",
            R"({"event":"message_reacted","meta":{"reacted_by":{"name":"Zaw"},"react_type":"like","conversation":{"name":"Ops"}}})",
            NotificationType::messageReacted, u"Zaw reacted like"_s, u"Reacted in Ops"_s},
        DerivedCase{"reactedNameOnly",
                    R"({"event":"message_reacted","meta":{"reacted_by":{"name":"Zaw"}}})",
                    NotificationType::messageReacted,
                    u"Zaw reacted"_s,
                    {}},
        DerivedCase{"reactedNobody",
                    R"({"event":"message_reacted"})",
                    NotificationType::messageReacted,
                    u"New Reaction"_s,
                    {}},
        DerivedCase{
            "buzzedInConversation",
            R"({"event":"message_buzzed","meta":{"buzzed_by":{"name":"Hla"},"conversation":{"name":"Ops"}}})",
            NotificationType::messageBuzzed, u"You were buzzed"_s, u"Hla buzzed you in Ops"_s},
        DerivedCase{
            "buzzedSameName",
            R"({"event":"message_buzzed","meta":{"sender":{"name":"Hla"},"conversation":{"name":"Hla"}}})",
            NotificationType::messageBuzzed, u"You were buzzed"_s, u"Hla buzzed you"_s},
        DerivedCase{"companyMemberJoined",
                    R"({"event":"new_member_joined_company","meta":{"user_name":"Tin"}})",
                    NotificationType::companyMemberJoined, u"New Company Member"_s,
                    u"Tin joined your company"_s},
        DerivedCase{
            "conversationMemberJoined",
            R"({"event":"new_member_joined_conversation","meta":{"conversation_name":"Ops"}})",
            NotificationType::conversationMemberJoined, u"New Conversation Member"_s,
            u"A new member joined Ops"_s},
        DerivedCase{
            "conversationInvitation",
            R"({"event":"conversation_invitation","meta":{"inviter_name":"Aye","conversation_name":"Ops"}})",
            NotificationType::conversationInvitation, u"Conversation Invitation"_s,
            u"Aye invited you to Ops"_s},
        DerivedCase{
            "invitationAcceptedDirect",
            R"({"event":"conversation_invitation_accepted","meta":{"user_name":"Mya","is_external_enabled":"1"}})",
            NotificationType::conversationInvitationAccepted, u"Invitation Accepted"_s,
            u"Mya accepted your direct chat invitation"_s},
        DerivedCase{
            "externalInvitation",
            R"({"event":"conversation_external_invitation","meta":{"conversation_name":"Partners"}})",
            NotificationType::conversationExternalInvitation, u"External Invitation"_s,
            u"Invited to Partners"_s},
        DerivedCase{
            "directChatInvitation",
            R"({"event":"direct_chat_external_invitation","meta":{"inviter_name":"Nu","company_name":"Acme"}})",
            NotificationType::directChatExternalInvitation, u"Direct Chat Invitation"_s,
            u"Nu from Acme invited you to a direct chat"_s},
        DerivedCase{
            "calendarLocationOnly",
            R"({"event":"calendar_reminder","meta":{"title":"Stand-up","location":"Room 2"}})",
            NotificationType::calendarReminder, u"Stand-up"_s, u"Room 2"_s},
        DerivedCase{"announcement",
                    R"({"event":"company_memory_received","meta":{"author":{"name":"HR"}}})",
                    NotificationType::companyMemory, u"New Announcement"_s, u"Shared by HR"_s},
        DerivedCase{
            "ticketAwaiting",
            R"({"event":"work_request_awaiting_decision","meta":{"step_name":"Finance","tracking_code":"T-9"}})",
            NotificationType::workRequestAwaitingDecision, u"Ticket"_s,
            u"Finance is waiting for your decision · T-9"_s},
        DerivedCase{
            "ticketMoved",
            R"({"event":"work_request_status_changed","meta":{"title":"Laptop","board_status":"in_progress","tracking_code":"T-9"}})",
            NotificationType::workRequestStatusChanged, u"Laptop"_s,
            u"Moved to In Progress · T-9"_s},
        DerivedCase{
            "ticketApproved",
            R"({"event":"work_request_decided","meta":{"verb":"APPROVE","remark":"fine","tracking_code":"T-9"}})",
            NotificationType::workRequestDecided, u"Ticket"_s, u"Approved · fine"_s},
        DerivedCase{
            "ticketOddVerb",
            R"({"event":"work_request_decided","meta":{"verb":"ponder","tracking_code":"T-9"}})",
            NotificationType::workRequestDecided, u"Ticket"_s, u"T-9"_s},
        DerivedCase{"ticketTask",
                    R"({"event":"work_request_task_assigned","meta":{"tracking_code":"T-4"}})",
                    NotificationType::workRequestTaskAssigned, u"New Task Assigned"_s, u"T-4"_s},
        DerivedCase{"metaAsText",
                    R"({"event":"message_replied","meta":"{\"replied_by\":{\"name\":\"Ko\"}}"})",
                    NotificationType::messageReplied,
                    u"New Reply"_s,
                    {}}),
    test::CaseName{});

// Spellings of the fields: one row per rule of the reader.
struct SpellingCase {
    const char *name;
    const char *json;
    std::function<void(const NotificationItem &)> check;
};

class Spellings : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(Spellings, ReadAsTheRuleSays)
{
    GetParam().check(read(GetParam().json));
}

// The rows fix the order in which keys are tried and when the search moves on. An id of null is
// passed over for notification_id, whose number 42 becomes the text "42". An empty title with no
// other key to try gives way to the derived "New Comment". For the read flag, "yes" is not
// recognised and seen decides, while an empty read_at means unread. An empty badge yields to
// status.
INSTANTIATE_TEST_SUITE_P(
    Fields, Spellings,
    ::testing::Values(
        SpellingCase{"kindWhenNoOtherCode", R"({"kind":"calendar_reminder"})",
                     [](const NotificationItem &item) {
                         EXPECT_EQ(item.type, NotificationType::calendarReminder);
                         EXPECT_EQ(item.rawEvent, u"calendar_reminder"_s);
                     }},
        SpellingCase{"emptyEventStopsTheSearch", R"({"event":"","type":"message_replied"})",
                     [](const NotificationItem &item) {
                         // An empty event counts as present: the search ends there, and type,
                         // which would have given messageReplied, is not consulted. With no code
                         // to build a title from, the item gets the general "Notification".
                         EXPECT_EQ(item.type, NotificationType::defaultType);
                         EXPECT_EQ(item.title, u"Notification"_s);
                     }},
        SpellingCase{"idSpellings", R"({"id":null,"notification_id":42})",
                     [](const NotificationItem &item) { EXPECT_EQ(item.id, u"42"_s); }},
        SpellingCase{"uuid", R"({"uuid":"u-1"})",
                     [](const NotificationItem &item) { EXPECT_EQ(item.id, u"u-1"_s); }},
        SpellingCase{"numberTitle", R"({"title":123})",
                     [](const NotificationItem &item) { EXPECT_EQ(item.title, u"123"_s); }},
        SpellingCase{"emptyTitleThenName", R"({"title":"","name":"Named","body":"Said"})",
                     [](const NotificationItem &item) {
                         // Unlike the event code, an empty title does not end the search; name is
                         // tried next, and body serves as subtitle.
                         EXPECT_EQ(item.title, u"Named"_s);
                         EXPECT_EQ(item.subtitle, u"Said"_s);
                     }},
        SpellingCase{"emptyTitleAlone", R"({"event":"comment_created","title":""})",
                     [](const NotificationItem &item) { EXPECT_EQ(item.title, u"New Comment"_s); }},
        SpellingCase{"unparseableTextThenEpoch",
                     R"({"created_at":"yesterday","timestamp":1767600000000})",
                     [](const NotificationItem &item) {
                         // "yesterday" cannot be read as a time, so timestamp is tried. Its number
                         // is taken as milliseconds since 1970, here 5 January 2026, 08:00 UTC;
                         // taken as seconds it would lie tens of thousands of years ahead.
                         EXPECT_EQ(item.createdAt.toMSecsSinceEpoch(), 1767600000000);
                         EXPECT_EQ(item.createdAt.timeSpec(), Qt::LocalTime);
                     }},
        SpellingCase{"isoText", R"({"createdAt":"2026-01-05T09:00:00Z"})",
                     [](const NotificationItem &item) {
                         EXPECT_EQ(item.createdAt,
                                   QDateTime(QDate(2026, 1, 5), QTime(9, 0), QTimeZone::utc()));
                     }},
        SpellingCase{"isoWithBlank", R"({"date":"2026-01-05 09:00:00"})",
                     [](const NotificationItem &item) {
                         // The text has a blank in place of the T and names no offset, so the
                         // instant would depend on the zone assumed; only the date is checked.
                         EXPECT_EQ(item.createdAt.date(), QDate(2026, 1, 5));
                     }},
        SpellingCase{"noTimeIsTheReadingTime", R"({"id":"x"})",
                     [](const NotificationItem &item) { EXPECT_EQ(item.createdAt, kReadAt); }},
        SpellingCase{"outOfRangeEpochFallsThrough",
                     R"({"created_at":9.0e15,"timestamp":"2026-02-01T00:00:00Z"})",
                     [](const NotificationItem &item) {
                         // 9.0e15 is a number but outside the accepted range, so it is treated
                         // like a missing value and timestamp is read. In the next row nothing is
                         // left to try after -1e300. The range has to be tested before any
                         // conversion to an integer, since in C++ converting a double that does
                         // not fit is undefined.
                         EXPECT_EQ(item.createdAt.date(), QDate(2026, 2, 1));
                     }},
        SpellingCase{"outOfRangeEpochAloneIsTheReadingTime", R"({"created_at":-1e300})",
                     [](const NotificationItem &item) { EXPECT_EQ(item.createdAt, kReadAt); }},
        SpellingCase{"unrecognisedReadTextFallsThrough", R"({"is_read":"yes","seen":1})",
                     [](const NotificationItem &item) { EXPECT_TRUE(item.isRead); }},
        SpellingCase{"emptyReadAtIsUnread", R"({"read_at":""})",
                     [](const NotificationItem &item) { EXPECT_FALSE(item.isRead); }},
        SpellingCase{"readAtIsRead", R"({"readAt":"2026-01-01T00:00:00Z"})",
                     [](const NotificationItem &item) { EXPECT_TRUE(item.isRead); }},
        SpellingCase{"badgeFromStatusNumber", R"({"badge":"","status":7})",
                     [](const NotificationItem &item) { EXPECT_EQ(item.badgeLabel, u"7"_s); }},
        SpellingCase{
            "replyTargetsItsMessage",
            R"({"event":"message_replied","meta":{"message_id":"m9","mentionable_id":"x","mentionable_type":"Other"}})",
            [](const NotificationItem &item) {
                // A reply points at its message: message_id m9 wins over mentionable_id x, and the
                // type is "message" although mentionable_type says Other.
                EXPECT_EQ(item.mentionableType, u"message"_s);
                EXPECT_EQ(item.mentionableId, u"m9"_s);
            }},
        SpellingCase{
            "numericMessageIdUsesMentionable",
            R"({"event":"message_replied","meta":{"message_id":9,"mentionable_id":"m3","mentionable_type":"App\\Models\\Message"}})",
            [](const NotificationItem &item) {
                // Here message_id is the number 9, which is not accepted in this place, although a
                // numeric notification_id is, so mentionable_id m3 is used. The class path
                // App\Models\Message comes out as plain "message".
                EXPECT_EQ(item.mentionableType, u"message"_s);
                EXPECT_EQ(item.mentionableId, u"m3"_s);
            }},
        SpellingCase{
            "metaFields",
            R"({"event":"calendar_reminder","action_url":"https://x.test/a","meta":{"conversation":{"slug":"ops","is_external_enabled":true,"profile":"https://p/1.png"},"memory_id":"mem1","event_id":"e1","starts_at":"2026-01-05T09:00:00Z","work_request_id":"w1","task_id":"t1","inviter_name":"Aye","company_name":"Acme","conversation_name":"Ops"}})",
            [](const NotificationItem &item) {
                // The slug, the external flag and the avatar come from the conversation object
                // inside meta, while the ids, names and start time are read from meta directly.
                // action_url stands at the top level of the payload.
                EXPECT_EQ(item.conversationSlug, u"ops"_s);
                EXPECT_EQ(item.isExternalEnabled, true);
                EXPECT_EQ(item.avatarUrl, u"https://p/1.png"_s);
                EXPECT_EQ(item.memoryId, u"mem1"_s);
                EXPECT_EQ(item.eventId, u"e1"_s);
                EXPECT_EQ(item.startsAt,
                          QDateTime(QDate(2026, 1, 5), QTime(9, 0), QTimeZone::utc()));
                EXPECT_EQ(item.workRequestId, u"w1"_s);
                EXPECT_EQ(item.taskId, u"t1"_s);
                EXPECT_EQ(item.actionUrl, u"https://x.test/a"_s);
                EXPECT_EQ(item.inviterName, u"Aye"_s);
                EXPECT_EQ(item.companyName, u"Acme"_s);
                EXPECT_EQ(item.conversationName, u"Ops"_s);
            }},
        SpellingCase{
            "avatarFromSingleKey", R"({"meta":{"inviter_profile":"https://p/2.png"}})",
            [](const NotificationItem &item) { EXPECT_EQ(item.avatarUrl, u"https://p/2.png"_s); }}),
    test::CaseName{});

TEST(NotificationModel, UnmappedAndMissingCodesAreLoggedWithoutThePayload)
{
    // Capture has to start before the first read, as the log lines are written while a payload is
    // read.
    test::LogCapture logs;
    const NotificationItem unknown =
        read(R"({"event":"Some_New_Event","title":"Secret words","meta":{"preview":"private"}})");
    EXPECT_EQ(unknown.type, NotificationType::defaultType);
    EXPECT_EQ(unknown.rawEvent, u"some_new_event"_s);
    EXPECT_EQ(unknown.title, u"Secret words"_s);
    (void)read(R"({"title":"Other secret"})");
    EXPECT_TRUE(logs.contains(u"Unmapped notification event some_new_event"_s));
    EXPECT_TRUE(logs.contains(u"Missing notification event field"_s));
    // Covers both payloads: neither the titles nor the preview may show up in a log line, since
    // they are what users wrote to each other. The event code, or the fact that it is missing, is
    // enough to trace a mapping gap.
    EXPECT_TRUE(logs.linesWithAny({u"Secret words"_s, u"private"_s, u"Other secret"_s}).isEmpty());
}

TEST(NotificationModel, CopyWithChangesOnlyTheReadFlag)
{
    const NotificationItem item = read(R"({"id":"a","event":"message_replied","is_read":false})");
    // Starts as a full copy and then differs in one field, so comparing whole items also catches a
    // copyWith that loses or alters something else. The payload says is_read false, or the change
    // could not be seen.
    NotificationItem expected = item;
    expected.isRead = true;
    EXPECT_EQ(item.copyWith(true), expected);
}

} // namespace
} // namespace tavrin
