/*
 * Drives the keyword picker's notifier against an in-memory repository that records calls and a
 * clock that moves only when told. With a cached list the notifier whispers a check over the
 * socket and falls back to a full HTTP load when no answer comes; with none it loads at once. The
 * tests step the clock to the edges of its 5 and 30 second limits.
 */
#include "core/time/fake_clock.h"
#include "features/ai_settings/domain/keyword_mention_input_notifier.h"
#include "features/ai_settings/in_memory_keyword_repository.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

const QString kRoom = u"room-p"_s;

class KeywordPicker : public ::testing::Test {
protected:
    // The notifier shares the fixture's repository and clock, and its callback captures the
    // fixture, so it must not outlive the test body.
    std::unique_ptr<KeywordMentionInputNotifier> picker()
    {
        KeywordMentionInputNotifier::Options options;
        options.repository = m_repository;
        options.slug = kRoom;
        options.userId = u"u1"_s;
        options.markCheckPending = [this](const QString &slug) { m_pending.append(slug); };
        options.clock = &m_clock;
        return std::make_unique<KeywordMentionInputNotifier>(std::move(options));
    }

    QStringList names(const KeywordMentionInputNotifier &notifier) const
    {
        QStringList out;
        for (const MentionableKeyword &keyword : notifier.state().filtered)
            out.append(keyword.name);
        return out;
    }

    FakeClock m_clock;
    std::shared_ptr<InMemoryKeywordRepository> m_repository =
        std::make_shared<InMemoryKeywordRepository>();
    QStringList m_pending;
};

TEST_F(KeywordPicker, OneWhisperPer30SecondsAndHttpWhenNoAnswerComesIn5)
{
    // A cursor marks the list as cached; without one the request would not whisper at all.
    m_repository->cursor = MentionableKeywordsCursor{u"T1"_s, {}};
    m_repository->keywords = {{u"1"_s, u"Training"_s}, {u"2"_s, u"Extra"_s}, {u"3"_s, u"Budget"_s}};
    auto notifier = picker();
    runTask(notifier->requestMentionableKeywordsCheck());
    EXPECT_EQ(m_repository->whispers, QStringList{kRoom});
    EXPECT_EQ(m_pending, QStringList{kRoom}) << "the socket layer can name the asker";
    EXPECT_TRUE(notifier->awaitsAnswer());

    // "Tra" is found at the start of Training and inside Extra, while Budget drops out.
    runTask(notifier->updateQuery(4, u"Tra"_s));
    EXPECT_EQ(names(*notifier), (QStringList{u"Training"_s, u"Extra"_s})) << "any letter case";
    EXPECT_EQ(m_repository->whispers.size(), 1) << "no second whisper while one waits";

    // Handed out by the next full load, so Transport can show up only if the fallback ran and its
    // result reached the open list.
    m_repository->arriving = {{u"4"_s, u"Transport"_s}};
    m_clock.advance(4999ms);
    EXPECT_TRUE(m_repository->resolves.isEmpty());
    m_clock.advance(1ms);
    ASSERT_EQ(m_repository->resolves, QStringList{kRoom}) << "the HTTP fallback after 5 s";
    EXPECT_TRUE(names(*notifier).contains(u"Transport"_s)) << "the open list repaints";

    // Only 5 seconds have passed since the whisper; the 25 more below bring it to exactly 30, when
    // a new one is allowed.
    runTask(notifier->requestMentionableKeywordsCheck());
    EXPECT_EQ(m_repository->whispers.size(), 1) << "within 30 s of the last";
    m_clock.advance(25s);
    runTask(notifier->requestMentionableKeywordsCheck());
    EXPECT_EQ(m_repository->whispers.size(), 2);
}

TEST_F(KeywordPicker, AnAnswerStopsTheFallbackAndAMissingSocketGoesStraightToHttp)
{
    m_repository->cursor = MentionableKeywordsCursor{u"T1"_s, {}};
    auto notifier = picker();
    runTask(notifier->requestMentionableKeywordsCheck());
    runTask(notifier->applyMentionableKeywordsCheckResult({u"T2"_s, false, true}));
    EXPECT_EQ(m_repository->appliedAnswers, 1);
    EXPECT_FALSE(notifier->awaitsAnswer());
    // Twice the fallback's 5 seconds, so a timer left running would have fired.
    m_clock.advance(10s);
    EXPECT_TRUE(m_repository->resolves.isEmpty()) << "an answer makes the fallback needless";

    m_repository->socketUp = false;
    // Clears the 30 second limit, so what follows is down to the socket. The refused whisper leads
    // to a load without the clock moving again.
    m_clock.advance(30s);
    runTask(notifier->requestMentionableKeywordsCheck());
    EXPECT_EQ(m_repository->resolves, QStringList{kRoom});
    EXPECT_FALSE(notifier->awaitsAnswer());
}

TEST_F(KeywordPicker, WithoutACursorTheFirstHashLoadsTheWholeListAndChecksNothing)
{
    m_repository->keywords = {{u"1"_s, u"Budget"_s}};
    auto notifier = picker();
    runTask(notifier->requestMentionableKeywordsCheck());
    EXPECT_TRUE(m_repository->whispers.isEmpty()) << "nothing cached to check";
    runTask(notifier->updateQuery(0, QString()));
    // One entry after both calls also shows that the earlier request loaded nothing itself.
    EXPECT_EQ(m_repository->resolves, QStringList{kRoom});
    EXPECT_EQ(names(*notifier), QStringList{u"Budget"_s});
    EXPECT_TRUE(m_repository->whispers.isEmpty()) << "a full load needs no check after it";
}

} // namespace
} // namespace tavrin::test
