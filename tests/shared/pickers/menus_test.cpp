/*
 * Opens real dropdowns and popup menus in a test window and checks where they appear, how they
 * close and what choice they report. The fixtures put a control on a pushed page, and the tests
 * then act by click, key or direct call and use flush() to let layout and deferred work finish.
 * The select dropdown is built on the anchored one, and the role dropdown on the select dropdown,
 * so the later tests reach the open menu through select() and dropdown(). Menu parts are looked up
 * by object name, which makes those names part of what is tested.
 */
#include "core/state/provider_container.h"
#include "core/types/failure.h"
#include "picker_test_support.h"
#include "shared/menus/anchored_dropdown.h"
#include "shared/menus/common_popup_menu_button.h"
#include "shared/menus/common_select_dropdown.h"
#include "shared/menus/system_role_dropdown.h"
#include "shared/menus/upward_anchored_dropdown.h"
#include "shared/overlay/overlay_host.h"
#include "shared/theme/app_colors.h"
#include "support/case_name.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::click;

// A page in the window with a trigger placed at a chosen height.
class AnchoredDropdownTest : public test::UiKitTest {
protected:
    // Pushes a page with a dropdown whose top is at `y`, and returns it closed. The trigger and
    // menu builders in `o` are overwritten here; the other options pass through as given.
    AnchoredDropdown *place(AnchoredDropdown::Options o, int y, int menuHeight = 200)
    {
        o.trigger = [](AnchoredDropdown &d) -> QWidget * {
            auto *t = new QWidget;
            t->setObjectName(u"trigger"_s);
            t->setFixedSize(240, 40);
            QObject::connect(&d, &AnchoredDropdown::openChanged, t, [] {});
            return t;
        };
        o.menu = [menuHeight](std::function<void()> close) -> QWidget * {
            auto *m = new QWidget;
            m->setObjectName(u"menuBody"_s);
            // Only the height is fixed. The width is left to the dropdown, which is what the width
            // tests measure.
            m->setFixedHeight(menuHeight);
            (void)close;
            return m;
        };
        auto *page = new QWidget;
        auto *dropdown = new AnchoredDropdown(std::move(o), page);
        dropdown->setGeometry(100, y, 240, 40);
        test::watch(window->push(page));
        flush();
        return dropdown;
    }
    QRect menuRect(AnchoredDropdown *d) const { return d->menu()->geometry(); }
    QRect triggerRect(AnchoredDropdown *d) const
    {
        // Mapped to window coordinates, so that it can be compared with the menu, which does not
        // live on the trigger's page.
        return {d->trigger()->mapTo(window.get(), QPoint()), d->trigger()->size()};
    }
};

TEST_F(AnchoredDropdownTest, WithoutAutoFlipOpensBelowEvenAtTheBottom)
{
    AnchoredDropdown *d = place({}, 740);
    d->open();
    flush();
    ASSERT_TRUE(d->isOpen());
    EXPECT_EQ(d->placement(), AnchoredMenuPlacement::visibleBelow());
    // QRect::bottom() is the last row inside the trigger, so + 1 gives its true lower edge; 4 is
    // the gap when no offset is set.
    EXPECT_EQ(menuRect(d).top(), triggerRect(d).bottom() + 1 + 4);
    EXPECT_EQ(menuRect(d).left(), triggerRect(d).left());
}

TEST_F(AnchoredDropdownTest, AutoFlipMeasuresOnceThenOpensAbove)
{
    AnchoredDropdown::Options o;
    o.autoFlip = true;
    AnchoredDropdown *d = place(std::move(o), 700);
    // No flush() before the next checks: they look at the state between opening and measuring.
    d->open();
    // Until the next frame the menu is laid out invisibly below.
    EXPECT_EQ(d->placement(), AnchoredMenuPlacement::hiddenBelow());
    // The graphics effect is what hides the menu while it is measured; it must be gone once the
    // side is chosen, or the menu would stay unseen.
    EXPECT_NE(d->menu()->graphicsEffect(), nullptr);
    flush();
    EXPECT_EQ(d->placement(), AnchoredMenuPlacement::visibleAbove(200));
    EXPECT_EQ(d->menu()->graphicsEffect(), nullptr);
    // The mirror image of opening below: the menu's lower edge is 4 above the trigger's top.
    EXPECT_EQ(menuRect(d).bottom() + 1, triggerRect(d).top() - 4);
}

