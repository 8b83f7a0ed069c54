/*
 * Exercises the spell checker at three levels: pure functions on a ten-word dictionary, loading of
 * the bundled word list, and delivery through a provider container. The table-driven suites pair
 * each input with its expected result, and the case name labels it in the output. Later tests rely
 * on state that lasts for the whole process: the parsed word list is shared, so whether the
 * provider test has to wait depends on which tests ran before it. That test therefore handles both
 * a finished and a pending load.
 */
#include "utils/spelling/spell_checker.h"

#include "core/state/provider_container.h"
#include "support/run_task.h"
#include "utils/spelling/spell_checker_provider.h"

#include "support/case_name.h"
#include "utils/utils_test_printers.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// The words are in lower case because lookups lower-case what they are given: "Monday" is found
// through "monday". Changing this set alters the suggestion order and the misspellings expected
// below.
SpellChecker smallChecker()
{
    return SpellChecker(QSet<QString>{u"tea"_s, u"tech"_s, u"ten"_s, u"the"_s, u"then"_s,
                                      u"hello"_s, u"world"_s, u"monday"_s, u"is"_s, u"a"_s});
}

TEST(SpellCheckerSuggestions, BestThreeByDistanceLengthThenCharacterOrder)
{
    const SpellChecker checker = smallChecker();
    // From "teh", three words of equal length are one edit away: tea and ten by substitution, the
    // by swapping two letters. They tie on distance and length, so character order decides. "tech"
    // is also one edit away but longer, and "then" needs two edits, so the limit of three drops
    // both.
    const QList<QString> expected{u"tea"_s, u"ten"_s, u"the"_s};
    EXPECT_EQ(checker.suggestions(u"teh"), expected);
    EXPECT_EQ(checker.suggestions(u"Teh"), expected);
    // A known word gets no suggestions, even though "ten" is one edit from "tea". Empty input and
    // a word with nothing within two edits also give an empty list.
    EXPECT_TRUE(checker.suggestions(u"tea").isEmpty());
    EXPECT_TRUE(checker.suggestions(u"").isEmpty());
    EXPECT_TRUE(checker.suggestions(u"zzzzzzzz").isEmpty());
}

TEST(SpellCheckerSuggestions, FourthAndFifthCandidatesAreCutOff)
{
    // Without the three distance-1 words of equal length, tech (one longer) and
    // then (distance 2) come next, in that order.
    const SpellChecker checker(QSet<QString>{u"tech"_s, u"then"_s});
    EXPECT_EQ(checker.suggestions(u"teh"), (QList<QString>{u"tech"_s, u"then"_s}));
}

struct DistanceCase {
    const char *name;
    QString a;
    QString b;
    // A value of 3 means "more than 2", not an exact distance, because the test compares exactly
    // only up to 2.
    int expected;
};

class BoundedOsaDistance : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(BoundedOsaDistance, MatchesExpected)
{
    const int distance = SpellChecker::boundedOsaDistance(GetParam().a, GetParam().b);
    // Beyond two edits the exact number does not matter to the callers tested here, so any result
    // above 2 passes and the function is free to stop counting early.
    if (GetParam().expected > 2) {
        EXPECT_GT(distance, 2);
    } else {
        EXPECT_EQ(distance, GetParam().expected);
    }
}

// The last case separates optimal string alignment from the unrestricted Damerau distance. Going
// "ca" to "ac" to "abc" would take two edits, but it inserts inside the pair just swapped, which
// alignment forbids, so the result is 3.
INSTANTIATE_TEST_SUITE_P(
    Words, BoundedOsaDistance,
    ::testing::Values(DistanceCase{"equal", u"same"_s, u"same"_s, 0},
                      DistanceCase{"substitution", u"cat"_s, u"cut"_s, 1},
                      DistanceCase{"insertion", u"tech"_s, u"teh"_s, 1},
                      DistanceCase{"transposition", u"teh"_s, u"the"_s, 1},
                      DistanceCase{"two_edits", u"teh"_s, u"then"_s, 2},
                      DistanceCase{"length_gap_over_two", u"a"_s, u"abcd"_s, 3},
                      DistanceCase{"far_apart", u"abcdef"_s, u"uvwxyz"_s, 3},
                      DistanceCase{"empty_and_two", u""_s, u"ab"_s, 2},
                      DistanceCase{"no_substring_edited_twice", u"ca"_s, u"abc"_s, 3}),
    tavrin::test::CaseName{});

struct CheckCase {
    const char *name;
    QString text;
    // Offsets are half-open positions in the text: in "hello wrld" the bad word starts at 6 and
    // ends at 10, one past its last letter.
    QList<Misspelling> expected;
};

class SpellCheckerCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(SpellCheckerCheck, MarksOnlyUnknownOrdinaryWords)
{
    EXPECT_EQ(smallChecker().check(GetParam().text), GetParam().expected);
}

