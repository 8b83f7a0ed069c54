/*
 * Drives the role list, the role form and the position picker as real widgets against the fake
 * service. A test pushes a page on a root Navigator, acts on it by mouse and keys, and then checks
 * both the widgets and what reached the service. Waiting comes in two kinds: waitUntil lets
 * asynchronous answers arrive, while the fake clock has to be advanced by hand for the picker's
 * debounce and the container's deferred disposal. The render suite walks the same pages in two
 * themes and two languages and saves pictures, and a last test checks the label texts without a
 * window.
 */
#include "role_service_fixture.h"
#include "support/case_name.h"

#include "fake_service/wait_until.h"
#include "features/roles/presentation/position_typeahead.h"
#include "features/roles/presentation/role_and_permission_list_page.h"
#include "features/roles/presentation/role_form_notifier.h"
#include "features/roles/presentation/role_form_page.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_check_box.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_text_field.h"
#include "shared/menus/anchored_dropdown.h"
#include "shared/menus/common_select_dropdown.h"
#include "shared/menus/system_role_dropdown.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/tables/reusable_table.h"
#include "shared/theme/theme_controller.h"
#include "shared/typeahead/common_type_ahead.h"
#include "support/render_output.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::FakeAnswer;
using test::FakeResponse;

// Adds a window to the service fixture and keeps the process-wide state in hand: the kit clock,
// the theme and the toasts outlive a single test, so they are set at the start and reset at the
// end.
class RoleScreens : public test::RoleServiceFixture {
protected:
    // The clock, theme and toasts are set before the window exists, so its widgets are built under
    // them. The base SetUp has to run before a page is shown, since the pages take *m_container.
    void SetUp() override
    {
        setKitClock(&m_clock);
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        AppToast::reset();
        RoleServiceFixture::SetUp();
        m_window = std::make_unique<Navigator>();
        m_window->setAsRoot();
        m_window->resize(1280, 800);
        m_window->show();
    }

    // The window goes before the container that its pages were given. The pump in between lets
    // queued events and disposals run while container and clock are still there, and the kit clock
    // is unset because m_clock dies with this object.
    void TearDown() override
    {
        AppToast::reset();
        m_window.reset();
        pump();
        RoleServiceFixture::TearDown();
        setKitClock(nullptr);
        themeController().setMode(ThemeMode::Light);
    }

