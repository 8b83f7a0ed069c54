/*
 * Tests the emoji catalogue parser, the colour text conversions and the emoji and colour pickers.
 * Pure functions are checked through plain tests and parameter tables, while tests on
 * EmojiPickerTest drive real widgets with synthetic mouse and key events. The pickers get their
 * data through a ProviderContainer and the file is parsed on a worker, so a test that needs emojis
 * waits for isLoaded() before it touches the grid. For the colour view a FakeSelection takes the
 * editor's place and records what is applied to it.
 */
#include "core/state/provider_container.h"
#include "shared/emoji/color_hex.h"
#include "shared/emoji/common_color_picker.h"
#include "shared/emoji/common_emoji_picker.h"
#include "shared/emoji/emoji_catalog.h"
#include "shared/emoji/emoji_providers.h"
#include "shared/emoji/quill_color_picker.h"
#include "shared/fields/common_search_field.h"
#include "shared/fields/common_text_field.h"
#include "shared/overlay/overlay_host.h"
#include "shared/tables/kit_data_render.h"
#include "shared/theme/app_colors.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kThumbsUp = u"\U0001F44D"_s;
const QString kThumbsUpDark = u"\U0001F44D\U0001F3FF"_s;

/// The real Debian file, parsed once for the whole suite.
const EmojiCatalog &debianCatalog()
{
    // Loading happens at the first call, and the catalogue then lives until the program ends, so
    // entry pointers from find() stay valid. The caller must know that the file loads, which its
    // test asserts first.
    static const std::optional<EmojiCatalog> catalog =
        EmojiCatalog::load(QString::fromUtf16(kDebianEmojiTestPath));
    return *catalog;
}

TEST(EmojiCatalogData, DebianFileGivesGroupsNamesAndTones)
{
    ASSERT_TRUE(EmojiCatalog::load(QString::fromUtf16(kDebianEmojiTestPath)).has_value())
        << "install unicode-data";
    const EmojiCatalog &catalog = debianCatalog();
    QStringList groups;
    for (const EmojiGroup &g : catalog.groups())
        groups.append(g.name);
    EXPECT_EQ(groups.first(), u"Smileys & Emotion"_s);
    EXPECT_TRUE(groups.contains(u"Flags"_s));
    EXPECT_FALSE(groups.contains(u"Component"_s)) << "bare tone swatches are not emojis to pick";
    EXPECT_GT(catalog.size(), 1500);
    EXPECT_EQ(catalog.groups().first().emojis.first(),
              (EmojiEntry{u"\U0001F600"_s, u"grinning face"_s, {}}));

    const EmojiEntry *thumbs = catalog.find(kThumbsUp);
    ASSERT_NE(thumbs, nullptr);
    EXPECT_EQ(thumbs->name, u"thumbs up"_s);
    ASSERT_EQ(thumbs->skinTones.size(), 5);
    EXPECT_EQ(thumbs->skinTones.last(), kThumbsUpDark);
    EXPECT_EQ(catalog.find(kThumbsUpDark), thumbs) << "a tone form finds its base";
    // A base written with a presentation selector still gets its tones.
    const EmojiEntry *pointing = catalog.find(u"\u261D\uFE0F"_s);
    ASSERT_NE(pointing, nullptr);
    EXPECT_EQ(pointing->skinTones.size(), 5);
    EXPECT_TRUE(catalog.find(u"\U0001F600"_s)->skinTones.isEmpty());

    QStringList found;
    // The query has two spaces and mixed case yet must match the stored name "thumbs up". A single
    // hit also shows that the five tone forms are not results of their own.
    for (const EmojiEntry &e : catalog.search(u"Thumbs  UP"_s))
        found.append(e.emoji);
    EXPECT_EQ(found, (QStringList{kThumbsUp}));
}

TEST(EmojiCatalogData, MalformedLinesAreSkipped)
{
    // One usable line and three to drop: ZZZZ is not a hexadecimal code point, a
    // minimally-qualified entry is skipped, and the last line has nothing to split at. The space
    // after \x80 matters to C++ as well: a hex escape runs on through the hex digits that follow
    // it, and the E of E1.0 would be one.
    const QByteArray text = "# group: Test\n"
                            "1F600 ; fully-qualified # \xF0\x9F\x98\x80 E1.0 grinning face\n"
                            "ZZZZ ; fully-qualified # ? E1.0 broken\n"
                            "1F603 ; minimally-qualified # x E1.0 skipped\n"
                            "no semicolon here\n";
    const EmojiCatalog catalog = EmojiCatalog::parse(text);
    EXPECT_EQ(catalog.size(), 1);
    EXPECT_TRUE(EmojiCatalog::parse("").groups().isEmpty());
    EXPECT_FALSE(EmojiCatalog::load(u"/nonexistent/emoji-test.txt"_s).has_value());
}

