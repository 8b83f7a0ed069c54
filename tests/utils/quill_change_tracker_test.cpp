/*
 * Checks that QuillChangeTracker says a document has changes exactly when saving it would give
 * other bytes than it gave right after loading. One table makes small edits with a known answer,
 * many of them taken back again. A second test makes hundreds of random edits from a fixed seed
 * and compares the tracker with a full save as it goes. In both, the document is loaded, saved
 * once for reference and handed to the tracker before the first edit, since that is the state
 * later answers refer to.
 */
#include "utils/rich_text/quill_change_tracker.h"

#include "utils/rich_text/mention_embeds.h"
#include "utils/rich_text/quill_delta_parser.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include <functional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Text that does not parse gives an empty array and no error, so a body has to be valid JSON for
// its case to test what its name says.
QJsonArray opsOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

// Positions count characters from the start of the document, and a line's separator counts as one.
// The largest usable position is characterCount() - 1, just before the final separator.
QTextCursor selection(QTextDocument &document, int from, int to)
{
    QTextCursor cursor(&document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return cursor;
}

// A line feed in the text starts a new block, so this helper can split lines as well as type
// letters.
void typeAt(QTextDocument &document, int at, const QString &text)
{
    QTextCursor cursor(&document);
    cursor.setPosition(at);
    cursor.insertText(text);
}

// A range holding just a separator joins two lines, and an empty range removes nothing.
void removeRange(QTextDocument &document, int from, int to)
{
    selection(document, from, to).removeSelectedText();
}

void setWeight(QTextDocument &document, int from, int to, QFont::Weight weight)
{
    QTextCharFormat format;
    format.setFontWeight(weight);
    // Merging sets the weight alone and leaves colour, italics and the other properties of the
    // range as they were.
    selection(document, from, to).mergeCharFormat(format);
}

void setHeading(QTextDocument &document, int blockNumber, int level)
{
    const QTextBlock block = document.findBlockByNumber(blockNumber);
    // Starts from the block's own format because setBlockFormat replaces the whole of it; a fresh
    // format would also drop alignment and list membership. Level 0 makes the line a plain one.
    QTextBlockFormat format = block.blockFormat();
    format.setHeadingLevel(level);
    QTextCursor(block).setBlockFormat(format);
}

// The style of the list the block belongs to.
void setListStyle(QTextDocument &document, int blockNumber, QTextListFormat::Style style)
{
    QTextList *list = document.findBlockByNumber(blockNumber).textList();
    // A block outside a list has no QTextList. The ASSERT leaves this helper alone, so the calling
    // test still runs its own checks.
    ASSERT_NE(list, nullptr);
    QTextListFormat format = list->format();
    format.setStyle(style);
    // The format belongs to the list, not to the block, so the items sharing it change together.
    list->setFormat(format);
}

// -- What the change check answers after an edit: whether saving now gives
// other bytes than saving right after loading did.

struct ChangeCase {
    const char *name;
    const char *body;
    std::function<void(QTextDocument &)> edit;
    // The expected answer is about saved bytes, not about whether an edit took place.
    bool changed;
};

class ChangeCheck : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeCheck, FollowsWhatTheDocumentSaves)
{
    const auto document = QuillDeltaParser::documentFromOps(opsOf(GetParam().body));
    // Taken before any edit, these bytes are the reference for the second check below.
    const QByteArray loaded = QuillDeltaParser::documentJson(*document);
    QuillChangeTracker tracker(*document);
    // A tracker that reported changes already here would make the cases expecting true pass for
    // nothing.
    ASSERT_FALSE(tracker.hasChanges());
    GetParam().edit(*document);
    EXPECT_EQ(tracker.hasChanges(), GetParam().changed)
        << QuillDeltaParser::documentJson(*document).toStdString();
    // The whole document, written out, agrees.
    EXPECT_EQ(QuillDeltaParser::documentJson(*document) != loaded, GetParam().changed);
}