    // The container's deferred disposal runs on its (fake) clock.
    void pump()
    {
        // Several rounds are run because an event handled in one can schedule a disposal that
        // posts further events. Advancing by zero runs what is due now and does not bring a
        // pending debounce any closer.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            m_clock.advance(std::chrono::milliseconds(0));
        }
    }

    // push returns a task for the page's result. It is stored instead of awaited, so the test can
    // go on while the page is open.
    void show(QWidget *page)
    {
        m_routes.push_back(m_window->push(page));
        pump();
    }

    // findChildren also returns hidden widgets, so the visibility check narrows the result to what
    // a user could see; isVisible is false too when an ancestor is hidden. Null means that nothing
    // matches, which tests also use to prove that something is gone.
    template <class W = QWidget>
    W *shown(const QString &name) const
    {
        for (W *widget : m_window->findChildren<W *>(name)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    // Polls shown until the widget turns up. The result is null if it has not done so when
    // waitUntil returns, so callers assert on it or hand it to click, which checks it.
    template <class W = QWidget>
    W *waitShown(const QString &name)
    {
        W *found = nullptr;
        test::waitUntil([&] { return (found = shown<W>(name)) != nullptr; });
        return found;
    }

    // ASSERT_NE leaves only this helper, so a missing widget is recorded as a failure and the
    // calling test carries on.
    void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
        pump();
    }

    // Sends keys to the inner line edit instead of setting its text, because QLineEdit emits
    // textEdited for typing but not for setText. Existing text is not cleared first.
    void typeName(const QString &name)
    {
        auto *field = waitShown<CommonTextField>(u"roleNameField"_s);
        ASSERT_NE(field, nullptr);
        field->lineEdit()->setFocus();
        QTest::keyClicks(field->lineEdit(), name);
    }

    // Picks a row by position: the index of name in builtIns() is taken as the index of the row in
    // the menu. The argument is the display name, such as Staff, not the key.
    void chooseSystemType(const QString &name)
    {
        auto *roles = waitShown<SystemRoleDropdown>(u"systemRoleDropdown"_s);
        ASSERT_NE(roles, nullptr);
        click(roles->select()->dropdown()->trigger());
        QWidget *menu = nullptr;
        // The menu is fetched again on each poll, because it may not exist right after the click
        // and its rows may follow later.
        ASSERT_TRUE(test::waitUntil([&] {
            menu = roles->select()->dropdown()->menu();
            return menu && !menu->findChildren<QWidget *>(u"selectOption"_s).isEmpty();
        }));
        // The rows follow the service's list: the seven types in order.
        const QList<QWidget *> rows = menu->findChildren<QWidget *>(u"selectOption"_s);
        const QList<SystemRoleType> &types = SystemRoleType::builtIns();
        // Bounded by both lists, so a menu with too few rows ends in the FAIL below and not in an
        // index out of range.
        for (qsizetype i = 0; i < types.size() && i < rows.size(); ++i) {
            if (types[i].name == name) {
                click(rows[i]);
                return;
            }
        }
        FAIL() << "no system type row " << name.toStdString();
    }

    // False for a box that is not visible as well as for one that is not ticked, so a true result
    // proves more than a false one.
    bool isChecked(const QString &name) const
    {
        auto *box = shown<CommonCheckBox>(name);
        return box && box->isChecked();
    }

    // Counts creations only; saving an edit goes to /role/update/{role}.
    int storeCount() const { return requestCount("POST", u"/role/store"_s); }

    // Gives -1 while no table is visible, which keeps an absent table apart from an empty one. A
    // wait for a row count therefore goes on polling while the form covers the list.
    int listRowCount() const
    {
        auto *table = shown<ReusableTable>(u"roleTable"_s);
        return table ? table->options().rowCount : -1;
    }

    // Built with the fixture object and so before SetUp creates the window, which makes the
    // widgets start out in English.
    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
    std::unique_ptr<Navigator> m_window;
    std::vector<QCoro::Task<std::optional<QVariant>>> m_routes;
};