struct HexCase {
    const char *name;
    std::optional<QString> text;
    std::optional<quint32> argb;
};

class AttributeHex : public ::testing::TestWithParam<HexCase> {};

TEST_P(AttributeHex, ReadsTolerantly)
{
    const std::optional<QColor> color = colorFromAttributeHex(GetParam().text);
    ASSERT_EQ(color.has_value(), GetParam().argb.has_value());
    if (color) {
        EXPECT_EQ(color->rgba(), *GetParam().argb);
    }
}

// Three digits are doubled and made opaque, so #abc becomes FFAABBCC; eight digits carry alpha
// first, so #801D2AA6 is about half transparent. The newline case guards the end of the match,
// because a plain $ in a regular expression also matches just before a final newline.
INSTANTIATE_TEST_SUITE_P(Colors, AttributeHex,
                         ::testing::Values(HexCase{"three_digits", u"#abc"_s, 0xFFAABBCC},
                                           HexCase{"six_digits", u"#1D2AA6"_s, 0xFF1D2AA6},
                                           HexCase{"eight_keep_alpha", u"##801D2AA6"_s, 0x801D2AA6},
                                           HexCase{"word", u"blue"_s, std::nullopt},
                                           HexCase{"five_digits", u"#12345"_s, std::nullopt},
                                           HexCase{"trailing_newline", u"#abc\n"_s, std::nullopt},
                                           HexCase{"absent", std::nullopt, std::nullopt}),
                         test::CaseName{});

TEST(AttributeHexWrite, AlphaFirstUpperCase)
{
    // An opaque colour is still written with all eight digits. The last check fixes the order:
    // with alpha at the end, 0x80FF0000 would come out as #FF000080.
    EXPECT_EQ(colorToAttributeHex(AppColors::fromArgb(0xFF1D2AA6)), u"#FF1D2AA6"_s);
    EXPECT_EQ(colorToAttributeHex(AppColors::white()), u"#FFFFFFFF"_s);
    EXPECT_EQ(colorToAttributeHex(AppColors::fromArgb(0x80FF0000)), u"#80FF0000"_s);
}

struct DialogCase {
    const char *name;
    std::optional<QPoint> anchor;
    QPoint expected;
};

class EmojiDialogPlacement : public ::testing::TestWithParam<DialogCase> {};

TEST_P(EmojiDialogPlacement, StaysInsideTheWindow)
{
    EXPECT_EQ(CommonEmojiPicker::dialogTopLeft(GetParam().anchor, QSize(1280, 800)),
              GetParam().expected);
}

// The numbers fit a 420 by 500 panel and an 8 pixel gap. Centred, x is (1280 - 420) / 2 = 430 and
// y is (800 - 500) / 2 = 150. Above the anchor (600, 700), x is 600 - 210 = 390 and y is 700 - 8 -
// 500 = 192. An anchor at y 100 leaves no room above, so the panel starts at 100 + 8 = 108. At the
// sides x stops at 8 and at 1280 - 420 - 8 = 852.
INSTANTIATE_TEST_SUITE_P(Dialog, EmojiDialogPlacement,
                         ::testing::Values(DialogCase{"centred", std::nullopt, {430, 150}},
                                           DialogCase{"above", QPoint(600, 700), {390, 192}},
                                           DialogCase{
                                               "below_near_top", QPoint(600, 100), {390, 108}},
                                           DialogCase{"right_edge", QPoint(1270, 700), {852, 192}},
                                           DialogCase{"left_edge", QPoint(20, 700), {8, 192}}),
                         test::CaseName{});

class EmojiPickerTest : public test::UiKitTest {
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        container = std::make_unique<ProviderContainer>();
    }
    void TearDown() override
    {
        // The window goes first, because dialogs and pages inside it were given a reference to the
        // container. The base class comes last, mirroring SetUp().
        window.reset();
        container.reset();
        UiKitTest::TearDown();
    }
    std::unique_ptr<ProviderContainer> container;
};