TEST_F(AnchoredDropdownTest, CloseBeforeTheMeasurementLeavesItClosed)
{
    AnchoredDropdown::Options o;
    o.autoFlip = true;
    AnchoredDropdown *d = place(std::move(o), 700);
    d->open();
    // Closes while the measurement is still pending. The flush() then gives it a chance to run,
    // and it must not bring the menu back.
    d->close();
    flush();
    EXPECT_FALSE(d->isOpen());
    EXPECT_EQ(d->menu(), nullptr);
}

TEST_F(AnchoredDropdownTest, MatchTriggerWidthIsTakenAtOpening)
{
    AnchoredDropdown *d = place({}, 100);
    d->open();
    flush();
    EXPECT_EQ(menuRect(d).width(), 240);
    // The trigger has a fixed width of 240, so it must be changed along with the dropdown around
    // it.
    d->trigger()->setFixedWidth(300);
    d->resize(300, 40);
    flush();
    EXPECT_EQ(menuRect(d).width(), 240);
    // Only a new opening takes the width again: the open menu kept 240, the next one gets 300.
    d->close();
    d->open();
    flush();
    EXPECT_EQ(menuRect(d).width(), 300);
}

TEST_F(AnchoredDropdownTest, FixedWidthAndOffsetApply)
{
    AnchoredDropdown::Options o;
    o.width = AnchoredDropdownWidth::fixedWidth(208);
    o.offset = QPoint(0, 6);
    AnchoredDropdown *d = place(std::move(o), 100);
    d->open();
    flush();
    EXPECT_EQ(menuRect(d).width(), 208);
    // The given offset replaces the default gap of 4; it is not added to it.
    EXPECT_EQ(menuRect(d).top(), triggerRect(d).bottom() + 1 + 6);
}

TEST_F(AnchoredDropdownTest, PressOnTheOpenTriggerClosesItOnce)
{
    AnchoredDropdown *d = place({}, 100);
    int opened = 0;
    int closed = 0;
    QObject::connect(d, &AnchoredDropdown::openChanged, d,
                     [&](bool open) { open ? ++opened : ++closed; });
    d->open();
    flush();
    // The press is both outside the menu and on the trigger. If both were acted on, the menu would
    // close and open again, which the two counters would show.
    test::pressAt(window.get(), triggerRect(d).center());
    EXPECT_FALSE(d->isOpen());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    // A press elsewhere on an open menu's page closes it too.
    d->open();
    flush();
    test::pressAt(window.get(), QPoint(900, 50));
    EXPECT_FALSE(d->isOpen());
}

TEST_F(AnchoredDropdownTest, MenuFollowsItsTriggerWhileThePageScrolls)
{
    auto *page = new QScrollArea;
    auto *content = new QWidget;
    // Much taller than the viewport, so that the scroll bar can really move by 150.
    content->setFixedSize(600, 3000);
    AnchoredDropdown::Options o;
    o.trigger = [](AnchoredDropdown &) -> QWidget * {
        auto *t = new QWidget;
        t->setFixedSize(200, 40);
        return t;
    };
    o.menu = [](std::function<void()>) -> QWidget * {
        auto *m = new QWidget;
        m->setFixedHeight(100);
        return m;
    };
    // A child of the scrolled content, so scrolling moves the trigger without changing the
    // dropdown's own geometry.
    auto *d = new AnchoredDropdown(std::move(o), content);
    d->setGeometry(20, 400, 200, 40);
    page->setWidget(content);
    test::watch(window->push(page));
    flush();
    d->open();
    flush();
    const int before = d->menu()->geometry().top();
    page->verticalScrollBar()->setValue(150);
    flush();
    EXPECT_EQ(d->menu()->geometry().top(), before - 150);
    // Besides moving by the scrolled distance, the menu must keep its gap of 4 to the trigger.
    EXPECT_EQ(d->menu()->geometry().top(), triggerRect(d).bottom() + 1 + 4);
    // Scrolled out of sight the trigger hides; so does the menu with it.
    d->hide();
    flush();
    EXPECT_FALSE(d->menu()->isVisible());
}

