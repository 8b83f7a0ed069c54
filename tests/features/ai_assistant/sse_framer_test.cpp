/*
 * Checks that SseFramer gives the same events however a stream is cut, that a CR LF pair split
 * between chunks is one line end, and that a decoding failure is final. Events gather in a vector
 * the caller owns across feed() calls, while feed() and finish() report malformed bytes by
 * returning false.
 */
#include "features/ai_assistant/sse_framing_cases.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

using ai_assistant::SseEvent;
using ai_assistant::SseFramer;
using sse::chunkingsOf;
using sse::frame;
using sse::Framed;
using sse::FramingCase;
using sse::framingCases;
using sse::named;

TEST(SseFramerTest, EveryChunkingGivesTheSameEvents)
{
    // The fixed seed repeats the same random cuts on each run, so a failure can be reproduced.
    std::mt19937 random(20241217);
    for (const FramingCase &c : framingCases()) {
        SCOPED_TRACE(c.name);
        for (const std::vector<qsizetype> &cuts : chunkingsOf(c.bytes.size(), random)) {
            const Framed framed = frame(c.bytes, cuts);
            ASSERT_EQ(framed.events, c.events) << "cut at " << ::testing::PrintToString(cuts);
            ASSERT_EQ(framed.malformed, c.malformed) << "cut at " << ::testing::PrintToString(cuts);
        }
    }
}

TEST(SseFramerTest, ACarriageReturnAndItsLineFeedInTwoChunksEndOneLine)
{
    SseFramer framer;
    std::vector<SseEvent> events;
    ASSERT_TRUE(framer.feed("event: a\r\ndata: 1\r", events));
    // The LF completes the CR that ended the previous chunk; the new CR then ends an empty line,
    // which dispatches the event at once.
    ASSERT_TRUE(framer.feed("\n\r", events));
    EXPECT_EQ(events, (std::vector<SseEvent>{named(u"a"_s, u"1"_s)}));
    ASSERT_TRUE(framer.feed("\ndata: 2\r\n\r\n", events));
    // The LF after the dispatching CR ended nothing more: the next event
    // starts clean and carries no name.
    EXPECT_EQ(events,
              (std::vector<SseEvent>{named(u"a"_s, u"1"_s), SseEvent{std::nullopt, u"2"_s}}));
}

TEST(SseFramerTest, NothingIsReadAfterMalformedBytes)
{
    SseFramer framer;
    std::vector<SseEvent> events;
    // 0xC3 opens a two-byte sequence that 0x28 cannot continue.
    EXPECT_FALSE(framer.feed("data: \xC3\x28\n\n", events));
    EXPECT_FALSE(framer.feed("event: done\ndata: {}\n\n", events));
    EXPECT_FALSE(framer.finish(events));
    EXPECT_TRUE(events.empty());
}

} // namespace

} // namespace tavrin::test
