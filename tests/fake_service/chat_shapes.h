/*
 * Holds chat JSON texts as compile-time tables, one per kind of payload: messages, real-time new
 * messages, conversations, and the check answers and sync pages of both. Each entry couples a
 * label and a raw text with the verdict a record reader must reach on it, so the same tables can
 * drive accepting and rejecting cases. Nothing is parsed here: a typing slip inside a text still
 * compiles and only shows when a consumer reads it. The tables are inline constants, so all
 * translation units that include the header share one copy.
 */
#pragma once

// The service's chat JSON as the records were tested with. The fake service's
// chat routes serve these texts, so that both sides agree on every shape.

#include <array>
#include <string_view>

namespace tavrin::chat_shapes {

// A plain aggregate filled by position, so the member order is part of each table's text. The
// arrays deduce their length from the entries, which is why each entry spells out Shape and why a
// case can be added without touching a count. The verdict is for the text as a whole: in
// "bad_row_fails_page" of the message pages row "303" is well formed, but the numeric id 304 after
// it makes the page unreadable.
struct Shape {
    // Tells cases apart within one table only: "wrapped" stands in both check tables and
    // "bad_row_fails_page" in both sync tables, so a test title or lookup needs the table as well.
    const char *name;
    std::string_view json;
    /// Whether the record's reader must accept it.
    bool readable;
};

/// Message objects: every kind, system messages, attachments, reactions, and
/// members of the wrong type.
inline constexpr std::array kMessages{
    Shape{
        "plain_text",
        R"j({"id":"101","conversation_id":"c-1","sender_id":"u1","sender":"Ann","message":"hi","message_type":"text","type":"send","created_at":"2024-03-01T10:00:00.000000Z","updated_at":"2024-03-01T10:00:00.000000Z","is_seen":false,"seen_count":0})j",
        true},
    Shape{"wrapped_in_data",
          R"j({"data":{"id":"102","message":"wrapped","created_at":"2024-03-01T10:00:01Z"}})j",
          true},
    Shape{
        "exact_numbers_and_order",
        R"j({"zeta":1,"id":"103","metadata":{"big":9007199254740993,"ratio":3.0,"e":1E2},"message":"caf\u00e9 \"q\"","created_at":"2024-03-01T10:00:02.5+06:30","alpha":[1,2.50,{"x":null}]})j",
        true},
    Shape{
        "image_attachment",
        R"j({"id":"104","message":"","message_type":"text","created_at":"2024-03-01T10:00:03Z","attachments":[{"id":"a1","data_type":"image","file_url":"https://cdn.test/a1.png","file_resize_url":"https://cdn.test/a1s.png","file_name":"a1.png","size":2048,"is_purged":false,"is_spotlight":true}]})j",
        true},
    Shape{
        "video_attachment_reads_as_file",
        R"j({"id":"105","message_type":"image","created_at":"2024-03-01T10:00:04Z","attachments":[{"id":"a2","type":"video","file_url":"https://cdn.test/v.mp4","size":"12"}]})j",
        true},
    Shape{
        "purged_document",
        R"j({"id":"106","created_at":"2024-03-01T10:00:05Z","attachments":[{"id":"a3","data_type":"document","file_url":"","is_purged":true,"purged_at":"2024-03-02T00:00:00Z"}]})j",
        true},
    Shape{
        "reply_with_reactions_and_readers",
        R"j({"id":"107","message":"@[Bo](u2) and @[Bo](u2) #[plan](k1)","created_at":"2024-03-01T10:00:06Z","type":"receive","reply_to":{"id":"90","message":"quoted","created_at":"2024-02-29T09:00:00Z"},"react_ids":[{"id":7,"user_id":"u2","type":"like"}],"reacts":[{"id":8,"user_id":"u3","type":"love"}],"seen":[{"user_id":"u2","name":"Bo","seen_at":"2024-03-01T10:01:00Z"}],"unseen_preview":[{"user_id":"u3","name":"Cy"}],"mentions":[{"user_id":2,"name":"Bo"}],"is_pinned":true,"auto_delete_seconds":86400})j",
        true},
    Shape{
        "system_member_invited",
        R"j({"id":"108","message_type":"system","system_message_type":"member_invited","sender":"Ann","target":{"id":"u9","name":"Zed"},"created_at":"2024-03-01T10:00:07Z","is_seen":true})j",
        true},
    Shape{
        "system_unknown_kind",
        R"j({"message_type":"system","system_message_type":"retention_days_changed","sender":"Ann","created_at":"2024-03-01T10:00:08Z"})j",
        true},
    Shape{"flag_sent_as_text", R"j({"id":"109","is_seen":"true"})j", false},
    Shape{"numeric_id", R"j({"id":110,"message":"x"})j", false},
    Shape{"malformed_created_at", R"j({"id":"111","created_at":"yesterday"})j", false},
    Shape{"attachments_not_a_list", R"j({"id":"112","attachments":{"id":"a"}})j", false},
    Shape{"fractional_seen_count", R"j({"id":"113","seen_count":1.0})j", false},
    Shape{"data_is_text", R"j({"data":"nope"})j", false},
    Shape{"attachment_not_an_object", R"j({"id":"114","attachments":[5]})j", false},
};

