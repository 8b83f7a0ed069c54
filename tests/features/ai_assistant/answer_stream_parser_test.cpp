/*
 * Feeds server-sent events to the two static decoders and compares what comes out with tables of
 * expected results. Each row pairs an event name and its data with one of three outcomes: a filled
 * chunk, nothing, or unreadable data. The row types are templates, so the ask and the provider
 * tables share them and both loops run alike: build an SseEvent, decode it, compare the flag, then
 * the whole chunk. The last test stands apart because it looks into single fields of one decoded
 * attachment.
 */
#include "features/ai_assistant/data/ask_sse_parser.h"
#include "features/ai_assistant/data/llm_sse_parser.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

using namespace ai_assistant;

/// What a case expects: a chunk, nothing, or data of the wrong shape.
template <class Chunk>
struct Expected {
    // Empty for ignored events and for unreadable ones alike; only the flag below tells the two
    // apart.
    std::optional<Chunk> chunk;
    bool unreadable = false;
};

template <class Chunk>
struct ParseCase {
    // Shown by SCOPED_TRACE, since all rows of a table fail at the same two EXPECT lines.
    const char *name;
    // No value means the event had no name at all, which is a different input from an unknown name
    // such as "ping".
    std::optional<QString> event;
    QString data;
    Expected<Chunk> expected;
};

// Starts from a default chunk and lets the callback set just the fields a row cares about. The
// chunks are compared whole, so a field the callback leaves alone must also be at its default in
// the decoded chunk. The chunk type has to be spelled out at the call, because it can't be deduced
// from a lambda passed as std::function.
template <class Chunk>
Expected<Chunk> gives(std::function<void(Chunk &)> fill)
{
    Chunk chunk;
    fill(chunk);
    return {chunk, false};
}

// The event is passed over without being a failure, as for an unknown name, data that isn't a JSON
// object, or blank data.
template <class Chunk>
const Expected<Chunk> kNothing{std::nullopt, false};
// The event is known but a field has the wrong JSON type, as in {"text":5} for a delta.
template <class Chunk>
const Expected<Chunk> kUnreadable{std::nullopt, true};

using AskCase = ParseCase<AskStreamChunk>;
using K = AskStreamEventKind;

