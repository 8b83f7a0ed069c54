#include "core/time/fake_clock.h"
#include "features/ai_assistant/domain/answer_typewriter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {

namespace {

using ai_assistant::AnswerTypewriter;

TEST(AnswerTypewriterTest, EachTickShowsAShareThatGrowsWithTheBacklog)
{
    struct Share {
        qsizetype queued;
        qsizetype shown;
    };
    for (const Share &c : {Share{1, 1}, Share{2, 2}, Share{3, 2}, Share{16, 2}, Share{17, 3},
                           Share{24, 3}, Share{25, 4}, Share{56, 7}, Share{57, 8}, Share{900, 8}}) {
        SCOPED_TRACE(c.queued);
        EXPECT_EQ(ai_assistant::revealShare(QString(c.queued, u'a')), c.shown);
    }
    // A share ending on the first half of a surrogate pair takes the second too.
    EXPECT_EQ(ai_assistant::revealShare(u"a\U0001F600bcdef"_s), 3);
}

struct Typed {
    QStringList pieces;
    int drained = 0;
};

TEST(AnswerTypewriterTest, EmojiArrivingInAnyPiecesAreNeverSplit)
{
    const QString answer =
        u"Mingala \U0001F600\U0001F44D\U0001F3FD ba \u1019\u103C\u1014\u103A\u1019\u102C "
        u"\U0001F680\U0001F680\U0001F680 done"_s;
    // Cut the text at every unit, inside pairs too: the pieces a provider sends.
    for (qsizetype cut = 1; cut < answer.size(); ++cut) {
        SCOPED_TRACE(cut);
        FakeClock clock;
        Typed typed;
        AnswerTypewriter writer(
            clock, [&](const QString &piece) { typed.pieces.append(piece); },
            [&] { ++typed.drained; });
        writer.append(answer.first(cut));
        clock.advance(33ms);
        writer.append(answer.sliced(cut));
        EXPECT_FALSE(writer.complete(typed.pieces.join(QString()), answer));
        for (int tick = 0; tick < 200 && typed.drained == 0; ++tick)
            clock.advance(33ms);
        ASSERT_EQ(typed.drained, 1);
        EXPECT_EQ(typed.pieces.join(QString()), answer);
        for (const QString &piece : typed.pieces) {
            EXPECT_FALSE(piece.back().isHighSurrogate()) << "a pair was split";
            EXPECT_FALSE(piece.front().isLowSurrogate()) << "a pair was split";
        }
    }
}

TEST(AnswerTypewriterTest, DoneWaitsForTheQueueAndAStoredTextThatDiffersWins)
{
    FakeClock clock;
    Typed typed;
    AnswerTypewriter writer(
        clock, [&](const QString &piece) { typed.pieces.append(piece); }, [&] { ++typed.drained; });
    writer.append(u"Hello wor"_s);
    clock.advance(33ms);
    const QString shown = typed.pieces.join(QString());
    ASSERT_EQ(shown, u"He"_s);
    // The stored text goes on from what was typed: the rest is queued.
    EXPECT_FALSE(writer.complete(shown, u"Help is here"_s));
    EXPECT_EQ(typed.drained, 0) << "done waits for the queue";
    while (typed.drained == 0)
        clock.advance(33ms);
    EXPECT_EQ(typed.pieces.join(QString()), u"Help is here"_s);

    // A stored text that does not go on from what was shown replaces it at once.
    typed = {};
    writer.append(u"Draft"_s);
    clock.advance(33ms);
    EXPECT_EQ(writer.complete(typed.pieces.join(QString()), u"Final answer"_s), u"Final answer"_s);
    EXPECT_EQ(typed.drained, 1);
    EXPECT_EQ(writer.queuedUnits(), 0);

    // Nothing stored: what was sent is typed out, then done.
    typed = {};
    writer.append(u"abc"_s);
    EXPECT_FALSE(writer.complete(QString(), QString()));
    clock.advance(33ms);
    clock.advance(33ms);
    EXPECT_EQ(typed.pieces.join(QString()), u"abc"_s);
    EXPECT_EQ(typed.drained, 0);
    clock.advance(33ms);
    EXPECT_EQ(typed.drained, 1);

    // A stop flushes what is queued; a reset forgets it.
    writer.append(u"left over"_s);
    EXPECT_EQ(writer.flush(), u"left over"_s);
    writer.append(u"gone"_s);
    writer.reset();
    clock.advance(330ms);
    EXPECT_EQ(typed.pieces.join(QString()), u"abc"_s);
}

} // namespace

} // namespace tavrin::test