TEST_F(RoleScreens, CreateARoleFromTheListAndFindItInThePicker)
{
    show(new RoleAndPermissionListPage(*m_container, RoleAndPermissionListPage::Form::desktop));
    // The seeded company has four roles, so 4 tells that the list has loaded, and 5 further down
    // that the new role has arrived.
    ASSERT_TRUE(test::waitUntil([&] { return listRowCount() == 4; }));
    click(waitShown(u"roleCreateButton"_s));
    ASSERT_NE(waitShown(u"roleForm"_s), nullptr);
    EXPECT_FALSE(isChecked(u"roleSelectAll"_s)) << "a new form starts with nothing chosen";

    // The spaces are there to be trimmed: the request checked below must carry plain "Auditor".
    typeName(u"  Auditor "_s);
    chooseSystemType(u"Staff"_s);
    EXPECT_TRUE(isChecked(u"permissionItem_view_task"_s)) << "staff's defaults are preset";
    EXPECT_FALSE(isChecked(u"permissionItem_create_roles"_s));
    // Select-all adds create_roles, which staff's defaults lack. Unticking a single item
    // afterwards must untick select-all too, as it stands for the full set.
    click(shown(u"roleSelectAll"_s));
    EXPECT_TRUE(isChecked(u"permissionItem_create_roles"_s));
    click(shown(u"permissionItem_view_note"_s));
    EXPECT_FALSE(isChecked(u"roleSelectAll"_s));
    click(shown(u"roleFormSubmit"_s));

    ASSERT_TRUE(test::waitUntil([&] { return listRowCount() == 5; }))
        << "the list is shown again with the new role";
    ASSERT_EQ(storeCount(), 1);
    const QJsonObject body = m_service.lastRequest("POST", u"/role/store"_s)->json();
    EXPECT_EQ(body.value(u"name"_s).toString(), u"Auditor"_s);
    EXPECT_EQ(body.value(u"system_type"_s).toString(), u"staff"_s);
    // The owner's defaults serve as the full catalogue, less the one item unticked above.
    // QStringList compares in order, so the same slugs in another order would fail.
    QStringList expected = test::fakeDefaultPermissions(u"owner"_s);
    expected.removeAll(u"view_note"_s);
    QStringList sent;
    for (const QJsonValue &slug : body.value(u"permissions"_s).toArray())
        sent.append(slug.toString());
    EXPECT_EQ(sent, expected) << "all items but one, in catalogue order";
    EXPECT_EQ(AppToast::liveMessage(), std::optional<QString>(u"Role created successfully!"_s));

    // The new role is a position the picker offers.
    QString picked;
    auto *picker = new PositionTypeahead(
        *m_container, PositionTypeahead::Options{
                          [&](const QString &id) { picked = id; }, {}, {}, false, std::nullopt});
    show(picker);
    QLineEdit *edit = picker->typeAhead()->field()->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, u"audi"_s);
    // The search waits for the debounce to pass on the fake clock, so typing alone would bring no
    // items.
    m_clock.advance(CommonTypeAhead::kDebounce);
    ASSERT_TRUE(test::waitUntil([&] { return picker->typeAhead()->items().size() == 1; }));
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Return);
    pump();
    EXPECT_EQ(picker->text(), u"Auditor"_s);
    EXPECT_FALSE(picked.isEmpty());
}

TEST_F(RoleScreens, ABlankNameAndAnEmptySelectionSendNothing)
{
    // Without a role id the form creates a new role; with one, as in the render test, it edits
    // that role.
    show(new RoleFormPage(*m_container, std::nullopt, false));
    ASSERT_NE(waitShown(u"roleForm"_s), nullptr);
    // The first submit fails on the blank name and marks the field. The second has a name but no
    // permission, and answers with a toast instead.
    click(shown(u"roleFormSubmit"_s));
    auto *field = shown<CommonTextField>(u"roleNameField"_s);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasError());
    typeName(u"Empty"_s);
    click(shown(u"roleFormSubmit"_s));
    ASSERT_TRUE(test::waitUntil([] {
        return AppToast::liveMessage() ==
               std::optional<QString>(u"Please select at least one permission"_s);
    }));
    EXPECT_EQ(storeCount(), 0);
}

TEST_F(RoleScreens, ADoubleEnterCreatesOneRole)
{
    show(new RoleFormPage(*m_container, std::nullopt, false));
    ASSERT_NE(waitShown(u"roleForm"_s), nullptr);
    click(shown(u"roleSelectAll"_s));
    typeName(u"Twice"_s);
    QLineEdit *edit = shown<CommonTextField>(u"roleNameField"_s)->lineEdit();
    // There is no pump between the two presses, so the second one comes before the answer to the
    // first save can be handled.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return m_roles->rolesOf(kCompany).size() == 5; }));
    // The fifth role shows that one save went through; the pump then gives a possible second
    // request time to appear before the count.
    pump();
    EXPECT_EQ(storeCount(), 1);
}