// The delta rows never set a kind, so they also fix that a delta decodes to the default kind.
// Wrong types are judged per event: a number as delta text is unreadable, while progress and error
// events just leave the field out.
TEST(AskSseParserTest, DecodesEachEventByItsRules)
{
    const std::vector<AskCase> cases{
        {"delta_text", u"delta"_s, uR"({"text":"abc"})"_s,
         gives<AskStreamChunk>([](auto &c) { c.delta = u"abc"_s; })},
        {"delta_empty_object", u"delta"_s, u"{}"_s,
         gives<AskStreamChunk>([](auto &c) { c.delta = u""_s; })},
        {"delta_falls_back_past_null", u"delta"_s, uR"({"text":null,"delta":"d"})"_s,
         gives<AskStreamChunk>([](auto &c) { c.delta = u"d"_s; })},
        {"delta_content_before_delta", u"delta"_s, uR"({"content":"c","delta":5})"_s,
         gives<AskStreamChunk>([](auto &c) { c.delta = u"c"_s; })},
        {"delta_number_is_unreadable", u"delta"_s, uR"({"text":5})"_s, kUnreadable<AskStreamChunk>},
        {"progress_cuts_fractions_and_skips_text_numbers", u"progress"_s,
         uR"({"step":2.7,"total":"4","message":"Reading files"})"_s,
         gives<AskStreamChunk>([](auto &c) {
             // The step 2.7 is cut to 2, not rounded to 3. The total arrives as the text "4", so
             // it isn't converted and stays unset.
             c.kind = K::Progress;
             c.step = 2;
             c.progressMessage = u"Reading files"_s;
         })},
        {"progress_wrong_kinds_never_fail", u"progress"_s, uR"({"message":{"x":1}})"_s,
         gives<AskStreamChunk>([](auto &c) { c.kind = K::Progress; })},
        {"meta_objects", u"meta"_s, uR"({"session":{"id":"s1"},"user_message":{"id":"q1"}})"_s,
         gives<AskStreamChunk>([](auto &c) {
             // The ids come from nested objects here; the next row reaches the same two fields
             // through flat keys.
             c.kind = K::Meta;
             c.conversationId = u"s1"_s;
             c.questionMessageId = u"q1"_s;
         })},
        {"meta_flat_keys", u"meta"_s, uR"({"conversation_id":"c2","question_message_id":"q2"})"_s,
         gives<AskStreamChunk>([](auto &c) {
             c.kind = K::Meta;
             c.conversationId = u"c2"_s;
             c.questionMessageId = u"q2"_s;
         })},
        {"meta_session_as_text_is_unreadable", u"meta"_s, uR"({"session":"s1"})"_s,
         kUnreadable<AskStreamChunk>},
        {"done_bare", u"done"_s, u"{}"_s, gives<AskStreamChunk>([](auto &c) { c.kind = K::Done; })},
        {"done_message_kept_verbatim", u"done"_s,
         uR"({"message":{"id":"m1", "content":"hi","extra":[1,2]}})"_s,
         gives<AskStreamChunk>([](auto &c) {
             c.kind = K::Done;
             // The message must be the exact source bytes, including the blank after the first
             // comma. Parsing it and writing it out again with QJsonDocument would lose that blank
             // and fail here.
             c.messageJson = QByteArray(R"({"id":"m1", "content":"hi","extra":[1,2]})");
             c.messageId = u"m1"_s;
             c.content = u"hi"_s;
         })},
        {"done_time_and_conversation", u"done"_s,
         uR"({"message":{"id":"m2","session_id":"s","message":"x","created_at":"2024-01-02 03:04:05Z"}})"_s,
         gives<AskStreamChunk>([](auto &c) {
             c.kind = K::Done;
             // This message has no "content" key, so its text is taken from "message", and
             // session_id fills the conversation id.
             c.messageJson = QByteArray(
                 R"({"id":"m2","session_id":"s","message":"x","created_at":"2024-01-02 03:04:05Z"})");
             c.messageId = u"m2"_s;
             c.conversationId = u"s"_s;
             c.content = u"x"_s;
             // The data has a blank between date and time, yet it must give the same instant as
             // the form with a T.
             c.createdAt = Instant::parse(u"2024-01-02T03:04:05Z");
         })},
        {"done_numeric_id_is_unreadable", u"done"_s, uR"({"message":{"id":7}})"_s,
         kUnreadable<AskStreamChunk>},
        {"done_message_as_list_is_unreadable", u"done"_s, uR"({"message":[]})"_s,
         kUnreadable<AskStreamChunk>},
        {"error_text", u"error"_s, uR"({"message":"Quota reached"})"_s,
         gives<AskStreamChunk>([](auto &c) {
             // A message that is a number, as in the next row, still gives an Error chunk, only
             // without text.
             c.kind = K::Error;
             c.error = u"Quota reached"_s;
         })},
        {"error_without_text", u"error"_s, uR"({"message":3})"_s,
         gives<AskStreamChunk>([](auto &c) { c.kind = K::Error; })},
        {"name_in_capitals", u"Delta"_s, uR"({"text":"a"})"_s, kNothing<AskStreamChunk>},
        {"no_name", std::nullopt, uR"({"text":"a"})"_s, kNothing<AskStreamChunk>},
        {"other_name", u"ping"_s, u"{}"_s, kNothing<AskStreamChunk>},
        {"not_json", u"delta"_s, u"text"_s, kNothing<AskStreamChunk>},
        {"not_an_object", u"delta"_s, u"[1]"_s, kNothing<AskStreamChunk>},
        {"blank_data", u"delta"_s, u"  \n "_s, kNothing<AskStreamChunk>},
    };
    for (const AskCase &c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedEvent<AskStreamChunk> decoded =
            AskSseParser::decode(SseEvent{c.event, c.data});
        // EXPECT instead of ASSERT lets the remaining rows run after a mismatch.
        EXPECT_EQ(decoded.unreadable, c.expected.unreadable);
        // Two empty optionals are equal, so for rows without a chunk the flag check above carries
        // the difference between ignored and unreadable.
        EXPECT_EQ(decoded.chunk, c.expected.chunk);
    }
}

using LlmCase = ParseCase<LlmStreamChunk>;
using L = LlmStreamEventKind;