TEST_F(AnchoredDropdownTest, UpwardMenuSitsAboveRightAligned)
{
    auto *page = new QWidget;
    auto *d = new UpwardAnchoredDropdown(
        [](AnchoredDropdown &) -> QWidget * {
            auto *t = new QWidget;
            t->setFixedSize(100, 40);
            return t;
        },
        [](std::function<void()>) -> QWidget * {
            auto *m = new QWidget;
            // The menu sets its own size here. It is 220 wide against a trigger of 100, so with
            // the right edges aligned it sticks out 120 to the left.
            m->setFixedSize(220, 150);
            return m;
        },
        page);
    d->setGeometry(600, 600, 100, 40);
    test::watch(window->push(page));
    flush();
    d->open();
    flush();
    ASSERT_TRUE(d->isOpen());
    // Remembered to show that this menu stays where it opened, unlike the plain dropdown, which
    // follows its trigger.
    const QRect menu = d->menu()->geometry();
    EXPECT_EQ(menu.right(), triggerRect(d).right());
    EXPECT_EQ(menu.bottom() + 1, triggerRect(d).top() - 4);
    // Moving the trigger afterwards does not move the menu.
    d->move(300, 600);
    flush();
    EXPECT_EQ(d->menu()->geometry(), menu);
}

// --- Select dropdown -------------------------------------------------------

QList<CommonSelectOption> fruit()
{
    // Value, label and an empty leading view. The labels are picked so that a search such as "an"
    // or "pie" matches just one of them.
    return {{u"a"_s, u"Apple"_s, {}}, {u"b"_s, u"Banana"_s, {}}, {u"c"_s, u"Cherry pie"_s, {}}};
}

class SelectDropdownTest : public test::UiKitTest {
protected:
    // Shows a select dropdown on its own page. The stretch below takes the spare height, so the
    // control stays at the top.
    CommonSelectDropdown *make(CommonSelectDropdown::Options o)
    {
        // Records choices unless the test brought its own handler.
        if (!o.onChanged)
            o.onChanged = [this](const CommonSelectOption &opt) { chosen.append(opt.value); };
        auto *page = new QWidget;
        auto *col = new QVBoxLayout(page);
        auto *select = new CommonSelectDropdown(std::move(o), page);
        col->addWidget(select);
        col->addStretch(1);
        test::watch(window->push(page));
        flush();
        return select;
    }
    QWidget *trigger(CommonSelectDropdown *s) const { return s->dropdown()->trigger(); }
    // Looks the rows up again on each call, since filtering and new options change them. A closed
    // menu has no rows and gives an empty list.
    QList<QWidget *> rows(CommonSelectDropdown *s) const
    {
        QWidget *menu = s->dropdown()->menu();
        return menu ? menu->findChildren<QWidget *>(u"selectOption"_s) : QList<QWidget *>{};
    }
    // The values of the chosen options, not their labels.
    QStringList chosen;
};

TEST_F(SelectDropdownTest, ClickOpensTheMenuAndAChoiceClosesItFirst)
{
    // Declared before the handler, which captures it by reference; it is set by make() long before
    // a choice can call the handler.
    CommonSelectDropdown *s = nullptr;
    // Starts as true, so the check below also fails if the handler never runs.
    bool openWhenReported = true;
    CommonSelectDropdown::Options o;
    o.hint = u"Select Option"_s;
    o.options = fruit();
    o.selectedLabel = u"Banana"_s;
    o.onChanged = [&](const CommonSelectOption &opt) {
        // Read inside the handler, because only there can the order be seen: the menu must already
        // be closed when the choice is reported.
        openWhenReported = s->dropdown()->isOpen();
        chosen.append(opt.value);
    };
    s = make(std::move(o));
    click(trigger(s));
    ASSERT_TRUE(s->dropdown()->isOpen());
    EXPECT_EQ(s->dropdown()->menu()->width(), trigger(s)->width());
    const QList<QWidget *> r = rows(s);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(s->dropdown()->menu()->findChildren<QWidget *>(u"menuDivider"_s).size(), 2);
    click(r[2]);
    EXPECT_EQ(chosen, QStringList{u"c"_s});
    EXPECT_FALSE(openWhenReported);
    // The shown choice is the caller's to change.
    EXPECT_EQ(s->options().selectedLabel, u"Banana"_s);
}