TEST_F(RoleScreens, EditSeedsTheFormFromTheRole)
{
    show(new RoleAndPermissionListPage(*m_container, RoleAndPermissionListPage::Form::desktop));
    ASSERT_TRUE(test::waitUntil([&] { return listRowCount() == 4; }));
    // The third seeded role is Staff, as the field's text confirms below. Its id is needed because
    // the edit button's object name ends in it.
    const QString staffId = m_roles->rolesOf(kCompany)[2].value(u"id"_s).toString();
    click(waitShown(u"roleEdit_"_s + staffId));
    ASSERT_NE(waitShown(u"roleForm"_s), nullptr);
    auto *field = waitShown<CommonTextField>(u"roleNameField"_s);
    ASSERT_NE(field, nullptr);
    // The name is polled, since the form may be visible before the role's own values have been
    // filled in.
    ASSERT_TRUE(test::waitUntil([&] { return field->text() == u"Staff"_s; }));
    EXPECT_EQ(shown<SystemRoleDropdown>(u"systemRoleDropdown"_s)->selectedName(), u"Staff"_s);
    for (const QString &slug : test::fakeDefaultPermissions(u"staff"_s))
        EXPECT_TRUE(isChecked(u"permissionItem_"_s + slug)) << slug.toStdString();
    EXPECT_FALSE(isChecked(u"permissionItem_create_roles"_s));

    click(shown(u"permissionItem_create_roles"_s));
    click(shown(u"roleFormSubmit"_s));
    // Looks into the fake store itself, so the wait ends when the service has applied the update
    // and not merely when it was sent.
    ASSERT_TRUE(test::waitUntil([&] {
        return m_roles->role(staffId)
            ->value(u"permissions"_s)
            .toArray()
            .contains(QJsonValue(u"create_roles"_s));
    }));
    EXPECT_EQ(m_service.lastRequest("POST", u"/role/update/{role}"_s)->json().value(u"name"_s),
              QJsonValue(u"Staff"_s));
}

TEST_F(RoleScreens, ALanguageSwitchRelabelsTheOpenFormAndKeepsTheChoices)
{
    show(new RoleFormPage(*m_container, std::nullopt, false));
    ASSERT_NE(waitShown(u"roleForm"_s), nullptr);
    typeName(u"Keeper"_s);
    click(shown(u"permissionItem_view_note"_s));
    m_scope.setLanguageCode(u"my"_s);
    pump();
    // The expected texts come from the same localisation source as the form, so a changed
    // translation does not break the test.
    const AppLocalizations &my = AppLocalizations::forLanguageCode(u"my");
    EXPECT_EQ(shown<QLabel>(u"appBarTitle"_s)->text(), my.rolesCreateTitle());
    QLabel *selectAll = shown<CommonCheckBox>(u"roleSelectAll"_s)->findChild<QLabel *>();
    ASSERT_NE(selectAll, nullptr);
    EXPECT_EQ(selectAll->text(), my.rolesSelectAll());
    EXPECT_EQ(shown<CommonTextField>(u"roleNameField"_s)->text(), u"Keeper"_s);
    EXPECT_TRUE(isChecked(u"permissionItem_view_note"_s));
    m_scope.setLanguageCode(u"en"_s);
}

TEST_F(RoleScreens, AThemeSwitchRetintsTheOpenFormAndKeepsTheChoices)
{
    show(new RoleFormPage(*m_container, std::nullopt, false));
    ASSERT_NE(waitShown(u"roleForm"_s), nullptr);
    typeName(u"Keeper"_s);
    click(shown(u"permissionItem_view_note"_s));
    const QString roleName = AppLocalizations::forLanguageCode(u"en").rolesRoleName();
    QLabel *heading = nullptr;
    // The heading is found by its visible English text; if several labels match, the last one is
    // kept.
    for (QLabel *label : m_window->findChildren<QLabel *>()) {
        if (label->isVisible() && label->text() == roleName)
            heading = label;
    }
    ASSERT_NE(heading, nullptr);
    // The old colour is kept to prove that something changed. Comparing with the current scheme
    // alone would also pass if both themes used one colour.
    const QColor light = heading->palette().color(QPalette::WindowText);
    themeController().setMode(ThemeMode::Dark);
    pump();
    EXPECT_EQ(heading->palette().color(QPalette::WindowText), theme().scheme.onSurface);
    EXPECT_NE(heading->palette().color(QPalette::WindowText), light);
    EXPECT_EQ(shown<CommonTextField>(u"roleNameField"_s)->text(), u"Keeper"_s);
    EXPECT_TRUE(isChecked(u"permissionItem_view_note"_s)) << "the choices live in the form state";
}

