/*
 * Parses session objects with ChatHistorySession::fromJson at a fixed reading time, then checks
 * which are accepted, what the session holds and what it writes back. Each table row gives the
 * JSON, whether it must be readable, and a check to run on the result.
 */
#include "features/ai_assistant/domain/chat_history_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

using ai_assistant::ChatHistorySession;

const Instant kReadAt = *Instant::parse(u"2031-02-03T04:05:06Z");

struct SessionCase {
    const char *name;
    QByteArray json;
    bool readable = true;
    // Left empty in the rows that must fail, since those give no session to look at.
    std::function<void(const ChatHistorySession &)> check = {};
};

TEST(ChatHistorySessionTest, ReadsTheServicesSessionAndKeepsItVerbatim)
{
    const std::vector<SessionCase> cases{
        {"no_title", R"({"id":"s1","provider":"chatgpt","created_at":"2030-01-01T00:00:00Z"})",
         true,
         [](const ChatHistorySession &s) {
             EXPECT_EQ(s.title, QString());
             EXPECT_EQ(s.provider, u"chatgpt"_s);
             EXPECT_EQ(s.updatedAt, kReadAt) << "a missing time is the moment of reading";
         }},
        {"unreadable_update_time", R"({"id":"s2","updated_at":"soon"})", true,
         [](const ChatHistorySession &s) {
             EXPECT_EQ(s.updatedAt, kReadAt);
             EXPECT_TRUE(s.toJson().contains("\"updated_at\":\"2031-02-03T04:05:06.000000Z\""));
         }},
        {"an_offset_is_written_in_utc",
         R"({"id":"s3","title":"Trip","created_at":"2030-01-01T06:30:00+06:30","extra":[1]})", true,
         [](const ChatHistorySession &s) {
             // 06:30 at an offset of +06:30 is midnight UTC; the text is written with six fraction
             // digits.
             EXPECT_TRUE(s.toJson().contains("\"created_at\":\"2030-01-01T00:00:00.000000Z\""));
             EXPECT_TRUE(s.raw->contains("\"extra\":[1]")) << "the service's object is kept";
         }},
        {"numeric_id", R"({"id":3})", false},
        {"title_as_a_list", R"({"id":"s4","title":[]})", false},
    };
    for (const SessionCase &c : cases) {
        SCOPED_TRACE(c.name);
        Result<ChatHistorySession> read = ChatHistorySession::fromJson(c.json, kReadAt);
        // Has to stop the test on a mismatch: the check below dereferences read.data(), which
        // needs a successful result.
        ASSERT_EQ(read.isSuccess(), c.readable);
        if (c.check)
            c.check(*read.data());
    }
}

} // namespace

} // namespace tavrin::test