// In the protected text, the URL, the www host, the mail address, the @ name and the # tag cover
// positions 5 to 65 and yield nothing, so only the "wrld" at each end is reported. With a capital
// scheme the URL is split into ordinary words: "HTTPS" is skipped as all capitals, while "exmple"
// and "com" are marked.
INSTANTIATE_TEST_SUITE_P(
    Texts, SpellCheckerCheck,
    ::testing::Values(
        CheckCase{"empty", u""_s, {}}, CheckCase{"known_words", u"hello world"_s, {}},
        CheckCase{"unknown_word_with_offsets", u"hello wrld"_s, {Misspelling{6, 10, u"wrld"_s}}},
        CheckCase{"single_letters_and_capitals", u"a I NASA OK"_s, {}},
        CheckCase{"contractions_never_marked", u"don't it's"_s, {}},
        CheckCase{"capitalised_looked_up_lower_reported_as_written",
                  u"Monday Tuesdy"_s,
                  {Misspelling{7, 13, u"Tuesdy"_s}}},
        CheckCase{"protected_spans",
                  u"wrld https://exmple.com/badd www.badd.org me@badd.com @badd #badd wrld"_s,
                  {Misspelling{0, 4, u"wrld"_s}, Misspelling{66, 70, u"wrld"_s}}},
        CheckCase{"capital_scheme_is_not_protected",
                  u"HTTPS://exmple.com"_s,
                  {Misspelling{8, 14, u"exmple"_s}, Misspelling{15, 18, u"com"_s}}},
        CheckCase{"non_ascii_letters_split",
                  u"naïve"_s,
                  {Misspelling{0, 2, u"na"_s}, Misspelling{3, 5, u"ve"_s}}},
        CheckCase{"digits_split",
                  u"abc123def"_s,
                  {Misspelling{0, 3, u"abc"_s}, Misspelling{6, 9, u"def"_s}}}),
    tavrin::test::CaseName{});

TEST(SpellCheckerWordList, IgnoresBlankLinesSpacesAndCarriageReturns)
{
    // Entries come out in lower case, so "Banana" is stored as "banana" and matches the lowered
    // lookup. The untidy input below must give the same set, with no empty string left by its
    // blank lines.
    const QSet<QString> clean = SpellChecker::parseWordList(u"apple\nBanana\ncherry"_s);
    EXPECT_EQ(clean, (QSet<QString>{u"apple"_s, u"banana"_s, u"cherry"_s}));
    EXPECT_EQ(SpellChecker::parseWordList(u"\n  apple \r\n\r\nBanana\r\n   \ncherry\r\n"_s), clean);
}

TEST(SpellCheckerLoad, ReadsTheBundledEnglishWordList)
{
    const auto checker = SpellChecker::load();
    // The remaining checks dereference the optional, so the test must stop here if the list could
    // not be read.
    ASSERT_TRUE(checker.has_value());
    EXPECT_TRUE(checker->contains(u"Monday"));
    EXPECT_TRUE(checker->check(u"The quick brown fox jumps over the lazy dog"_s).isEmpty());
    EXPECT_EQ(checker->check(u"I recieve mail"_s),
              (QList<Misspelling>{Misspelling{2, 9, u"recieve"_s}}));
    EXPECT_TRUE(checker->suggestions(u"recieve").contains(u"receive"_s));
    const QList<QString> forWrold = checker->suggestions(u"Wrold");
    ASSERT_FALSE(forWrold.isEmpty());
    EXPECT_LE(forWrold.size(), 3);
    // Swapping two letters turns "wrold" into "world", one edit at equal length. The suggestion is
    // in lower case although the input began with a capital.
    EXPECT_EQ(forWrold.first(), u"world"_s);
}

TEST(SpellCheckerLoad, MissingWordListGivesNothing)
{
    // An unreadable list gives an empty optional rather than a checker with no words, which would
    // mark nearly everything as wrong.
    EXPECT_FALSE(SpellChecker::load(u":/assets/dictionaries/missing.txt"_s).has_value());
}

TEST(SpellCheckerLoad, LoadsOffTheUiThreadOncePerProcessOrFails)
{
    const auto loaded = test::runTask(loadSpellChecker());
    ASSERT_TRUE(loaded.isSuccess());
    EXPECT_TRUE((*loaded.data())->contains(u"receive"));
    // A later session (another container) gets the same parse.
    const auto again = test::runTask(loadSpellChecker());
    ASSERT_TRUE(again.isSuccess());
    // Comparing addresses, not contents, proves that both loads share one checker object.
    EXPECT_EQ(again.data()->get(), loaded.data()->get());
    // A bad path must fail even after the good list has been loaded, so the shared parse may not
    // answer for another path. The repeat shows that a second attempt fails in the same way.
    EXPECT_TRUE(test::runTask(loadSpellChecker(u":/nothing/here.txt"_s)).isFailure());
    EXPECT_TRUE(test::runTask(loadSpellChecker(u":/nothing/here.txt"_s)).isFailure());
}

TEST(SpellCheckerProvider, LoadsOncePerContainerAndStays)
{
    ProviderContainer container;
    // Still loading, unless an earlier test of this process parsed the list:
    // then the container has it at once.
    if (container.read(spellCheckerProvider).isLoading()) {
        // The load finishes through events, so a nested loop has to run while the test waits. The
        // listener leaves it with 0 once the value stops loading, whether it succeeded or failed;
        // the guard leaves it with 1, which turns a hang into a failed assertion.
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
        // Declared after the loop and so destroyed before it, since its callback holds a reference
        // to the loop.
        const auto subscription =
            container.listen(spellCheckerProvider, [&loop](const auto &value) {
                if (!value.isLoading())
                    loop.exit(0);
            });
        // A hang guard, not a time limit: a busy machine reads the list slower.
        guard.start(test::hangGuard(std::chrono::seconds(20)));
        ASSERT_EQ(loop.exec(), 0) << "the word list did not load";
    }
    // Read again after the subscription has gone out of scope: the container must still hold the
    // value without that listener.
    const auto value = container.read(spellCheckerProvider);
    ASSERT_TRUE(value.hasValue());
    const std::shared_ptr<const SpellChecker> checker = *value.value();
    EXPECT_FALSE(checker->suggestions(u"wrold").isEmpty());
}

} // namespace
} // namespace tavrin