// answer replies to the form's catalogue request, and retry tells whether the error view must
// offer the retry button.
struct CatalogueFailure {
    const char *name;
    FakeResponse answer;
    bool retry;
};

// RoleScreens is already a GoogleTest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second ::testing::Test base.
class RoleFormFailures
    : public RoleScreens
    , public ::testing::WithParamInterface<CatalogueFailure> {};

TEST_P(RoleFormFailures, RetryOnlyWhenAskingAgainCanHelp)
{
    // Scripted before the page is shown, because the form asks for the catalogue when it opens.
    // The request made by the retry gets the service's usual answer again.
    m_service.script("GET", u"/permission/list"_s, FakeAnswer(GetParam().answer));
    show(new RoleFormPage(*m_container, std::nullopt, false));
    ASSERT_NE(waitShown(u"roleFormError"_s), nullptr);
    EXPECT_EQ(shown(u"roleFormRetry"_s) != nullptr, GetParam().retry);
    if (GetParam().retry) {
        click(shown(u"roleFormRetry"_s));
        EXPECT_NE(waitShown(u"roleForm"_s), nullptr) << "the retry loads the catalogue";
    }
}

// A denial would be the same on asking again, so it offers no retry, while a server error or a bad
// answer may pass. The malformed group G has no sub_groups, which the strict catalogue reader
// refuses.
INSTANTIATE_TEST_SUITE_P(
    Answers, RoleFormFailures,
    ::testing::Values(
        CatalogueFailure{"denied", FakeResponse::message(403, u"permission_denied"_s), false},
        CatalogueFailure{"server_error", FakeResponse::json(QJsonObject(), 500), true},
        CatalogueFailure{"malformed_row",
                         FakeResponse::json(QJsonObject{
                             {u"data"_s, QJsonArray{QJsonObject{{u"name"_s, u"G"_s}}}}}),
                         true}),
    test::CaseName{});

TEST_F(RoleScreens, SkipClosesWithoutSaving)
{
    // A blank page goes in first, so that one remains beneath the form when Skip closes it.
    show(new QWidget);
    show(new RoleFormPage(*m_container, std::nullopt, true));
    click(waitShown(u"roleFormSkip"_s));
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"roleFormPage"_s) == nullptr; }));
    EXPECT_EQ(storeCount(), 0);
    // The form state is disposed of on a deferred step, so its absence can only be checked after a
    // pump.
    pump();
    EXPECT_FALSE(m_container->exists(roleFormProvider)) << "closing drops the form state";
}

