/*
 * Tests the code, search and phone fields, the fixed-height arithmetic of the text field and the
 * comparison of dial countries. Widget tests send key and mouse events to a field and read its
 * text, cursor and signals. Two kinds of delay matter: work put off to a later turn is brought
 * forward with flush(), and the search debounce runs on the fixture's clock, which a test moves by
 * hand. Table-driven tests hold the editing, paste and cell size rules, one named case each.
 */
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/fields/common_otp_field.h"
#include "shared/fields/common_phone_field.h"
#include "shared/fields/common_search_field.h"
#include "shared/fields/common_text_field.h"
#include "shared/fields/dial_country.h"
#include "shared/theme/theme_controller.h"
#include "support/case_name.h"
#include "ui_kit_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

class OtpFieldTest : public test::UiKitTest {
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        field = new CommonOtpField({}, window.get());
        field->setGeometry(0, 0, 400, 60);
        field->show();
        field->setFocus();
        QApplication::setActiveWindow(window.get());
    }
    CommonOtpField *field = nullptr;
};

TEST_F(OtpFieldTest, TypingTakesDigitsOnlyAndCompletesAtSix)
{
    QSignalSpy changed(field, &CommonOtpField::changed);
    QSignalSpy completed(field, &CommonOtpField::completed);
    // Ten keys, of which six are digits: letters, the dash and the space give no changed signal.
    // After the sixth digit the cursor stands at 6, one past the last box.
    QTest::keyClicks(field, u"1a2-3 4b56"_s);
    EXPECT_EQ(field->text(), u"123456"_s);
    EXPECT_EQ(changed.count(), 6);
    ASSERT_EQ(completed.count(), 1);
    EXPECT_EQ(completed.first().first().toString(), u"123456"_s);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->cursorBox(), CommonOtpField::kCellCount);
}

// A refused code is typed over, not deleted first: the next digit starts
// again from the first box, and the new code completes again.
TEST_F(OtpFieldTest, TypingOverACompleteCodeStartsFromTheFirstBox)
{
    QSignalSpy completed(field, &CommonOtpField::completed);
    QTest::keyClicks(field, u"111111"_s);
    ASSERT_EQ(completed.count(), 1);
    field->setFocus(); // the sign-in screen hands the keyboard back after a refusal
    QTest::keyClick(field, Qt::Key_7);
    EXPECT_EQ(field->text(), u"7"_s);
    EXPECT_EQ(field->cursorBox(), 1);
    QTest::keyClicks(field, u"23456"_s);
    EXPECT_EQ(field->text(), u"723456"_s);
    ASSERT_EQ(completed.count(), 2);
    EXPECT_EQ(completed.last().first().toString(), u"723456"_s);
}

struct OtpEditCase {
    const char *name;
    QString before;
    /// The box clicked before the keys, if any.
    std::optional<int> click;
    QList<int> keys; ///< Qt key codes
    QString after;
    // Box index from 0 after the last key; 6 would mean past the last box.
    int cursor;
    bool completes;
};

// How the boxes edit, case by case: corrections in place, Backspace that goes
// back from an empty box and clears a filled one, arrows that pick a box.
class OtpEdit
    : public OtpFieldTest
    , public ::testing::WithParamInterface<OtpEditCase> {};

TEST_P(OtpEdit, EditsTheBoxUnderTheCursor)
{
    const OtpEditCase &c = GetParam();
    // Setting a full code emits completed and releases the focus by itself. So the text goes in
    // first, the focus is taken back, and the spy is made last to count just what the keys cause.
    field->setText(c.before);
    flush();
    field->setFocus();
    QSignalSpy completed(field, &CommonOtpField::completed);
    if (c.click) {
        // Works out the centre of the clicked box from the same measures the field uses. At width
        // 400 a cell is 50; with a gap of 8 the row takes 340 and starts at 30, so box 2 is hit at
        // 30 + 2 * 58 + 25 = 171.
        const qreal cell = CommonOtpField::resolveCellSize(qreal(field->width()));
        const qreal gap = theme().spacing.sm;
        const qreal left = (field->width() - (6 * cell + 5 * gap)) / 2;
        QTest::mouseClick(
            field, Qt::LeftButton, {},
            QPoint(int(left + *c.click * (cell + gap) + cell / 2), field->height() / 2));
    }
    for (const int key : c.keys)
        QTest::keyClick(field, Qt::Key(key));
    EXPECT_EQ(field->text(), c.after);
    EXPECT_EQ(field->cursorBox(), c.cursor);
    EXPECT_EQ(completed.count(), c.completes ? 1 : 0);
}

