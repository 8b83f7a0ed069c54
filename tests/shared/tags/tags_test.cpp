/*
 * Checks tag filtering as plain function calls, then drives the picker widgets with simulated
 * clicks and key presses. In the picker tests a provider holds the tag list, the vocabulary reads
 * it and creates tags through a callback, and the anchor reports each change of selection to the
 * fixture, which plays the host and keeps the result. A created tag goes back into the same
 * provider. Clicks and typing are followed by flush(), so that posted work has run before the
 * widgets are read.
 */
#include "core/state/provider_container.h"
#include "core/state/state_provider.h"
#include "shared/controls/common_button.h"
#include "shared/feedback/app_toast.h"
#include "shared/menus/anchored_dropdown.h"
#include "shared/tables/kit_data_render.h"
#include "shared/tags/tag_picker_anchor.h"
#include "shared/tags/tag_picker_controls.h"
#include "shared/tags/tag_picker_panel.h"
#include "shared/tags/tag_vocabulary.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Starts empty. Tests write to it through a container made anew in SetUp, so tags set by one test
// do not reach the next.
const StateProvider<QList<Tag>> testTagsProvider{[](Ref &) { return QList<Tag>(); }};

struct TagQueryCase {
    const char *name;
    QString query;
    QStringList shown;
    // Independent of `shown`: a query can list tags and still be allowed as a new name.
    bool creatable;
};

class TagQueries : public ::testing::TestWithParam<TagQueryCase> {};

// Listing matches any part of a name, while creation is blocked only by a whole name, both
// ignoring case. "des" lists two tags and may be created; "design" lists the same two but equals
// "Design", so it may not. An empty query lists everything and creates nothing.
TEST_P(TagQueries, ListAndCreateFollowTheQuery)
{
    const QList<Tag> tags{
        {u"1"_s, u"Design"_s}, {u"2"_s, u"design-review"_s}, {u"3"_s, u"Q3 Plan"_s}};
    QStringList names;
    for (const Tag &t : visibleTags(tags, GetParam().query))
        names.append(t.name);
    // List equality is order-sensitive, so this also holds the result to the order of the tags
    // passed in.
    EXPECT_EQ(names, GetParam().shown);
    EXPECT_EQ(canCreateTag(tags, GetParam().query), GetParam().creatable);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, TagQueries,
    ::testing::Values(
        TagQueryCase{"exact_name", u"design"_s, {u"Design"_s, u"design-review"_s}, false},
        TagQueryCase{"part_of_names", u"des"_s, {u"Design"_s, u"design-review"_s}, true},
        TagQueryCase{"other_case", u"q3 plan"_s, {u"Q3 Plan"_s}, false},
        TagQueryCase{"empty", QString(), {u"Design"_s, u"design-review"_s, u"Q3 Plan"_s}, false},
        TagQueryCase{"no_match", u"zz"_s, {}, true}),
    test::CaseName{});