TEST_F(RoleScreens, PositionPickerFiltersPicksClearsAndForgetsAnEditedPick)
{
    // Typing MAN must find both Manager and Human Resources, which shows that the search ignores
    // case and also matches inside a word.
    m_roles->addRole(kCompany, u"Human Resources"_s, std::nullopt, {u"view_note"_s});
    // Records the callbacks in the order they come, as pick: with the id or as clear.
    QStringList events;
    auto *picker = new PositionTypeahead(
        *m_container,
        PositionTypeahead::Options{[&](const QString &id) { events.append(u"pick:"_s + id); },
                                   [&] { events.append(u"clear"_s); },
                                   {},
                                   true,
                                   std::nullopt});
    show(picker);
    QLineEdit *edit = picker->typeAhead()->field()->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, u"MAN"_s);
    m_clock.advance(CommonTypeAhead::kDebounce);
    ASSERT_TRUE(test::waitUntil([&] { return picker->typeAhead()->items().size() == 2; }));
    EXPECT_EQ(picker->typeAhead()->items()[0].value<RoleOption>().name, u"Manager"_s);
    EXPECT_EQ(picker->typeAhead()->items()[1].value<RoleOption>().name, u"Human Resources"_s);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Return);
    pump();
    // A single event proves that typing and moving the highlight report nothing to the caller by
    // themselves.
    ASSERT_EQ(events.size(), 1);
    EXPECT_TRUE(events[0].startsWith(u"pick:"_s));
    EXPECT_TRUE(picker->typeAhead()->hasClearButton());

    // Editing the text away from the pick clears it for the caller too.
    QTest::keyClick(edit, Qt::Key_Backspace);
    pump();
    EXPECT_FALSE(picker->typeAhead()->hasClearButton());
    // value(1) gives an empty string when there is no second event, so the check fails plainly
    // instead of reading out of range.
    EXPECT_EQ(events.value(1), u"clear"_s);

    // Pick again, then the clear button.
    edit->clear();
    QTest::keyClicks(edit, u"staff"_s);
    m_clock.advance(CommonTypeAhead::kDebounce);
    ASSERT_TRUE(test::waitUntil([&] { return picker->typeAhead()->items().size() == 1; }));
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Return);
    pump();
    ASSERT_TRUE(picker->typeAhead()->hasClearButton());
    click(picker->typeAhead()->findChild<QWidget *>(u"typeAheadClear"_s));
    pump();
    EXPECT_EQ(picker->text(), QString());
    // Only the last event is checked; how many came before it is left open.
    EXPECT_EQ(events.last(), u"clear"_s);
    EXPECT_FALSE(picker->typeAhead()->hasClearButton());
}

// name serves both as the case name and as the end of the picture's file name, so the table in the
// first look is saved as list_table_light_en.png.
struct RenderLook {
    const char *name;
    ThemeMode mode;
    const char *language;
};

class RoleRenders
    : public RoleScreens
    , public ::testing::WithParamInterface<RenderLook> {
protected:
    // Pumps first so that the picture shows the page after pending events, and fails the test when
    // the file cannot be written.
    void save(const QString &screen)
    {
        pump();
        const QString path = test::renderOutputDir(u"roles"_s) + u"/"_s + screen + u"_"_s +
                             QString::fromLatin1(GetParam().name) + u".png"_s;
        EXPECT_TRUE(m_window->grab().save(path)) << path.toStdString();
    }

    // Returns to the blank page that the test pushes first, so each screen starts from the same
    // stack.
    void popAll()
    {
        m_window->popUntilFirst();
        pump();
    }
};

