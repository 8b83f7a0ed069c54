// The department audience: tree order of a flat list, and the picker over the
// fake service's departments: search, "Select All", no results, and a
// trigger that cannot open while there is nothing to choose.

#include "features/memories/domain/core_memory_departments.h"
#include "features/memories/presentation/core_memory_department_dropdown.h"
#include "shared/controls/common_check_box.h"
#include "shared/overlay/overlay_host.h"

#include "core_memory_editor_fixture.h"
#include "fake_service/wait_until.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// Leaving out the parent makes a top-level department. Fields not set here keep their defaults.
Department department(const QString &id, const QString &name,
                      std::optional<QString> parent = std::nullopt)
{
    Department d;
    d.id = id;
    d.name = name;
    d.parentId = std::move(parent);
    return d;
}

// Keeps the order of the list, so comparing the names also compares the order.
QStringList namesOf(const QList<Department> &departments)
{
    QStringList names;
    for (const Department &d : departments)
        names.append(d.name);
    return names;
}

TEST(CoreMemoryDepartmentOrder, ParentsComeBeforeTheirChildrenAndEveryIdOnce)
{
    // In the first row C and A are top-level and keep their given order; B follows its parent A,
    // and D follows B, which gives C, A, B, D. In the second, X names a parent that is not in the
    // list, so it waits until A and B are done and then brings its child Y. For a repeated id the
    // first entry wins. In the cycle neither P nor Q is top-level, so the walk starts at the first
    // given and must stop after both.
    const struct {
        const char *name;
        QList<Department> given;
        QStringList expected;
    } cases[]{
        {"depth first from the top level",
         {department(u"d"_s, u"D"_s, u"b"_s), department(u"c"_s, u"C"_s),
          department(u"b"_s, u"B"_s, u"a"_s), department(u"a"_s, u"A"_s)},
         {u"C"_s, u"A"_s, u"B"_s, u"D"_s}},
        {"a missing parent comes after the reachable ones",
         {department(u"x"_s, u"X"_s, u"gone"_s), department(u"y"_s, u"Y"_s, u"x"_s),
          department(u"a"_s, u"A"_s), department(u"b"_s, u"B"_s, u"a"_s)},
         {u"A"_s, u"B"_s, u"X"_s, u"Y"_s}},
        {"a repeated id only once",
         {department(u"a"_s, u"First"_s), department(u"a"_s, u"Second"_s)},
         {u"First"_s}},
        {"a parent cycle without a loop",
         {department(u"p"_s, u"P"_s, u"q"_s), department(u"q"_s, u"Q"_s, u"p"_s)},
         {u"P"_s, u"Q"_s}},
    };
    for (const auto &c : cases) {
        // Adds the row's name to a failure message, since all rows share one assertion.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(namesOf(orderDepartmentsDepthFirst(c.given)), c.expected);
    }
}

class CoreMemoryDepartmentPickerTest : public CoreMemoryEditorFixture {
protected:
    /// A picker whose owner keeps the chosen ids, as the editor's state does.
    CoreMemoryDepartmentDropdown &picker(bool search, bool selectAll)
    {
        // Replaces the window of an earlier call, which also ends that call's picker, so a
        // reference from before must not be used again.
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 500);
        new OverlayHost(m_window.get());
        CoreMemoryDepartmentDropdown::Options options;
        options.search = search;
        options.selectAll = selectAll;
        // The picker reports a new choice and gets it back through setSelectedIds. The ids are
        // copied to m_chosen first because the next line moves them away. m_picker is read when
        // the callback runs, so it may be assigned after the options are made.
        options.onChanged = [this](QStringList ids) {
            m_chosen = ids;
            m_picker->setSelectedIds(std::move(ids));
        };
        m_picker =
            new CoreMemoryDepartmentDropdown(*m_container, std::move(options), m_window.get());
        m_picker->setGeometry(10, 10, 300, 40);
        m_window->show();
        return *m_picker;
    }

    // Null both when there is no menu and when the menu has no such child, so a test must open the
    // menu before it clicks on a result.
    template <class W = QWidget>
    W *inMenu(const QString &name) const
    {
        return m_picker->menu() ? m_picker->menu()->findChild<W *>(name) : nullptr;
    }

    // The window takes the picker with it, and this must come before the base teardown because the
    // picker was built on the container.
    void TearDown() override
    {
        m_window.reset();
        CoreMemoryEditorFixture::TearDown();
    }

    std::unique_ptr<QWidget> m_window;
    // Not owned here: the window is its parent and deletes it.
    CoreMemoryDepartmentDropdown *m_picker = nullptr;
    QStringList m_chosen;
};