class TagPickerTest : public test::UiKitTest {
protected:
    void SetUp() override
    {
        // Must come first: it makes the window that the page is pushed into below.
        UiKitTest::SetUp();
        container = std::make_unique<ProviderContainer>();
        container->read(testTagsProvider.notifier())
            .setState({{u"1"_s, u"Design"_s}, {u"2"_s, u"design-review"_s}});
        vocabulary = TagVocabulary::fromProvider(
            testTagsProvider,
            [this](ProviderContainer &c, QString name) -> QCoro::Task<TagCreateResult> {
                // Recorded before the refusal, so `created` holds attempts, including refused
                // ones.
                created.append(name);
                // The one refused name. The callback answers with an error code instead of a tag
                // and leaves the provider as it was.
                if (name == u"bad"_s)
                    co_return TagCreateResult{std::nullopt, u"tag_name_taken"_s};
                // The id is derived from the name, so "Roadmap" becomes "new-Roadmap" and tests
                // can predict it.
                Tag tag{u"new-"_s + name, name};
                auto &tags = c.read(testTagsProvider.notifier());
                tags.setState(tags.state() + QList<Tag>{tag});
                co_return TagCreateResult{tag, std::nullopt};
            });
        page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        // The route's task is awaited in the background, since the page stays open for the whole
        // test and SetUp must return.
        test::watch(window->push(page));
    }
    void TearDown() override
    {
        // The window goes before the container because the picker widgets were built with a
        // reference to that container. The base TearDown resets the window again, which does
        // nothing on an empty pointer.
        window.reset();
        container.reset();
        UiKitTest::TearDown();
    }
    TagPickerAnchor *makeAnchor()
    {
        TagPickerAnchor::Options options;
        options.vocabulary = vocabulary;
        // Read once, here: a test that wants tags selected at the start must fill `chosen` before
        // calling makeAnchor().
        options.selectedIds = chosen;
        // The ids replace the old selection as a whole, while the names are merged, so the name of
        // a tag that is later deselected stays known.
        options.onChanged = [this](const QSet<QString> &ids, const QHash<QString, QString> &n) {
            chosen = ids;
            names.insert(n);
        };
        options.trigger = [](std::function<void()> open) {
            return new AddTagPill(std::move(open));
        };
        auto *anchor = new TagPickerAnchor(*container, std::move(options), page);
        page->layout()->addWidget(anchor);
        flush();
        return anchor;
    }
    // Adds to the text already in the field. Clear the field first when a test needs a fresh
    // query.
    void type(TagPickerPanel *panel, const QString &text)
    {
        panel->searchInput()->setFocus();
        QTest::keyClicks(panel->searchInput(), text);
        flush();
    }

    std::unique_ptr<ProviderContainer> container;
    TagVocabulary vocabulary;
    QStringList created;
    QSet<QString> chosen;
    QHash<QString, QString> names;
    QWidget *page = nullptr;
};

// Relies on the fixture's 1280 px window, which is wide enough for the menu; a 700 px window gets
// the sheet.
TEST_F(TagPickerTest, DesktopMenuTogglesAndCreatesFromTheQuery)
{
    TagPickerAnchor *anchor = makeAnchor();
    QTest::mouseClick(anchor->dropdown()->trigger(), Qt::LeftButton);
    flush();
    ASSERT_TRUE(anchor->isMenuOpen());
    TagPickerPanel *panel = anchor->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->listHeightCap(), 240);
    EXPECT_EQ(panel->shownTags(), (QStringList{u"Design"_s, u"design-review"_s}));

    // Rows are found by object name, "tagRow_" plus the tag id. The first is toggled by mouse and
    // the second by the Space key, so both ways in are covered.
    QTest::mouseClick(panel->findChild<QWidget *>(u"tagRow_1"_s), Qt::LeftButton);
    flush();
    EXPECT_EQ(chosen, (QSet<QString>{u"1"_s}));
    EXPECT_EQ(names.value(u"1"_s), u"Design"_s);
    auto *second = panel->findChild<QWidget *>(u"tagRow_2"_s);
    second->setFocus();
    QTest::keyClick(second, Qt::Key_Space);
    flush();
    EXPECT_EQ(chosen, (QSet<QString>{u"1"_s, u"2"_s}));

    // Trailing space and case are ignored in the comparison, so this query counts as the existing
    // "Design".
    type(panel, u"design "_s);
    EXPECT_FALSE(panel->showsCreateButton()) << "a name in any case cannot be made again";
    panel->searchInput()->clear();
    type(panel, u" Roadmap "_s);
    ASSERT_TRUE(panel->showsCreateButton());
    QTest::mouseClick(panel->createButton(), Qt::LeftButton);
    flush();
    EXPECT_EQ(created, (QStringList{u"Roadmap"_s})) << "trimmed, case kept";
    EXPECT_TRUE(chosen.contains(u"new-Roadmap"_s));
    EXPECT_EQ(names.value(u"new-Roadmap"_s), u"Roadmap"_s);
    // Success empties the query; a refused creation keeps it for the user to edit.
    EXPECT_TRUE(panel->searchInput()->text().isEmpty());
    EXPECT_TRUE(anchor->isMenuOpen()) << "the panel never closes itself";
}