// The pictures are not compared with anything. The assertions and waits only make sure that the
// intended screen is up before it is saved.
TEST_P(RoleRenders, EveryRoleScreen)
{
    themeController().setMode(GetParam().mode);
    m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    show(new QWidget);

    show(new RoleAndPermissionListPage(*m_container, RoleAndPermissionListPage::Form::desktop));
    ASSERT_TRUE(test::waitUntil([&] { return listRowCount() == 4; }));
    save(u"list_table"_s);
    // The page stays open while the window shrinks, so the same desktop page has to switch from
    // the table to cards.
    m_window->resize(700, 800);
    ASSERT_NE(waitShown(u"roleCards"_s), nullptr) << "a narrow window shows cards";
    save(u"list_cards"_s);
    popAll();
    m_window->resize(420, 800);
    show(new RoleAndPermissionListPage(*m_container, RoleAndPermissionListPage::Form::mobile));
    ASSERT_NE(waitShown(u"roleCards"_s), nullptr);
    save(u"list_mobile"_s);
    popAll();

    // One pass is 1280 wide and one 420, each with a form for a new role and a form for the owner
    // role.
    for (const bool narrow : {false, true}) {
        m_window->resize(narrow ? 420 : 1280, 800);
        show(new RoleFormPage(*m_container, std::nullopt, true));
        ASSERT_NE(waitShown(u"roleForm"_s), nullptr);
        chooseSystemType(u"Supervisor"_s);
        save(narrow ? u"form_create_narrow"_s : u"form_create"_s);
        popAll();
        show(new RoleFormPage(*m_container, m_ownerRole, false));
        ASSERT_NE(waitShown(u"roleForm"_s), nullptr);
        // Without this wait the picture could be taken before the owner's name has been filled in.
        ASSERT_TRUE(test::waitUntil(
            [&] { return shown<CommonTextField>(u"roleNameField"_s)->text() == u"Owner"_s; }));
        save(narrow ? u"form_edit_narrow"_s : u"form_edit"_s);
        popAll();
    }

    m_window->resize(600, 500);
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(24, 24, 24, 24);
    auto *picker = new PositionTypeahead(
        *m_container, PositionTypeahead::Options{{}, {}, {}, true, std::nullopt}, holder);
    column->addWidget(picker);
    // The stretch takes up the spare height, so the picker stays at the top with room below for
    // its list.
    column->addStretch();
    show(holder);
    QLineEdit *edit = picker->typeAhead()->field()->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, u"a"_s);
    m_clock.advance(CommonTypeAhead::kDebounce);
    // An open list alone is not enough, as it could still be without rows.
    ASSERT_TRUE(test::waitUntil([&] {
        return picker->typeAhead()->isListOpen() && !picker->typeAhead()->items().isEmpty();
    }));
    save(u"position_picker"_s);
    popAll();

    // A company without roles, then none at all.
    m_window->resize(1280, 800);
    // Same company data under an id that has not been seeded with roles, which leads to the empty
    // state.
    Company empty = storedCompany({u"create_roles"_s});
    empty.id = u"c-empty"_s;
    setOnline(false);
    setCompany(empty);
    // The role computed so far belongs to the former company, so it is dropped and worked out
    // again.
    m_container->invalidate(currentRoleProvider);
    show(new RoleAndPermissionListPage(*m_container, RoleAndPermissionListPage::Form::desktop));
    ASSERT_NE(waitShown(u"roleEmptyState"_s), nullptr);
    save(u"list_empty"_s);
    popAll();
    // Passing nullopt clears the whole session, so this state comes at the end of the walk.
    setCompany(std::nullopt);
    show(new RoleAndPermissionListPage(*m_container, RoleAndPermissionListPage::Form::desktop));
    ASSERT_NE(waitShown(u"roleListNoCompany"_s), nullptr);
    save(u"list_no_company"_s);
}

INSTANTIATE_TEST_SUITE_P(Looks, RoleRenders,
                         ::testing::Values(RenderLook{"light_en", ThemeMode::Light, "en"},
                                           RenderLook{"dark_en", ThemeMode::Dark, "en"},
                                           RenderLook{"light_my", ThemeMode::Light, "my"},
                                           RenderLook{"dark_my", ThemeMode::Dark, "my"}),
                         test::CaseName{});

// An absent type gives a dash in every label, but empty text differs: a dash on the desktop label
// and nothing on the mobile one. A key outside the built-ins, such as admin, still gets a label.
TEST(RoleLabels, SystemTypeTexts)
{
    EXPECT_EQ(roleSystemTypeLabel(u"staff"_s), u"Staff"_s);
    EXPECT_EQ(roleSystemTypeLabel(u"admin"_s), u"Admin"_s);
    EXPECT_EQ(roleSystemTypeLabel(std::nullopt), u"-"_s);
    EXPECT_EQ(roleSystemTypeLabel(u""_s), u"-"_s);
    EXPECT_EQ(roleSystemTypeMobileLabel(std::nullopt), u"-"_s);
    EXPECT_EQ(roleSystemTypeMobileLabel(u""_s), QString());
    EXPECT_EQ(PositionTypeahead::systemTypeLine(u"supervisor"_s), u"Supervisor"_s);
    EXPECT_EQ(PositionTypeahead::systemTypeLine(std::nullopt), u"-"_s);
}

} // namespace
} // namespace tavrin