// A digit typed on a filled box replaces it and moves on, so 9 on box 2 turns 123456 into 129456
// with the cursor at 3. As the code is still full, completed fires again. Backspace on a filled
// box removes its digit and the later ones close up: 123456 becomes 12456 with the cursor staying
// at 2. From an empty box it steps back first, so 123 becomes 12.
INSTANTIATE_TEST_SUITE_P(
    OtpFieldTest, OtpEdit,
    ::testing::Values(OtpEditCase{"backspace_in_the_empty_box_goes_back",
                                  u"123"_s,
                                  std::nullopt,
                                  {Qt::Key_Backspace},
                                  u"12"_s,
                                  2,
                                  false},
                      OtpEditCase{"backspace_twice_keeps_going_back",
                                  u"123"_s,
                                  std::nullopt,
                                  {Qt::Key_Backspace, Qt::Key_Backspace},
                                  u"1"_s,
                                  1,
                                  false},
                      OtpEditCase{"backspace_on_an_empty_field_does_nothing",
                                  u""_s,
                                  std::nullopt,
                                  {Qt::Key_Backspace},
                                  u""_s,
                                  0,
                                  false},
                      OtpEditCase{"backspace_after_a_complete_code_clears_the_last",
                                  u"123456"_s,
                                  std::nullopt,
                                  {Qt::Key_Backspace},
                                  u"12345"_s,
                                  5,
                                  false},
                      OtpEditCase{"a_clicked_box_is_corrected_and_sends_again",
                                  u"123456"_s,
                                  2,
                                  {Qt::Key_9},
                                  u"129456"_s,
                                  3,
                                  true},
                      OtpEditCase{"backspace_on_a_clicked_filled_box_clears_it",
                                  u"123456"_s,
                                  2,
                                  {Qt::Key_Backspace},
                                  u"12456"_s,
                                  2,
                                  false},
                      OtpEditCase{"a_click_past_the_digits_lands_on_the_next_empty_box",
                                  u"12"_s,
                                  5,
                                  {Qt::Key_3},
                                  u"123"_s,
                                  3,
                                  false},
                      OtpEditCase{"left_picks_the_box_before",
                                  u"1234"_s,
                                  std::nullopt,
                                  {Qt::Key_Left, Qt::Key_8},
                                  u"1238"_s,
                                  4,
                                  false},
                      OtpEditCase{"home_then_a_digit_replaces_the_first",
                                  u"123456"_s,
                                  std::nullopt,
                                  {Qt::Key_Home, Qt::Key_0},
                                  u"023456"_s,
                                  1,
                                  true}),
    test::CaseName{});

struct OtpPasteCase {
    const char *name;
    QString before;
    QString clipboard;
    QString after;
    bool completes;
};

// A pasted whole code fills every box whatever they held; a shorter paste
// goes in from the cursor.
class OtpPaste
    : public OtpFieldTest
    , public ::testing::WithParamInterface<OtpPasteCase> {};

TEST_P(OtpPaste, FillsTheBoxes)
{
    const OtpPasteCase &c = GetParam();
    field->setText(c.before);
    flush();
    field->setFocus();
    QSignalSpy completed(field, &CommonOtpField::completed);
    QGuiApplication::clipboard()->setText(c.clipboard);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    flush();
    EXPECT_EQ(field->text(), c.after);
    EXPECT_EQ(completed.count(), c.completes ? 1 : 0);
}

// The digits are picked out of the clipboard text before their number decides: six replace the
// whole content, even a full code, while 34 after 12 gives 1234. Text without digits leaves the
// boxes alone.
INSTANTIATE_TEST_SUITE_P(
    OtpFieldTest, OtpPaste,
    ::testing::Values(
        OtpPasteCase{"a_code_into_empty_boxes", u""_s, u"Your code: 482913"_s, u"482913"_s, true},
        OtpPasteCase{"a_code_over_some_digits", u"12"_s, u"482913"_s, u"482913"_s, true},
        OtpPasteCase{"a_code_over_a_refused_code", u"111111"_s, u" 482913 "_s, u"482913"_s, true},
        OtpPasteCase{"part_of_a_code_goes_on_from_the_cursor", u"12"_s, u"34"_s, u"1234"_s, false},
        OtpPasteCase{"no_digits_change_nothing", u"12"_s, u"abc"_s, u"12"_s, false}),
    test::CaseName{});