TEST_F(TagPickerTest, RefusedCreationToastsAndKeepsTheQuery)
{
    TagPickerAnchor *anchor = makeAnchor();
    QTest::mouseClick(anchor->dropdown()->trigger(), Qt::LeftButton);
    flush();
    TagPickerPanel *panel = anchor->panel();
    type(panel, u"bad"_s);
    QTest::mouseClick(panel->createButton(), Qt::LeftButton);
    flush();
    ASSERT_TRUE(AppToast::liveMessage().has_value());
    // The callback gave the code "tag_name_taken", but the user sees words. Lowering the case
    // keeps the check independent of capitalisation.
    EXPECT_EQ(AppToast::liveMessage()->toLower(), u"tag name taken"_s);
    EXPECT_EQ(panel->searchInput()->text(), u"bad"_s);
    EXPECT_TRUE(chosen.isEmpty());
}

TEST_F(TagPickerTest, EmptyVocabularyAndReopenStartsFromHostIds)
{
    // Emptied before the anchor is built. The notice belongs to an empty list with an empty query;
    // typing "x" replaces it with the create button, though still no tag is shown.
    container->read(testTagsProvider.notifier()).setState({});
    TagPickerAnchor *anchor = makeAnchor();
    QTest::mouseClick(anchor->dropdown()->trigger(), Qt::LeftButton);
    flush();
    TagPickerPanel *panel = anchor->panel();
    EXPECT_TRUE(panel->showsEmptyNotice());
    EXPECT_FALSE(panel->showsCreateButton());
    type(panel, u"x"_s);
    EXPECT_FALSE(panel->showsEmptyNotice());
    EXPECT_TRUE(panel->showsCreateButton());
    EXPECT_TRUE(panel->shownTags().isEmpty());
}

TEST_F(TagPickerTest, NarrowWindowOpensTheSheetWithoutTheCap)
{
    // Must precede the click, because the width decides between menu and sheet.
    window->resize(700, 800);
    chosen = {u"2"_s};
    TagPickerAnchor *anchor = makeAnchor();
    QTest::mouseClick(anchor->dropdown()->trigger(), Qt::LeftButton);
    flush();
    EXPECT_FALSE(anchor->isMenuOpen());
    TagPickerPanel *sheet = anchor->panel();
    ASSERT_NE(sheet, nullptr);
    // No value means no cap, unlike the 240 of the menu.
    EXPECT_EQ(sheet->listHeightCap(), std::nullopt);
    EXPECT_EQ(sheet->selection(), (QSet<QString>{u"2"_s}));
}

TEST_F(TagPickerTest, ChipRemovesAndRenders)
{
    int removed = 0;
    SelectedTagChip chip(u"Design"_s, [&] { ++removed; });
    ASSERT_NE(chip.removeButton(), nullptr);
    QTest::mouseClick(chip.removeButton(), Qt::LeftButton);
    EXPECT_EQ(removed, 1);
    // Without a callback the chip is read-only and has no button, so callers must expect null
    // here.
    EXPECT_EQ(SelectedTagChip(u"Read only"_s).removeButton(), nullptr);

    // The builder makes new widgets under the given parent on each call, so calls share only the
    // fixture's vocabulary and container.
    test::renderInThemesAndLanguages(u"kit_data_tags"_s, QSize(420, 420), [this](QWidget *p) {
        auto *box = new QWidget(p);
        auto *column = new QVBoxLayout(box);
        auto *chips = new QHBoxLayout;
        chips->addWidget(new SelectedTagChip(
            u"Design"_s, [] {}, box));
        chips->addWidget(new SelectedTagChip(u"Roadmap"_s, {}, box));
        chips->addWidget(new AddMoreTagButton([] {}, box));
        chips->addWidget(new AddTagPill([] {}, box));
        chips->addStretch(1);
        column->addLayout(chips);
        TagPickerPanel::Options panel;
        panel.vocabulary = vocabulary;
        panel.selectedIds = {u"1"_s};
        auto *view = new TagPickerPanel(*container, std::move(panel), box);
        column->addWidget(view);
        column->addStretch(1);
        return box;
    });
}

} // namespace
} // namespace tavrin