/// "NewMessage" real-time payloads.
inline constexpr std::array kSocketNewMessages{
    Shape{
        "complete_plain_text",
        R"j({"data":{"id":"201","message":"hi","message_type":"text","reply_to_id":null,"created_at":"2024-03-01T11:00:00Z"}})j",
        true},
    Shape{
        "without_reply_key",
        R"j({"id":"202","message":"hi","message_type":"text","created_at":"2024-03-01T11:00:01Z"})j",
        true},
    Shape{
        "with_attachments",
        R"j({"id":"203","message_type":"text","reply_to_id":null,"has_attachments":true,"created_at":"2024-03-01T11:00:02Z"})j",
        true},
    Shape{"data_is_a_list", R"j({"data":[1]})j", false},
};

/// Message check answers.
inline constexpr std::array kMessageChecks{
    Shape{
        "wrapped",
        R"j({"data":{"latest_updated_at":"2024-03-01T10:00:00Z","reset":false,"need_to_sync":null}})j",
        true},
    Shape{"bare_reset", R"j({"reset":true})j", true},
    Shape{"reset_as_text", R"j({"data":{"reset":"false"}})j", false},
    Shape{"time_as_number", R"j({"data":{"latest_updated_at":1709287200}})j", false},
};

/// Message sync pages.
inline constexpr std::array kMessageSyncPages{
    Shape{
        "two_rows_with_meta",
        R"j({"data":{"data":[{"id":"301","message":"a","created_at":"2024-03-01T12:00:00Z","updated_at":"2024-03-01T12:00:00Z"},7,{"id":"302","created_at":"2024-03-01T12:00:00Z"}],"reset":false},"meta":{"has_more":true,"next_since":"2024-03-01T12:00:00Z","next_since_id":302,"total":2}})j",
        true},
    Shape{"rows_not_a_list", R"j({"data":{"data":{"id":"x"},"meta":{"has_more":false}}})j", false},
    Shape{"bad_row_fails_page", R"j({"data":{"data":[{"id":"303"},{"id":304}]}})j", false},
    Shape{"has_more_as_text", R"j({"meta":{"has_more":"yes"}})j", false},
};

/// Conversation objects, with and without a latest message, and wrong types.
inline constexpr std::array kConversations{
    Shape{
        "with_latest_message",
        R"j({"id":"9007199254740993","slug":"room-a","name":"ops","unseen_messages_count":3,"ratio":3.0,"participants":[{"id":1},{"id":2.50}],"created_at":"2024-03-01T08:00:00Z","updated_at":"2024-03-01T12:00:00Z","participant_status":"active","latest_message":{"id":"m9","sender":"Ann","sender_id":"u1","message":"","message_type":"audio","created_at":"2024-03-01T11:59:00Z"},"collection_id":{"id":42},"archived_by":{"id":"u1","name":""}})j",
        true},
    Shape{
        "without_latest_message",
        R"j({"data":{"id":"c2","slug":"room-b","created_at":"2024-03-01 08:00:00","participant_status":"Pending","collection_id":"","is_archived":true,"archived_at":"not a date"}})j",
        true},
    Shape{"slug_missing", R"j({"id":"c3"})j", false},
    Shape{"count_as_text", R"j({"id":"c4","slug":"s","unseen_messages_count":"3"})j", false},
    Shape{"bad_latest_message", R"j({"id":"c5","slug":"s","latest_message":{"id":5}})j", false},
};

/// Conversation check answers and sync pages.
inline constexpr std::array kConversationChecks{
    Shape{
        "wrapped",
        R"j({"data":{"latest_updated_at":"2024-03-01T10:00:00Z","reset":false,"need_to_sync":false}})j",
        true},
    Shape{"need_to_sync_as_text", R"j({"data":{"need_to_sync":"true"}})j", false},
};

// Paging differs from the message pages: the flag is "has_next" inside "data", not "has_more"
// inside "meta". Rows that are no objects at all (5 and "x") leave the page readable, while an
// object that breaks the conversation rules fails all of it: {"id":"c2"} lacks a slug, as in
// "slug_missing" above. The flag must be a JSON boolean, so 1 is refused.
inline constexpr std::array kConversationSyncPages{
    Shape{"one_row_and_junk",
          R"j({"data":{"data":[{"id":"c1","slug":"s1"},5,"x"],"has_next":true}})j", true},
    Shape{"bad_row_fails_page", R"j({"data":{"data":[{"id":"c1","slug":"s1"},{"id":"c2"}]}})j",
          false},
    Shape{"has_next_as_number", R"j({"data":{"has_next":1}})j", false},
};

} // namespace tavrin::chat_shapes
