/*
 * Drives a bare MentionTextField with synthetic key events and checks what it reports: the signals
 * its keys raise, and the records and marks behind its text. The key tests attach signal spies
 * before the first key, so each count covers the whole test and carries over from one phase to the
 * next. The chip and spelling tests set content directly, act on it, then read it back as
 * mentions, a compact body or extra selections.
 */
#include "features/chat/presentation/composer/composer_body.h"
#include "features/chat/presentation/composer/mention_text_field.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

/// What the field's keys asked for.
struct FieldKeySpies {
    explicit FieldKeySpies(MentionTextField &field)
        : send(&field, &MentionTextField::sendRequested)
        , move(&field, &MentionTextField::pickerMove)
        , accept(&field, &MentionTextField::pickerAccept)
        , dismiss(&field, &MentionTextField::pickerDismiss)
    {
    }
    // The tests unpack these four by position. They share one type, so reordering them would still
    // compile and would silently swap the names there.
    QSignalSpy send;
    QSignalSpy move;
    QSignalSpy accept;
    QSignalSpy dismiss;
};

TEST(MentionTextFieldKeys, AnOpenPickerTakesTheNavigationKeys)
{
    MentionTextField field;
    FieldKeySpies spies(field);
    auto &[send, move, accept, dismiss] = spies;

    // This flag alone reroutes the keys; the test builds no picker widget.
    field.setPickerOpen(true);
    QTest::keyClick(&field, Qt::Key_Down);
    QTest::keyClick(&field, Qt::Key_Up);
    QTest::keyClick(&field, Qt::Key_Return);
    QTest::keyClick(&field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(&field, Qt::Key_Escape);
    ASSERT_EQ(move.size(), 2);
    // The argument is a step through the rows: 1 for Down, -1 for Up.
    EXPECT_EQ(move.at(0).at(0).toInt(), 1);
    EXPECT_EQ(move.at(1).at(0).toInt(), -1);
    // Return and Shift+Return both accept, hence two.
    EXPECT_EQ(accept.size(), 2);
    EXPECT_EQ(dismiss.size(), 1);
    EXPECT_EQ(send.size(), 0);
    EXPECT_TRUE(field.toPlainText().isEmpty());

    // Closed (or with nobody to pick): Enter sends, arrows move the caret.
    field.setPickerOpen(false);
    QTest::keyClick(&field, Qt::Key_Down);
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(send.size(), 1);
    // Still the two moves from the open phase: Down on a closed picker adds none.
    EXPECT_EQ(move.size(), 2);
}

// The narrow form's mode: every Enter breaks the line, even over an open
// picker (its rows are tapped), and nothing asks to send.
TEST(MentionTextFieldKeys, InTheLineBreakModeEveryEnterBreaksTheLine)
{
    MentionTextField field;
    FieldKeySpies spies(field);
    auto &[send, move, accept, dismiss] = spies;
    field.setEnterBreaksLine(true);

    QTest::keyClicks(&field, u"one"_s);
    QTest::keyClick(&field, Qt::Key_Return);
    QTest::keyClicks(&field, u"two"_s);
    // The keypad key has its own code, Key_Enter rather than Key_Return, so it needs its own
    // check.
    QTest::keyClick(&field, Qt::Key_Enter, Qt::KeypadModifier);
    field.setPickerOpen(true);
    QTest::keyClick(&field, Qt::Key_Return);
    QTest::keyClick(&field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(&field, Qt::Key_Down);
    QTest::keyClick(&field, Qt::Key_Escape);
    // One break follows "one" and one follows "two"; Return and Shift+Return over the open picker
    // add the last two.
    EXPECT_EQ(field.content().text, u"one\ntwo\n\n\n"_s) << "real line breaks, no U+2028";
    EXPECT_EQ(send.size(), 0);
    EXPECT_EQ(accept.size(), 0);
    EXPECT_EQ(move.size(), 0);
    EXPECT_EQ(dismiss.size(), 1) << "Escape still closes the list";

    // Back in the desktop mode Enter asks to send again.
    field.setPickerOpen(false);
    // The picker was closed first, since an open one would take this Return as an accept.
    field.setEnterBreaksLine(false);
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(send.size(), 1);
}

TEST(MentionTextFieldChips, ASelectionOverTwoChipsRemovesBothRecords)
{
    MentionTextField field;
    const InputMention ann{u"u1"_s, u"Ann"_s, std::nullopt, false};
    const InputMention tax{u"k2"_s, u"Tax"_s, std::nullopt, true};
    const InputMention bob{u"u3"_s, u"Bob"_s, std::nullopt, false};
    // Each U+FFFC stands for one record, matched in order. They sit at 2, 6 and 10, so the
    // selection from 1 to 7 covers the first two and leaves "a" plus " c " and Bob.
    field.setContent(CompactContent{u"a \uFFFC b \uFFFC c \uFFFC"_s, {ann, tax, bob}});
    QTextCursor cursor = field.textCursor();
    cursor.setPosition(1);
    cursor.setPosition(7, QTextCursor::KeepAnchor); // over Ann and Tax
    field.setTextCursor(cursor);
    QTest::keyClick(&field, Qt::Key_Delete);
    EXPECT_EQ(field.mentions(), QList<InputMention>{bob});
    EXPECT_EQ(compactBody(field.content()), u"a c @[Bob](u3)"_s);
}

TEST(MentionTextFieldChips, MisspelledWordsAreMarked)
{
    MentionTextField field;
    field.setContent(CompactContent{u"helo wrld"_s, {}});
    // The end is exclusive: "helo" fills 0 to 3 and "wrld" 5 to 8.
    field.setMisspelledRanges({MisspelledRange{0, 4, u"helo"_s}, MisspelledRange{5, 9, u"wrld"_s}});
    ASSERT_EQ(field.extraSelections().size(), 2);
    EXPECT_EQ(field.extraSelections().at(1).cursor.selectedText(), u"wrld"_s);
    EXPECT_EQ(field.extraSelections().at(0).format.underlineStyle(),
              QTextCharFormat::WaveUnderline);
    field.clearContent();
    EXPECT_TRUE(field.extraSelections().isEmpty());
}

} // namespace
} // namespace tavrin