// "Hello" takes positions 0 to 4 and " world" 5 to 10, with the separator at 11. "second line"
// takes 12 to 22 and the final separator is at 23, so characterCount() is 24.
constexpr const char *kTwoLines = R"([{"insert":"Hello","attributes":{"bold":true}},)"
                                  R"({"insert":" world\nsecond line\n"}])";
// "Title" takes positions 0 to 4, its separator is at 5 and "body" starts at 6.
constexpr const char *kHeadingThenText =
    R"([{"insert":"Title"},{"insert":"\n","attributes":{"header":1}},{"insert":"body\n"}])";

constexpr const char *kBulletList =
    R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"bullet"}},)"
    R"({"insert":"b"},{"insert":"\n","attributes":{"list":"bullet"}},{"insert":"c\n"}])";

INSTANTIATE_TEST_SUITE_P(
    Edits, ChangeCheck,
    ::testing::Values(
        ChangeCase{"untouched", kTwoLines, [](QTextDocument &) {}, false},
        ChangeCase{"typed", kTwoLines, [](QTextDocument &d) { typeAt(d, 3, u"x"_s); }, true},
        ChangeCase{"typed_and_deleted", kTwoLines,
                   [](QTextDocument &d) {
                       typeAt(d, 3, u"xyz"_s);
                       // "xyz" went in at 3 and so fills 3 to 5; removing 3 to 6 takes out exactly
                       // that and the save matches again.
                       removeRange(d, 3, 6);
                   },
                   false},
        ChangeCase{"bold_taken_off_and_put_back", kTwoLines,
                   [](QTextDocument &d) {
                       setWeight(d, 0, 5, QFont::Normal);
                       setWeight(d, 0, 5, QFont::Bold);
                   },
                   false},
        ChangeCase{"line_split_and_joined", kTwoLines,
                   [](QTextDocument &d) {
                       QTextCursor cursor(&d);
                       cursor.setPosition(7);
                       cursor.insertBlock();
                       // insertBlock leaves the cursor at the start of the new line, position 8,
                       // so deleting backwards removes the separator just put in at 7.
                       cursor.deletePreviousChar();
                   },
                   false},
        ChangeCase{"heading_set_and_taken_off", kTwoLines,
                   [](QTextDocument &d) {
                       setHeading(d, 1, 2);
                       setHeading(d, 1, 0);
                   },
                   false},
        // Joining a heading with the next line hands one line feed's
        // attributes to the text after the change.
        ChangeCase{"heading_joined_with_the_next_line", kHeadingThenText,
                   [](QTextDocument &d) { removeRange(d, 5, 6); }, true},
        // A line split in two with a plain format: the heading's line feed
        // now ends the second half, beyond the inserted character.
        ChangeCase{"heading_split_with_a_plain_line", kHeadingThenText,
                   [](QTextDocument &d) {
                       QTextCursor cursor(&d);
                       cursor.setPosition(2);
                       cursor.insertBlock(QTextBlockFormat());
                   },
                   true},
        // Typing a line feed where two lines were joined splits them again
        // with the first one's attributes on both: the last line is changed.
        ChangeCase{"lines_joined_and_split_again_by_typing",
                   R"([{"insert":"Title"},{"insert":"\n","attributes":{"header":1}},)"
                   R"({"insert":"body"},{"insert":"\n","attributes":{"header":2}},)"
                   R"({"insert":"end"},{"insert":"\n","attributes":{"header":3}}])",
                   [](QTextDocument &d) {
                       // Position 10 is the separator after "body", so the two lines become
                       // "bodyend". The line feed typed at 10 then splits it at the same place.
                       removeRange(d, 10, 11);
                       typeAt(d, 10, u"\n"_s);
                   },
                   true},
        ChangeCase{"heading_split_and_undone", kHeadingThenText,
                   [](QTextDocument &d) {
                       QTextCursor cursor(&d);
                       cursor.setPosition(2);
                       cursor.insertBlock(QTextBlockFormat());
                       d.undo();
                   },
                   false},
        ChangeCase{"both_ends_edited_one_taken_back", kTwoLines,
                   [](QTextDocument &d) {
                       typeAt(d, 0, u"a"_s);
                       typeAt(d, d.characterCount() - 1, u"z"_s);
                       // This takes back the "a" at the front while the "z" at the end stays. A
                       // tracker that looked at the place of the latest edit alone would miss it.
                       removeRange(d, 0, 1);
                   },
                   true},
        ChangeCase{"both_ends_edited_and_taken_back", kTwoLines,
                   [](QTextDocument &d) {
                       typeAt(d, 0, u"a"_s);
                       typeAt(d, d.characterCount() - 1, u"z"_s);
                       removeRange(d, 0, 1);
                       // With the "a" gone again there are 25 characters and the "z" sits at 23,
                       // which is the range from count - 2 to count - 1.
                       removeRange(d, d.characterCount() - 2, d.characterCount() - 1);
                   },
                   false},
        ChangeCase{"everything_replaced_by_the_same_text", R"([{"insert":"same text\n"}])",
                   [](QTextDocument &d) {
                       // The selection stops before the final separator, which a document cannot
                       // lose.
                       selection(d, 0, d.characterCount() - 1).insertText(u"same text"_s);
                   },
                   false},
        ChangeCase{"everything_removed", kTwoLines,
                   [](QTextDocument &d) { removeRange(d, 0, d.characterCount() - 1); }, true},
        // A replacement character without an embed is left out of the save.
        ChangeCase{
            "bare_replacement_character_typed", kTwoLines,
            [](QTextDocument &d) { typeAt(d, 2, QString(QChar::ObjectReplacementCharacter)); },
            false},
        ChangeCase{"body_with_a_bare_replacement_character_typed_and_deleted",
                   R"([{"insert":"a\ufffcb\n"}])",
                   [](QTextDocument &d) {
                       typeAt(d, 1, u"x"_s);
                       removeRange(d, 1, 2);
                   },
                   false},
        ChangeCase{"body_with_a_bare_replacement_character_typed", R"([{"insert":"a\ufffcb\n"}])",
                   [](QTextDocument &d) { typeAt(d, 3, u"x"_s); }, true},
        ChangeCase{"list_made_ordered_and_bullet_again", kBulletList,
                   [](QTextDocument &d) {
                       setListStyle(d, 1, QTextListFormat::ListDecimal);
                       setListStyle(d, 1, QTextListFormat::ListDisc);
                   },
                   false},
        // The list's format covers its first line too, far from the second.
        ChangeCase{"list_made_ordered", kBulletList,
                   [](QTextDocument &d) { setListStyle(d, 1, QTextListFormat::ListDecimal); },
                   true}),
    tavrin::test::CaseName{});