// Differs from the ask table in places: a progress event is ignored here, and a null delta text
// gives empty text. The delta split over lines works because a line break between JSON tokens is
// plain whitespace.
TEST(LlmSseParserTest, DecodesEachEventByItsRules)
{
    const std::vector<LlmCase> cases{
        {"meta", u"meta"_s,
         uR"({"session":{"id":"s9","title":"Trip"},"user_message":{"id":"u1"}})"_s,
         gives<LlmStreamChunk>([](auto &c) {
             c.kind = L::Meta;
             c.sessionId = u"s9"_s;
             c.sessionTitle = u"Trip"_s;
             c.userMessageId = u"u1"_s;
         })},
        {"meta_title_number_is_unreadable", u"meta"_s, uR"({"session":{"id":"s","title":1}})"_s,
         kUnreadable<LlmStreamChunk>},
        {"delta_null_text", u"delta"_s, uR"({"text":null})"_s,
         gives<LlmStreamChunk>([](auto &c) { c.deltaText = u""_s; })},
        {"delta_split_over_lines", u"delta"_s, u"{\"text\":\n\"ab\"}"_s,
         gives<LlmStreamChunk>([](auto &c) { c.deltaText = u"ab"_s; })},
        {"delta_number_is_unreadable", u"delta"_s, uR"({"text":3})"_s, kUnreadable<LlmStreamChunk>},
        {"done_without_message", u"done"_s, u"{}"_s,
         gives<LlmStreamChunk>([](auto &c) { c.kind = L::Done; })},
        {"done_unreadable_time_is_left_out", u"done"_s,
         uR"({"message":{"session_id":"s","id":"a1","content":"Hi","created_at":"yesterday","attachments":"none"}})"_s,
         gives<LlmStreamChunk>([](auto &c) {
             // The time "yesterday" and the text "none" in place of an attachment list are both
             // dropped, and the rest of the message is still read.
             c.kind = L::Done;
             c.sessionId = u"s"_s;
             c.messageId = u"a1"_s;
             c.content = u"Hi"_s;
         })},
        {"done_with_time", u"done"_s,
         uR"({"message":{"id":"a2","created_at":"2024-05-06T07:08:09Z"}})"_s,
         gives<LlmStreamChunk>([](auto &c) {
             c.kind = L::Done;
             c.messageId = u"a2"_s;
             c.createdAt = Instant::parse(u"2024-05-06T07:08:09Z");
         })},
        {"error_detail", u"error"_s, uR"({"detail":"Provider down"})"_s,
         gives<LlmStreamChunk>([](auto &c) {
             c.kind = L::Error;
             c.errorMessage = u"Provider down"_s;
         })},
        {"error_after_null_message", u"error"_s, uR"({"message":null,"error":"Bad key"})"_s,
         gives<LlmStreamChunk>([](auto &c) {
             // A null message counts as absent, so the text is taken from the "error" key.
             c.kind = L::Error;
             c.errorMessage = u"Bad key"_s;
         })},
        {"error_empty", u"error"_s, u"{}"_s,
         gives<LlmStreamChunk>([](auto &c) { c.kind = L::Error; })},
        {"progress_is_not_a_provider_event", u"progress"_s, u"{}"_s, kNothing<LlmStreamChunk>},
        {"name_in_capitals", u"DONE"_s, u"{}"_s, kNothing<LlmStreamChunk>},
    };
    for (const LlmCase &c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedEvent<LlmStreamChunk> decoded =
            LlmSseParser::decode(SseEvent{c.event, c.data});
        EXPECT_EQ(decoded.unreadable, c.expected.unreadable);
        EXPECT_EQ(decoded.chunk, c.expected.chunk);
    }
}

// The list holds one object and the number 7. The number is skipped without spoiling the event,
// which leaves one attachment.
TEST(LlmSseParserTest, DoneReadsTheStoredAnswersFiles)
{
    const DecodedEvent<LlmStreamChunk> decoded = LlmSseParser::decode(SseEvent{
        u"done"_s,
        uR"({"message":{"id":"a3","attachments":[{"id":"f1","type":"image","file_url":"https://files.example/f1.png"},7]}})"_s});
    // These two checks must stop the test, because the lines below dereference the chunk and take
    // the first element of the list.
    ASSERT_TRUE(decoded.chunk);
    ASSERT_EQ(decoded.chunk->attachments.size(), 1);
    EXPECT_EQ(decoded.chunk->attachments.first().id, u"f1"_s);
    EXPECT_EQ(decoded.chunk->attachments.first().type, AttachmentType::Image);
}

} // namespace

} // namespace tavrin::test
