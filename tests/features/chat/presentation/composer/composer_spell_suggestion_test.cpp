/*
 * Drives the spelling suggestion list of the composer with real key presses and clicks. A test
 * first types text and moves the fake clock on so the check runs, then taps at a caret position
 * and looks at whether the list opens, what it offers and what closes it. The expected words come
 * from the same checker the composer uses, so the tests do not depend on the exact contents of its
 * dictionary.
 */
#include "composer_fixture.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "features/chat/presentation/composer/spell_suggestion_list.h"
#include "utils/spelling/spell_checker_provider.h"

#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

class ComposerSpellSuggestionTest : public ComposerFixture {
protected:
    MentionTextField *field() { return child<MentionTextField>("composerField"); }
    SpellSuggestionList *list() { return child<SpellSuggestionList>("composerSpellSuggestions"); }

    /// Types the text and lets the check run.
    void typeChecked(const QString &text)
    {
        // The composer must exist before the field can be typed into, and the checker must be
        // loaded before the clock moves on, or no word would be flagged.
        composer();
        ASSERT_TRUE(settle([this] { return m_container->read(spellCheckerProvider).hasValue(); }));
        // Each character becomes one Latin-1 key press. A character outside Latin-1 turns into
        // zero here, so the helper suits plain Western text alone.
        for (const QChar c : text)
            QTest::keyClick(field(), c.toLatin1());
        m_clock.advance(300ms);
    }

    /// A click at the caret position `offset`, as a tap places it.
    void tapAt(int offset)
    {
        // A separate cursor is used to find the spot, so the caret of the field does not move
        // until the click itself.
        QTextCursor cursor(field()->document());
        cursor.setPosition(offset);
        const QPoint at = field()->cursorRect(cursor).center();
        QTest::mouseClick(field()->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }

    // Asks the checker directly. The result is empty when the provider has no value yet, when its
    // value is empty, or when no word is near enough.
    QStringList suggestionsFor(const QString &word)
    {
        const auto *checker = m_container->read(spellCheckerProvider).value();
        return checker && *checker ? QStringList((*checker)->suggestions(word)) : QStringList();
    }
};

TEST_F(ComposerSpellSuggestionTest, ATapOnAnUnderlinedWordOffersItsNearestWordsAndAChoiceReplacesIt)
{
    typeChecked(u"say helo there"_s);
    ASSERT_EQ(field()->misspelledRanges().size(), 1);
    const QStringList expected = suggestionsFor(u"helo"_s);
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_LE(expected.size(), 3);
    // A flagged word alone does not open the list; it takes a tap.
    EXPECT_FALSE(list()->isVisible());

    tapAt(6); // inside "helo"
    ASSERT_TRUE(list()->isVisible());
    EXPECT_EQ(list()->suggestions(), expected);
    EXPECT_LE(list()->width(), SpellSuggestionList::kMaxWidth);

    QTest::mouseClick(list(), Qt::LeftButton, {}, list()->rowRect(0).center());
    EXPECT_EQ(field()->toPlainText(), u"say "_s + expected.at(0) + u" there"_s);
    // The word starts at position 4, so the caret ends right behind the replacement. A choice of
    // five letters would put it at 9.
    EXPECT_EQ(field()->textCursor().position(), 4 + expected.at(0).size());
    EXPECT_FALSE(field()->textCursor().hasSelection());
    // Checked again at once, without waiting for the timer.
    EXPECT_TRUE(field()->misspelledRanges().isEmpty());
    EXPECT_FALSE(list()->isVisible());
}

// In "the wrld is big" the flagged word covers positions 4 to 8. The list is opened again before
// each way of closing it, so every closing is seen on its own.
TEST_F(ComposerSpellSuggestionTest, TheListOpensOnlyWhileTheCaretIsInAFlaggedWord)
{
    typeChecked(u"the wrld is big"_s);
    ASSERT_EQ(field()->misspelledRanges().size(), 1);

    tapAt(8); // right after the last letter still counts
    EXPECT_TRUE(list()->isVisible());
    tapAt(13); // inside "big"
    EXPECT_FALSE(list()->isVisible());

    tapAt(5);
    ASSERT_TRUE(list()->isVisible());
    // A selection made with the mouse closes it.
    QTextCursor from(field()->document());
    // Dragging from 4 to 8 selects exactly the flagged word, which shows that a selection closes
    // the list even when it touches nothing else.
    from.setPosition(4);
    QTextCursor to(field()->document());
    to.setPosition(8);
    QTest::mousePress(field()->viewport(), Qt::LeftButton, {}, field()->cursorRect(from).center());
    QTest::mouseMove(field()->viewport(), field()->cursorRect(to).center());
    QTest::mouseRelease(field()->viewport(), Qt::LeftButton, {}, field()->cursorRect(to).center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(field()->textCursor().hasSelection());
    EXPECT_FALSE(list()->isVisible());

    tapAt(5);
    ASSERT_TRUE(list()->isVisible());
    // Any change of the text closes it.
    QTest::keyClick(field(), Qt::Key_End);
    EXPECT_FALSE(list()->isVisible());
    tapAt(5);
    ASSERT_TRUE(list()->isVisible());
    // The caret was inside the word and stays there, so it is the edit that closes the list, not
    // the caret leaving the word.
    QTest::keyClick(field(), 'x');
    EXPECT_FALSE(list()->isVisible());
}

TEST_F(ComposerSpellSuggestionTest, AWordWithNoNearDictionaryWordOpensNothing)
{
    typeChecked(u"zqxjvkw"_s);
    ASSERT_EQ(field()->misspelledRanges().size(), 1);
    // Together with the flagged range above, this shows that the list stays shut for want of
    // suggestions and not because the word passed the check.
    ASSERT_TRUE(suggestionsFor(u"zqxjvkw"_s).isEmpty());
    tapAt(3);
    EXPECT_FALSE(list()->isVisible());
}

} // namespace
} // namespace tavrin::test