TEST_F(OtpFieldTest, ProgramSetCodeCompletesAndReleasesFocus)
{
    QSignalSpy changed(field, &CommonOtpField::changed);
    QSignalSpy completed(field, &CommonOtpField::completed);
    field->setText(u"654321"_s);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(completed.count(), 1);
    EXPECT_FALSE(field->hasFocus());
}

TEST_F(OtpFieldTest, ForeignCharactersAreCleanedAfterTheFrame)
{
    QSignalSpy changed(field, &CommonOtpField::changed);
    field->setText(u"12a4"_s);
    // The cleaning is put off, so no signal may carry the raw text. After flush() there is a
    // single one, with 124.
    EXPECT_EQ(changed.count(), 0);
    flush();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().toString(), u"124"_s);
    EXPECT_EQ(field->text(), u"124"_s);
}

struct CellCase {
    const char *name;
    std::optional<qreal> width;
    qreal cell;
};

class OtpCellSize : public ::testing::TestWithParam<CellCase> {};

TEST_P(OtpCellSize, FollowsTheWidth)
{
    EXPECT_NEAR(CommonOtpField::resolveCellSize(GetParam().width), GetParam().cell, 0.01);
}

// Five gaps of 8 come off the width and six cells share the rest, within 36 to 50. Width 300 gives
// 260 / 6 = 43.33, width 250 gives 35 and is raised to 36, and 400 gives 60 and is cut to 50. No
// width, or an endless one, gives the largest cell.
INSTANTIATE_TEST_SUITE_P(
    Widths, OtpCellSize,
    ::testing::Values(CellCase{"w400", 400.0, 50}, CellCase{"w250", 250.0, 36},
                      CellCase{"w300", 300.0, 43.33}, CellCase{"unbounded", std::nullopt, 50},
                      CellCase{"infinite", std::numeric_limits<qreal>::infinity(), 50}),
    test::CaseName{});

class SearchFieldTest : public test::UiKitTest {};

TEST_F(SearchFieldTest, DebounceForwardsOnlyTheLastText)
{
    QStringList calls;
    CommonSearchField::Options o;
    o.debounce = 400ms;
    o.onChanged = [&](const QString &t) { calls.append(t); };
    auto *search = new CommonSearchField(o, window.get());
    search->show();
    QLineEdit *edit = search->field()->lineEdit();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A);
    clock.advance(150ms);
    QTest::keyClick(edit, Qt::Key_B);
    clock.advance(150ms);
    QTest::keyClick(edit, Qt::Key_C);
    // Each key starts the wait again. Counted from the first key, the call would come at 400 ms,
    // which this step already passes, as C was typed at 300.
    clock.advance(399ms);
    EXPECT_TRUE(calls.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(calls, QStringList{u"abc"_s});
}

TEST_F(SearchFieldTest, DisposedBeforeTheDebounceNeverCalls)
{
    int calls = 0;
    CommonSearchField::Options o;
    o.debounce = 400ms;
    o.onChanged = [&](const QString &) { ++calls; };
    auto search = std::make_unique<CommonSearchField>(o);
    search->setText(u"abc"_s);
    // The pending call must go with the field, or it would run into a destroyed object when the
    // clock moves on.
    search.reset();
    clock.advance(1s);
    EXPECT_EQ(calls, 0);
}

TEST_F(SearchFieldTest, ClearIconOnlyWithActionAndText)
{
    int cleared = 0;
    CommonSearchField::Options o;
    CommonSearchField plain(o);
    plain.setText(u"x"_s);
    EXPECT_FALSE(plain.showsClearIcon());
    o.onClear = [&] { ++cleared; };
    CommonSearchField withClear(o);
    EXPECT_FALSE(withClear.showsClearIcon());
    withClear.setText(u"x"_s);
    EXPECT_TRUE(withClear.showsClearIcon());
    withClear.setText(QString());
    EXPECT_FALSE(withClear.showsClearIcon());
}