TEST_F(SelectDropdownTest, KeyboardOpensMovesAndChooses)
{
    CommonSelectDropdown::Options o;
    o.options = fruit();
    CommonSelectDropdown *s = make(std::move(o));
    trigger(s)->setFocus();
    QTest::keyClick(trigger(s), Qt::Key_Down);
    flush();
    ASSERT_TRUE(s->dropdown()->isOpen());
    // Keys are sent to this inner widget, not to the menu container around it.
    QWidget *menu = s->dropdown()->menu()->findChild<QWidget *>(u"selectMenu"_s);
    ASSERT_NE(menu, nullptr);
    // With nothing selected, the first Down goes to Apple and the second to Banana, so Return
    // chooses "b".
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    flush();
    EXPECT_EQ(chosen, QStringList{u"b"_s});
    EXPECT_FALSE(s->dropdown()->isOpen());
    // Escape closes without a choice.
    QTest::keyClick(trigger(s), Qt::Key_Space);
    flush();
    ASSERT_TRUE(s->dropdown()->isOpen());
    // Escape must leave `chosen` with the single entry from the first opening.
    QTest::keyClick(s->dropdown()->menu()->findChild<QWidget *>(u"selectMenu"_s), Qt::Key_Escape);
    flush();
    EXPECT_FALSE(s->dropdown()->isOpen());
    EXPECT_EQ(chosen.size(), 1);
}

TEST_F(SelectDropdownTest, SearchFiltersLabelsAndEachOpeningStartsEmpty)
{
    CommonSelectDropdown::Options o;
    o.options = fruit();
    o.searchHint = u"Search"_s;
    CommonSelectDropdown *s = make(std::move(o));
    click(trigger(s));
    auto *search = s->dropdown()->menu()->findChild<QWidget *>(u"selectSearch"_s);
    ASSERT_NE(search, nullptr);
    auto *edit = search->findChild<QLineEdit *>();
    // Spaces around the query and its case are ignored, so this searches for "pie" and leaves only
    // Cherry pie.
    QTest::keyClicks(edit, u"  PIE "_s);
    flush();
    ASSERT_EQ(rows(s).size(), 1);
    EXPECT_EQ(rows(s)[0]->accessibleName(), u"Cherry pie"_s);
    // The keys go to the search field and still drive the list: Down moves to the only row and
    // Return chooses it.
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Return);
    flush();
    EXPECT_EQ(chosen, QStringList{u"c"_s});
    click(trigger(s));
    // All three rows are back, so the query did not survive the closing.
    EXPECT_EQ(rows(s).size(), 3);
}

TEST_F(SelectDropdownTest, LoadingAndEmptyStates)
{
    CommonSelectDropdown::Options o;
    o.loading = true;
    CommonSelectDropdown *s = make(std::move(o));
    click(trigger(s));
    QWidget *menu = s->dropdown()->menu();
    EXPECT_NE(menu->findChild<QWidget *>(u"selectLoading"_s), nullptr);
    // Options arrive while the menu is open.
    s->setOptions(fruit());
    // The open menu has to swap its spinner for rows without being closed and opened again.
    s->setLoading(false);
    flush();
    EXPECT_EQ(rows(s).size(), 3);
    s->setOptions({});
    flush();
    // The menu is asked for again instead of using the earlier pointer, so the check holds even if
    // its content was rebuilt.
    auto *empty = s->dropdown()->menu()->findChild<QLabel *>(u"selectEmpty"_s);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), u"No data available"_s);
}