TEST_F(CoreMemoryDepartmentPickerTest, SearchThenSelectAllTakesOnlyTheShownDepartments)
{
    CoreMemoryDepartmentDropdown &dropdown = picker(true, true);
    // The departments come from the fake service, so the list fills only after events have run.
    ASSERT_TRUE(waitUntil([&] { return dropdown.departments().size() == 4; }));
    // The service lists Finance second, but it is a top-level entry and so comes after everything
    // below Operations.
    EXPECT_EQ(namesOf(dropdown.departments()),
              (QStringList{u"Operations"_s, u"Field Teams"_s, u"Field Finance"_s, u"Finance"_s}));
    QTest::mouseClick(dropdown.trigger(), Qt::LeftButton);
    ASSERT_TRUE(dropdown.isOpen());

    // Chosen in this order, named in tree order.
    QTest::mouseClick(inMenu(u"coreMemoryDepartment_2"_s), Qt::LeftButton);
    // The ids follow the order in which the fixture adds departments: 1 is Operations, 2 Finance
    // and 4 Field Finance.
    QTest::mouseClick(inMenu(u"coreMemoryDepartment_1"_s), Qt::LeftButton);
    EXPECT_EQ(m_chosen, (QStringList{u"2"_s, u"1"_s}));
    EXPECT_EQ(dropdown.chosenNames(), u"Operations, Finance"_s);
    EXPECT_TRUE(dropdown.isOpen()) << "the menu stays open while toggling";

    // Spaces around the text and its case do not count, so this matches as "fin". Field Finance is
    // shown without its parents, which do not match.
    dropdown.setSearchText(u"  FIN "_s);
    EXPECT_EQ(namesOf(dropdown.shownDepartments()),
              (QStringList{u"Field Finance"_s, u"Finance"_s}));
    // Adds only what is shown and not yet chosen: 2 keeps its place, 4 goes to the end, and the
    // hidden 1 stays, giving 2, 1, 4. With all shown ones chosen, the second click takes 2 and 4
    // away again.
    QTest::mouseClick(inMenu(u"coreMemoryDepartmentSelectAll"_s), Qt::LeftButton);
    EXPECT_EQ(m_chosen, (QStringList{u"2"_s, u"1"_s, u"4"_s}));
    EXPECT_TRUE(inMenu<CommonCheckBox>(u"coreMemoryDepartmentSelectAllBox"_s)->isChecked());
    QTest::mouseClick(inMenu(u"coreMemoryDepartmentSelectAll"_s), Qt::LeftButton);
    EXPECT_EQ(m_chosen, QStringList{u"1"_s}) << "exactly the shown ones go; hidden ones stay";

    // With no rows shown, "all are chosen" would be true of an empty list, so the box has to be
    // unchecked explicitly in this state.
    dropdown.setSearchText(u"zz"_s);
    ASSERT_TRUE(inMenu<QLabel>(u"coreMemoryDepartmentNoResults"_s));
    EXPECT_FALSE(inMenu<CommonCheckBox>(u"coreMemoryDepartmentSelectAllBox"_s)->isChecked());

    // The search text outlives the menu.
    dropdown.close();
    dropdown.open();
    EXPECT_EQ(dropdown.searchText(), u"zz"_s);
    EXPECT_TRUE(inMenu<QLabel>(u"coreMemoryDepartmentNoResults"_s));
}

TEST_F(CoreMemoryDepartmentPickerTest, NothingToChooseWhileLoadingOrAfterAFailure)
{
    // Scripted before the picker exists, because creating the picker already starts the load.
    m_service.script("GET", u"/departments"_s,
                     FakeAnswer(FakeResponse::message(403, u"permission_denied"_s)));
    CoreMemoryDepartmentDropdown &dropdown = picker(false, false);
    EXPECT_FALSE(dropdown.trigger()->isEnabled()) << "still loading";
    ASSERT_TRUE(waitUntil([&] { return !m_service.requests("GET", u"/departments"_s).isEmpty(); }));
    QCoreApplication::processEvents();
    // Qt does not pass mouse clicks to a disabled widget, so the menu must stay closed.
    QTest::mouseClick(dropdown.trigger(), Qt::LeftButton);
    EXPECT_FALSE(dropdown.isOpen());
    EXPECT_FALSE(dropdown.trigger()->isEnabled());
    EXPECT_TRUE(dropdown.chosenNames().isEmpty());
}

} // namespace
} // namespace tavrin::test