TEST_F(SearchFieldTest, DefaultHintComesFromTheCatalogueInTheWindowsLanguage)
{
    // The scope is set on the window before the fields are made as its children. Changing the
    // language later must reach the existing field, without building it again.
    LocalizationScope scope(window.get(), AppLocalizations::forLanguageCode(u"my"));
    auto *search = new CommonSearchField({}, window.get());
    QLineEdit *edit = search->field()->lineEdit();
    EXPECT_EQ(edit->placeholderText(), u"ရှာဖွေရန်"_s);
    scope.setLanguageCode(u"en");
    EXPECT_EQ(edit->placeholderText(), u"Search"_s);

    CommonSearchField::Options own;
    own.hintText = u"Find a member"_s;
    auto *named = new CommonSearchField(own, window.get());
    scope.setLanguageCode(u"my");
    EXPECT_EQ(named->field()->lineEdit()->placeholderText(), u"Find a member"_s)
        << "a caller's hint is kept in every language";
}

TEST_F(SearchFieldTest, FixedHeightScalesWithTextScale)
{
    themeController().setTextScale(1.5);
    CommonSearchField search({});
    ASSERT_TRUE(search.field()->targetHeight().has_value());
    // The unscaled height is 41, and 41 * 1.5 = 61.5.
    EXPECT_DOUBLE_EQ(*search.field()->targetHeight(), 61.5);
    themeController().setTextScale(1.0);
}

TEST(FixedHeightMode, MultiLineIsNotFixedHeight)
{
    CommonTextField::Options o;
    o.fixedHeight = 41;
    o.maxLines = 3;
    CommonTextField field(o);
    EXPECT_FALSE(field.isFixedHeightMode());
    EXPECT_FALSE(field.targetHeight().has_value());
}

TEST(FixedHeightMode, PaddingNeverNegativeAndHintCanDecide)
{
    // The padding is half of what the line box leaves free: (41 - 24) / 2 = 8.5. For 20 and 24
    // that would be -2, so it stops at 0. The third argument is subtracted too, so -4 gives (17 +
    // 4) / 2 = 10.5.
    EXPECT_DOUBLE_EQ(CommonTextField::fixedHeightPadding(41, 24), 8.5);
    EXPECT_DOUBLE_EQ(CommonTextField::fixedHeightPadding(20, 24), 0);
    EXPECT_DOUBLE_EQ(CommonTextField::fixedHeightPadding(41, 24, -4), 10.5);
    QFont text;
    text.setPixelSize(10);
    QFont hint;
    hint.setPixelSize(40);
    // The text alone needs 10 * 1.5 = 15; the larger hint font must raise the line box, or the
    // hint would be cut off.
    EXPECT_GT(CommonTextField::lineBoxHeight(text, 1.5, hint), 15);
    EXPECT_DOUBLE_EQ(CommonTextField::lineBoxHeight(text, 1.5, std::nullopt), 15);
}

class PhoneFieldTest : public test::UiKitTest {};

TEST_F(PhoneFieldTest, DropsLettersAndRefusesEleventhDigit)
{
    auto *phone = new CommonPhoneField(DialCountry::myanmar(), u"9123456789"_s, window.get());
    phone->show();
    QLineEdit *edit = phone->field()->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, u"91a23"_s);
    EXPECT_EQ(phone->text(), u"9123"_s);
    // With 9123 in place these seven would make eleven digits, so the final 0 is refused.
    QTest::keyClicks(edit, u"4567890"_s);
    EXPECT_EQ(phone->text(), u"9123456789"_s);
    // An empty selection at 0 moves the cursor to the front. A digit typed there must be refused
    // too, and not push the last one out.
    edit->setSelection(0, 0);
    QTest::keyClicks(edit, u"5"_s);
    EXPECT_EQ(phone->text(), u"9123456789"_s);
}

TEST(DialCountryTest, EqualAndHashByIsoCode)
{
    DialCountry a = DialCountry::myanmar();
    // Differs from the first in all but the ISO code. Equal countries must also hash alike, or a
    // QHash or QSet would miss them.
    DialCountry b{u"MM"_s, u"+0"_s, QString(), 1, 2};
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.isoCode = u"TH"_s;
    EXPECT_FALSE(a == b);
}

TEST(TextFieldFormatting, BrokenSurrogateIsRefused)
{
    const QString emoji = u"a😀"_s;
    EXPECT_EQ(graphemeSafeFormat(u"a"_s, emoji), emoji);
    // The emoji takes two UTF-16 units, so the first two units of the string are the letter and
    // half a pair. Such an edit is refused by returning the old text.
    EXPECT_EQ(graphemeSafeFormat(emoji, emoji.left(2)), emoji);
}

} // namespace
} // namespace tavrin