TEST_F(SelectDropdownTest, LoadingWithANonMatchingQueryShowsTheSpinner)
{
    CommonSelectDropdown::Options o;
    o.options = fruit();
    o.loading = true;
    o.searchHint = u"Search"_s;
    CommonSelectDropdown *s = make(std::move(o));
    click(trigger(s));
    QWidget *menu = s->dropdown()->menu();
    // Options that are already there are shown even while loading is set.
    EXPECT_EQ(rows(s).size(), 3);
    QTest::keyClicks(menu->findChild<QWidget *>(u"selectSearch"_s)->findChild<QLineEdit *>(),
                     u"zzz"_s);
    flush();
    // With no matching row the spinner wins over the empty text, because matching options may
    // still arrive.
    EXPECT_NE(s->dropdown()->menu()->findChild<QWidget *>(u"selectLoading"_s), nullptr);
    EXPECT_EQ(s->dropdown()->menu()->findChild<QWidget *>(u"selectEmpty"_s), nullptr);
}

struct SelectionCase {
    const char *name;
    // No selection counts as an empty label: it matches an option whose label is empty, but not
    // "Admin".
    std::optional<QString> selected;
    QString label;
    bool expected;
};

class SelectDropdownSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectDropdownSelection, ComparesLabelsExactly)
{
    const SelectionCase &c = GetParam();
    EXPECT_EQ(CommonSelectDropdown::isSelected({u"v"_s, c.label, {}}, c.selected), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, SelectDropdownSelection,
    ::testing::Values(SelectionCase{"same", u"Admin"_s, u"Admin"_s, true},
                      SelectionCase{"case_counts", u"admin"_s, u"Admin"_s, false},
                      SelectionCase{"spaces_count", u"Admin "_s, u"Admin"_s, false},
                      SelectionCase{"none_is_empty", std::nullopt, QString(), true},
                      SelectionCase{"none_vs_label", std::nullopt, u"Admin"_s, false}),
    test::CaseName{});

TEST(SelectDropdownRules, SearchTrimsAndIgnoresCaseButOnlyLabels)
{
    const QList<CommonSelectOption> all = fruit();
    EXPECT_EQ(CommonSelectDropdown::visibleOptions(all, QString()).size(), 3);
    // Trimmed and compared without case, this finds only Banana. Spaces inside a query do count:
    // "y p" matches across the gap in Cherry pie.
    EXPECT_EQ(CommonSelectDropdown::visibleOptions(all, u"  aN "_s).size(), 1);
    EXPECT_EQ(CommonSelectDropdown::visibleOptions(all, u"y p"_s).size(), 1);
    EXPECT_TRUE(CommonSelectDropdown::visibleOptions(all, u"b"_s).front().label == u"Banana"_s);
    // Values are not searched.
    EXPECT_TRUE(
        CommonSelectDropdown::visibleOptions({{u"zzz"_s, u"Apple"_s, {}}}, u"zzz"_s).isEmpty());
    // Two options with the same label: the first one's leading view is shown.
    const QList<CommonSelectOption> twins{{u"1"_s, u"Same"_s, {}}, {u"2"_s, u"Same"_s, {}}};
    EXPECT_EQ(CommonSelectDropdown::selectedOption(twins, u"Same"_s)->value, u"1"_s);
    // An empty label selects nothing when no option has an empty label.
    EXPECT_FALSE(CommonSelectDropdown::selectedOption(twins, u""_s).has_value());
}

TEST_F(SelectDropdownTest, BlankSelectedLabelShowsTheHint)
{
    CommonSelectDropdown::Options o;
    o.hint = u"Role"_s;
    o.options = fruit();
    o.selectedLabel = u"   "_s;
    CommonSelectDropdown *s = make(std::move(o));
    // A label of spaces only counts as no choice, so the trigger is announced by its hint.
    EXPECT_EQ(trigger(s)->accessibleName(), u"Role"_s);
    s->setSelectedLabel(u"Apple"_s);
    EXPECT_EQ(trigger(s)->accessibleName(), u"Apple"_s);
}

// --- Popup menu ------------------------------------------------------------

class PopupMenuTest : public test::UiKitTest {};

TEST_F(PopupMenuTest, RowsWithHairlinesReportTheValue)
{
    QVariant picked;
    CommonPopupMenuButton::Options o;
    // The last field is an optional colour: without it a row takes the scheme's onSurface, while
    // delete brings its own red.
    o.entries = {
        {u"rename"_s, u"Rename"_s, u"assets/svgs/edit.svg"_s, std::nullopt},
        {u"pin"_s, u"Pin"_s, u"assets/svgs/pin.svg"_s, std::nullopt},
        {u"delete"_s, u"Delete"_s, u"assets/svgs/trash_icon.svg"_s, AppColors::dangerRed()}};
    o.onSelected = [&](const QVariant &v) { picked = v; };
    o.menuRadius = 12;
    auto *page = new QWidget;
    auto *button = new CommonPopupMenuButton(o, page);
    button->move(40, 40);
    test::watch(window->push(page));
    flush();
    click(button);
    // A QMenu holds dividers as actions too, so three entries make five actions but only three
    // item widgets.
    QMenu *menu = button->menu();
    ASSERT_NE(menu, nullptr);
    const QList<CommonPopupMenuItem *> items = menu->findChildren<CommonPopupMenuItem *>();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(menu->actions().size(), 5); // two dividers
    EXPECT_EQ(items[0]->color(), theme().scheme.onSurface);
    EXPECT_EQ(items[2]->color(), AppColors::dangerRed());
    EXPECT_EQ(items[1]->sizeHint().height(), 48);
    click(items[2]);
    EXPECT_EQ(picked, QVariant(u"delete"_s));
}

TEST_F(PopupMenuTest, NoEntriesDrawNothing)
{
    CommonPopupMenuButton button({});
    // A button without entries takes no room in a layout, and opening it by code must not create a
    // menu either.
    EXPECT_EQ(button.sizeHint(), QSize(0, 0));
    button.openMenu();
    EXPECT_EQ(button.menu(), nullptr);
}

// --- Role dropdown ---------------------------------------------------------

class SystemRoleDropdownTest : public test::UiKitTest {};

TEST_F(SystemRoleDropdownTest, OffersRolesAndReportsTheKey)
{
    // Overrides the provider with a ready list, so this test does not go through loading.
    ProviderContainer container({systemRoleListProvider.overrideWithValue(QList<SystemRoleType>{
                                    {u"Manager"_s, u"manager"_s}, {u"Staff"_s, u"staff"_s}})},
                                clock);
    QString key;
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    // The dropdown starts on Staff, so choosing the first row is a real change of selection.
    auto *roles = new SystemRoleDropdown(
        container, {[&](const QString &k) { key = k; }, u"Staff"_s, std::nullopt}, page);
    col->addWidget(roles);
    col->addStretch(1);
    test::watch(window->push(page));
    flush();
    CommonSelectDropdown *select = roles->select();
    EXPECT_EQ(select->options().hint, u"Role"_s);
    click(select->dropdown()->trigger());
    const QList<QWidget *> rows =
        select->dropdown()->menu()->findChildren<QWidget *>(u"selectOption"_s);
    ASSERT_EQ(rows.size(), 2);
    click(rows[0]);
    // The callback gets the key, while the selection and the shown label use the name.
    EXPECT_EQ(key, u"manager"_s);
    EXPECT_EQ(roles->selectedName(), u"Manager"_s);
    // Unlike the plain select dropdown, this one updates the shown label itself after a choice.
    EXPECT_EQ(select->options().selectedLabel, u"Manager"_s);
}

TEST_F(SystemRoleDropdownTest, AFailedListShowsOneErrorToast)
{
    ProviderContainer container(
        {systemRoleListProvider.overrideWith([](Ref) -> QCoro::Task<Result<QList<SystemRoleType>>> {
            // The failure comes back as a normal result, not as an exception, and its message is
            // not what the toast shows.
            co_return Failure{u"Failed to fetch system role list"_s};
        })},
        clock);
    auto *page = new QWidget;
    auto *roles = new SystemRoleDropdown(container, {}, page);
    test::watch(window->push(page));
    flush();
    flush();
    // Stops the test before an empty optional would be dereferenced.
    ASSERT_TRUE(AppToast::liveMessage().has_value());
    // A failure without a typed cause reads as the fallback text.
    EXPECT_EQ(*AppToast::liveMessage(), u"Failed to load"_s);
    click(roles->select()->dropdown()->trigger());
    // After a failed load the dropdown still opens and shows the empty state.
    EXPECT_NE(roles->select()->dropdown()->menu()->findChild<QWidget *>(u"selectEmpty"_s), nullptr);
}

} // namespace
} // namespace tavrin