TEST_F(EmojiPickerTest, PicksByMouseAndKeyboardRemembersRecentsAndOffersTones)
{
    QStringList picked;
    CommonEmojiPicker picker(*container, {[&](const QString &e) { picked.append(e); }, 350, 8, 28});
    picker.resize(420, 350);
    picker.show();
    // The file is parsed on a worker: wait for that, not for time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker.isLoaded(); }, 5000));
    // Category 0 holds the recent picks, so it is empty in a fresh container. The groups from the
    // file start at 1.
    EXPECT_EQ(picker.currentCategory(), 0);
    EXPECT_TRUE(picker.showsNoRecents());
    picker.selectCategory(1);
    flush();
    ASSERT_FALSE(picker.shownEmojis().isEmpty());
    QTest::mouseClick(picker.grid(), Qt::LeftButton, {}, picker.cellRect(1).center());
    EXPECT_EQ(picked, (QStringList{picker.shownEmojis().at(1)}));
    picker.grid()->setFocus();
    // The click left the keyboard cursor on cell 1, so two steps right and Return pick cell 3.
    QTest::keyClick(picker.grid(), Qt::Key_Right);
    QTest::keyClick(picker.grid(), Qt::Key_Right);
    QTest::keyClick(picker.grid(), Qt::Key_Return);
    EXPECT_EQ(picked.last(), picker.shownEmojis().at(3)) << "two steps right of the clicked cell";

    picker.selectCategory(0);
    flush();
    EXPECT_FALSE(picker.showsNoRecents());
    EXPECT_EQ(picker.shownEmojis(), (QStringList{picked.at(1), picked.at(0)}));

    // Search, then the tone strip of the hit by right click.
    QLineEdit *edit = picker.searchField()->field()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, u"thumbs up"_s);
    flush();
    ASSERT_EQ(picker.shownEmojis(), (QStringList{kThumbsUp}));
    QTest::mouseClick(picker.grid(), Qt::RightButton, {}, picker.cellRect(0).center());
    // Six choices: the base form and its five tones, with the darkest on the last button.
    ASSERT_EQ(picker.offeredTones().size(), 6);
    const auto tones = picker.findChildren<QAbstractButton *>(u"emojiTone"_s);
    ASSERT_EQ(tones.size(), 6);
    QTest::mouseClick(tones.last(), Qt::LeftButton);
    EXPECT_EQ(picked.last(), kThumbsUpDark);
    EXPECT_TRUE(picker.offeredTones().isEmpty());
}

TEST_F(EmojiPickerTest, MissingDataFileShowsNoEmojisButRecentsStillWork)
{
    ProviderContainer missing(
        {emojiDataPathProvider.overrideWithValue(u"/nonexistent/emoji-test.txt"_s)});
    CommonEmojiPicker picker(missing, {{}, 350, 8, 28});
    picker.show();
    flush();
    EXPECT_FALSE(picker.isLoaded());
    EXPECT_EQ(picker.categoryCount(), 1);
    EXPECT_EQ(withRecentEmoji({u"a"_s, u"b"_s}, u"b"_s), (QStringList{u"b"_s, u"a"_s}));
    QStringList full;
    for (int i = 0; i < kMaxRecentEmojis; ++i)
        full.append(QString::number(i));
    // The list already holds the maximum of distinct entries, so adding x has to push one out to
    // keep the size.
    EXPECT_EQ(withRecentEmoji(full, u"x"_s).size(), kMaxRecentEmojis);
}

TEST_F(EmojiPickerTest, DialogClosesAfterOnePickAndOnBarrierTap)
{
    int picks = 0;
    CommonEmojiPicker::showAsDialog(
        *container, window.get(), [&](const QString &) { ++picks; }, QPoint(600, 100));
    flush();
    OverlayHost *overlay = &window->overlay();
    ASSERT_EQ(overlay->items(OverlayLayer::Modal).size(), 1);
    auto *panel = overlay->items(OverlayLayer::Modal).first()->findChild<CommonEmojiPicker *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->pos(), QPoint(390, 108));
    // Both picks run before flush(), so the panel must still exist after the first one: a pick may
    // start the closing but must not destroy the panel on the spot.
    panel->pick(u"x"_s);
    panel->pick(u"y"_s); // a second pick after closing must not reach the caller twice
    flush();
    EXPECT_EQ(picks, 1);
    EXPECT_TRUE(overlay->items(OverlayLayer::Modal).isEmpty());

    CommonEmojiPicker::showAsDialog(*container, window.get(), [&](const QString &) { ++picks; });
    flush();
    QWidget *barrier = overlay->items(OverlayLayer::Modal).first();
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
    flush();
    EXPECT_TRUE(overlay->items(OverlayLayer::Modal).isEmpty());
    EXPECT_EQ(picks, 1);
}

TEST_F(EmojiPickerTest, ColorSwatchesTickTheSelectedAndIgnoreTapsWhenDisabled)
{
    QList<QColor> tapped;
    CommonColorPicker::Options options;
    options.selected = AppColors::fromArgb(0xFF4CAF50);
    options.onSelected = [&](const QColor &c) { tapped.append(c); };
    CommonColorPicker picker(options);
    picker.resize(400, 80);
    picker.show();
    EXPECT_EQ(picker.tickedIndex(), 4);
    QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.swatchRect(1).center());
    ASSERT_EQ(tapped.size(), 1);
    EXPECT_EQ(tapped.first().rgba(), 0xFFE53935u);

    // The same callback is passed again with just the enabled flag changed, so a tap that got
    // through would grow the tapped list to two.
    options.enabled = false;
    CommonColorPicker disabled(options);
    disabled.resize(400, 80);
    disabled.show();
    QTest::mouseClick(&disabled, Qt::LeftButton, {}, disabled.swatchRect(1).center());
    EXPECT_EQ(tapped.size(), 1);
    EXPECT_EQ(disabled.tickedIndex(), 4) << "a disabled picker still shows its tick";
}