// -- Many edits in a row, anywhere: the check agrees with writing the whole
// document out, after each edit and after several unchecked ones.

class ChangeCheckAgainstTheWholeDocument : public ::testing::TestWithParam<quint32> {};

TEST_P(ChangeCheckAgainstTheWholeDocument, AfterEveryKindOfEdit)
{
    QJsonArray ops = opsOf(
        R"([{"insert":"Title"},{"insert":"\n","attributes":{"header":1}},)"
        R"({"insert":"Some "},{"insert":"bold","attributes":{"bold":true}},)"
        R"({"insert":" and "},{"insert":"red","attributes":{"italic":true,"color":"#FFB00020"}},)"
        R"({"insert":" text with a chip "},)"
        R"({"insert":"\nfirst item"},{"insert":"\n","attributes":{"list":"bullet"}},)"
        R"({"insert":"second item"},{"insert":"\n","attributes":{"list":"bullet"}},)"
        R"({"insert":"one"},{"insert":"\n","attributes":{"list":"ordered"}},)"
        R"({"insert":"two"},{"insert":"\n","attributes":{"list":"ordered","indent":1}},)"
        R"({"insert":"ဘတ်ဂျက် code"},{"insert":"\n","attributes":{"code-block":true}},)"
        R"({"insert":"last line\n"}])");
    // Index 7 is just after " text with a chip " and before the line feed opening the next
    // operation, so the chip ends up at the end of the second line.
    ops.insert(
        7, QJsonObject{{u"insert"_s,
                        MentionEmbed::fromMention(u"7"_s, u"Aye Aye"_s, std::nullopt).toInsert()}});
    const auto document = QuillDeltaParser::documentFromOps(ops);
    // The body has eight lines; a smaller count would mean it did not load as the mixed document
    // the edits below need.
    ASSERT_GT(document->blockCount(), 6);
    const QByteArray loaded = QuillDeltaParser::documentJson(*document);
    QuillChangeTracker tracker(*document);
    // A fixed seed repeats the same numbers, so a failing step can be reached again.
    QRandomGenerator random(GetParam());
    const QTextCharFormat chip = QuillDeltaParser::embedFormat(
        MentionEmbed::fromMention(u"9"_s, u"Ann"_s, std::nullopt).toInsert());
    // The upper bound is left out, so the result is at most characterCount() - 1, the last valid
    // cursor position. The count is read anew at each call because the edits change it.
    const auto anywhere = [&] { return int(random.bounded(document->characterCount())); };
    const auto someBlock = [&] { return int(random.bounded(document->blockCount())); };
    for (int step = 0; step < 400; ++step) {
        QTextDocument &d = *document;
        const int at = anywhere();
        switch (random.bounded(10)) {
        case 0: typeAt(d, at, QString(QChar(u"ab \n"[random.bounded(4)]))); break;
        case 1:
            // Takes one to three characters, cut short before the final separator; at the very end
            // the range is empty and nothing happens.
            removeRange(d, at, qMin(at + int(random.bounded(1, 4)), d.characterCount() - 1));
            break;
        case 2:
            setWeight(d, at, qMin(at + int(random.bounded(1, 6)), d.characterCount() - 1),
                      random.bounded(2) ? QFont::Bold : QFont::Normal);
            break;
        case 3: setHeading(d, someBlock(), int(random.bounded(3))); break;
        case 4: {
            QTextCursor cursor(d.findBlockByNumber(someBlock()));
            // Toggles the line: a list item leaves its list, and any other line becomes a bullet
            // list of its own.
            if (QTextList *list = cursor.currentList())
                list->remove(cursor.block());
            else
                cursor.createList(QTextListFormat::ListDisc);
            break;
        }
        // Undo and redo do nothing when their stack is empty, and a new edit empties the redo
        // stack.
        case 5: d.undo(); break;
        case 6: d.redo(); break;
        case 7: {
            QTextCursor cursor(&d);
            cursor.setPosition(at);
            // With the chip format the character is an embed that gets saved; with a plain format
            // it is left out of the save. The same character thus calls for different answers.
            cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                              random.bounded(2) ? chip : QTextCharFormat());
            break;
        }
        case 8: {
            QTextCursor cursor(&d);
            cursor.setPosition(at);
            QTextBlockFormat format;
            if (random.bounded(2))
                format.setHeadingLevel(2);
            cursor.insertBlock(format);
            break;
        }
        case 9: break; // only a check
        }
        if (random.bounded(3) == 0)
            continue; // several edits before the next check
        // The expected value is worked out from a full save, since random edits may well cancel
        // out. Stopping at the first mismatch keeps the reported step the one that matters.
        ASSERT_EQ(tracker.hasChanges(), QuillDeltaParser::documentJson(d) != loaded)
            << "step " << step << ": " << QuillDeltaParser::documentJson(d).toStdString();
    }
    // The bottom of the undo stack has to be the loaded state, so loading itself must leave no
    // step that can be undone.
    while (document->isUndoAvailable())
        document->undo();
    EXPECT_FALSE(tracker.hasChanges());
    EXPECT_EQ(QuillDeltaParser::documentJson(*document), loaded);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ChangeCheckAgainstTheWholeDocument,
                         ::testing::Values(1u, 7u, 42u, 2024u, 65537u));

} // namespace
} // namespace tavrin