/// The colour attributes of a pretend editor selection.
class FakeSelection final : public ColorAttributeTarget {
public:
    std::optional<QString> selectionAttribute(const QString &name) const override
    {
        return attributes.contains(name) ? std::optional(attributes.value(name)) : std::nullopt;
    }
    // Records the request and leaves attributes as they are, so a test sees exactly what was asked
    // for. A value of nullopt asks for the attribute to be removed.
    void applyInlineAttribute(const QString &name, std::optional<QString> value) override
    {
        applied.append({name, value});
    }
    QHash<QString, QString> attributes;
    QList<std::pair<QString, std::optional<QString>>> applied;
};

// In expected, nullopt means that the attribute is cleared. The separate applies flag is what
// tells clearing apart from making no call at all.
struct ColorViewCase {
    const char *name;
    const char *button;
    std::optional<QString> expected;
    bool applies;
};

// The parameter comes from WithParamInterface, because TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class QuillColorView
    : public EmojiPickerTest
    , public ::testing::WithParamInterface<ColorViewCase> {};

TEST_P(QuillColorView, AppliesOkAndClearButNotTheCross)
{
    FakeSelection selection;
    selection.attributes.insert(u"color"_s, u"#abc"_s);
    test::watch(window->push(new QWidget));
    // With false as the last argument the view reads and writes the "color" attribute, the one set
    // above.
    auto task = showQuillColorPicker(window.get(), selection, false);
    flush();
    auto *view = window->findChild<QuillColorPickerView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->selected().rgba(), 0xFFAABBCCu) << "three digits read doubled, opaque";
    auto *button = view->findChild<QAbstractButton *>(QString::fromLatin1(GetParam().button));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    flush();
    flush();
    if (!GetParam().applies) {
        EXPECT_TRUE(selection.applied.isEmpty());
        return;
    }
    ASSERT_EQ(selection.applied.size(), 1);
    EXPECT_EQ(selection.applied.first().first, u"color"_s);
    EXPECT_EQ(selection.applied.first().second, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Colors, QuillColorView,
    ::testing::Values(ColorViewCase{"ok_stores_argb", "quillColorOk", u"#FFAABBCC"_s, true},
                      ColorViewCase{"clear_removes", "quillColorClear", std::nullopt, true},
                      ColorViewCase{"cross_keeps", "quillColorClose", std::nullopt, false}),
    test::CaseName{});

// The editor (and its selection) goes while the view is open: the result has
// nobody to go to and must not reach the destroyed selection.
TEST_F(EmojiPickerTest, ColorViewOutlivingItsSelectionDropsTheResult)
{
    auto selection = std::make_unique<FakeSelection>();
    test::watch(window->push(new QWidget));
    auto task = showQuillColorPicker(window.get(), *selection, false);
    flush();
    auto *view = window->findChild<QuillColorPickerView *>();
    ASSERT_NE(view, nullptr);
    selection.reset();
    auto *ok = view->findChild<QAbstractButton *>(u"quillColorOk"_s);
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    flush();
    flush();
    // The task must finish even though its result is dropped, or code waiting on it would never go
    // on.
    EXPECT_TRUE(task.isReady());
}

TEST_F(EmojiPickerTest, Renders)
{
    {
        // Gets the emoji file loaded through the fixture's container before any rendering. The
        // render callback builds its pickers and selects category 1 without waiting, so it relies
        // on the data being there already.
        CommonEmojiPicker warm(*container, {{}, 350, 8, 28});
        ASSERT_TRUE(QTest::qWaitFor([&] { return warm.isLoaded(); }, 5000));
    }
    test::renderInThemesAndLanguages(u"kit_data_emoji"_s, QSize(460, 480), [this](QWidget *page) {
        auto *box = new QWidget(page);
        auto *column = new QVBoxLayout(box);
        auto *picker = new CommonEmojiPicker(*container, {{}, 380, 8, 28}, box);
        picker->selectCategory(1);
        column->addWidget(picker);
        CommonColorPicker::Options colors;
        colors.selected = AppColors::fromArgb(0xFF2437E0);
        column->addWidget(new CommonColorPicker(colors, box));
        return box;
    });
    test::renderInThemesAndLanguages(u"kit_data_color_view"_s, QSize(380, 620), [](QWidget *page) {
        return new QuillColorPickerView(AppColors::fromArgb(0xFF188038), false, {}, page);
    });
}

} // namespace
} // namespace tavrin
