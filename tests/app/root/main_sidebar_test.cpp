/*
 * Checks which rows the sidebar shows, what its rows and shortcuts do, and how the company menu
 * opens, is placed and hands on its actions. The row rules are tested first as plain functions
 * over a session and a permission set, without any widget. The widget tests then mount a sidebar
 * in a Navigator window, which gives the menus an overlay to float in, and drive it with clicks.
 * Results are read from the providers, from the visible rows and from a recording implementation
 * of the menu actions. Permissions come from a provider override, so a test that changes them on a
 * mounted sidebar must also invalidate that provider.
 */
#include "shell_fixture.h"

#include "app/company_menu/company_dropdown.h"
#include "app/company_menu/company_menu.h"
#include "app/company_menu/company_menu_card.h"
#include "app/company_menu/company_menu_page.h"
#include "app/company_menu/company_sidebar_slot.h"
#include "app/company_menu/external_conversation_card.h"
#include "app/company_menu/menu_pill.h"
#include "app/company_menu/shell_menu_actions.h"
#include "app/company_wiring.h"
#include "app/navigation_wiring.h"
#include "app/roles_wiring.h"
#include "app/root/area_registry.h"
#include "app/root/main_layout_providers.h"
#include "app/root/main_sidebar.h"
#include "app/root/navigation_item.h"
#include "app/root/navigation_item_model.h"
#include "features/auth/domain/session_state.h"
#include "features/chat/domain/chat_screen_state.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/overlay_host.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/theme/theme_controller.h"
#include "support/case_name.h"
#include "support/render_output.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Keeps the order of the rows, so comparisons built on it check the sequence as well as the
// content.
QStringList keysOf(const QList<NavigationItemModel> &models)
{
    QStringList keys;
    for (const NavigationItemModel &model : models)
        keys.append(model.key);
    return keys;
}

// One session and the row keys it should give, in order. The stored role matters only when the
// fetched set is empty.
struct RowsCase {
    const char *name;
    QSet<QString> permissions; ///< the fetched role's set
    QStringList storedRole;    ///< the role stored with the current company
    bool externalOnly;
    QStringList expected;
};

/// The program's sidebar rows, as its tab rows give them.
QList<NavigationItemModel> programSidebarRows()
{
    AreaRegistry rows;
    addNavigationRows(rows);
    return rows.sidebarRows();
}

/// The rows the sidebar shows for this session: the program's rows, the
/// permissions the roles area offers them by, and the session's kind.
QList<NavigationItemModel> shownRows(const SessionState &session,
                                     const std::optional<Company> &current,
                                     const QSet<QString> &fetched)
{
    // The fetched set, the session and the current company are first turned into one permission
    // set. The filter then applies that set together with the session's kind, since an
    // external-only session is cut down whatever it holds.
    return visibleNavigationItems(programSidebarRows(),
                                  sidebarPermissions(fetched, session, current),
                                  session.isExternalOnly());
}

class SidebarRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(SidebarRows, FollowPermissionsAndSessionKind)
{
    const RowsCase &c = GetParam();
    SessionState session;
    session.token = u"t"_s;
    // The two kinds exclude each other here. An external-only session gets no companies and no
    // current company, so no stored role can add to its permissions.
    session.hasCompany = !c.externalOnly;
    session.hasExternalConversation = c.externalOnly;
    if (!c.externalOnly) {
        session.companies = {test::shellCompany(u"c1"_s, u"Acme"_s, c.storedRole)};
        session.currentCompany = session.companies.first();
    }
    EXPECT_EQ(keysOf(shownRows(session, session.currentCompany, c.permissions)), c.expected);
}

// Every row in the order the sidebar must show it. The shorter lists in the cases below keep this
// same order.
const QStringList kAllRows{
    u"chat"_s,         u"ask"_s,          u"notifications"_s,  u"todo_list"_s,     u"note"_s,
    u"announcement"_s, u"contact_book"_s, u"event_calendar"_s, u"meeting_minute"_s};

// Chat and notifications need no permission and appear in every case. With nothing fetched, a
// stored view_note gives the note row; with chat_ask fetched, the same stored view_note is
// ignored, so ask shows and note does not. Permission names must match exactly: neither View_Note
// nor view_notes opens the note row. The external-only case holds ask and note permissions and
// still gets just the two basic rows.
INSTANTIATE_TEST_SUITE_P(
    Permissions, SidebarRows,
    ::testing::Values(RowsCase{"nothing_held", {}, {}, false, {u"chat"_s, u"notifications"_s}},
                      RowsCase{"everything",
                               {u"chat_ask"_s, u"view_task"_s, u"view_note"_s,
                                u"view_announcement"_s, u"view_contact"_s, u"view_event_calendar"_s,
                                u"view_meeting_minute"_s},
                               {},
                               false,
                               kAllRows},
                      RowsCase{"stored_role_stands_in_for_empty_set",
                               {},
                               {u"view_note"_s},
                               false,
                               {u"chat"_s, u"notifications"_s, u"note"_s}},
                      RowsCase{"fetched_set_wins_over_stored_role",
                               {u"chat_ask"_s},
                               {u"view_note"_s},
                               false,
                               {u"chat"_s, u"ask"_s, u"notifications"_s}},
                      RowsCase{"core_memory_creator_sees_announcements",
                               {u"create_core_memory"_s},
                               {},
                               false,
                               {u"chat"_s, u"notifications"_s, u"announcement"_s}},
                      RowsCase{"any_todo_permission",
                               {u"invite_work_request_client"_s},
                               {},
                               false,
                               {u"chat"_s, u"notifications"_s, u"todo_list"_s}},
                      RowsCase{"no_prefix_or_case_folding",
                               {u"View_Note"_s, u"view_notes"_s},
                               {},
                               false,
                               {u"chat"_s, u"notifications"_s}},
                      RowsCase{"external_only_with_ask",
                               {u"chat_ask"_s, u"view_note"_s},
                               {},
                               true,
                               {u"chat"_s, u"notifications"_s}}),
    test::CaseName{});

TEST(SidebarRowsCompany, TheListEntryOfTheCurrentCompanyGivesTheRole)
{
    // The session's current company may be stale; the list entry with the
    // current company's id carries the role that applies.
    SessionState session;
    session.token = u"t"_s;
    session.hasCompany = true;
    session.companies = {test::shellCompany(u"c1"_s, u"Acme"_s, {u"view_contact"_s})};
    session.currentCompany = test::shellCompany(u"c1"_s, u"Acme"_s, {});
    // Only the id is filled in, and the session's own copy of the company holds no permissions.
    // The contact row can therefore come from nowhere but the list entry with id c1.
    Company current;
    current.id = u"c1"_s;
    EXPECT_EQ(keysOf(shownRows(session, current, {})),
              (QStringList{u"chat"_s, u"notifications"_s, u"contact_book"_s}));
}

// Mounts a real sidebar on the fixture's container. A test has to replace the container, if it
// needs overrides, and normally sign in before it mounts.
class MainSidebarTest : public test::ShellFixture {
protected:
    /// The sidebar inside a window with a navigator, so menus have an overlay.
    MainSidebar *mountColumn()
    {
        m_window = std::make_unique<Navigator>();
        m_window->resize(1280, 800);
        auto *host = new QWidget;
        // The host is the parent and the host goes into the window, so the returned pointer is
        // valid only as long as m_window keeps that page.
        auto *sidebar = new MainSidebar(*m_container, MainSidebar::Form::column, {}, host);
        sidebar->setFixedHeight(760);
        // The push task is tied to the window with an empty callback and not awaited, so the test
        // can go on while the page is on screen.
        QCoro::connect(m_window->push(host), m_window.get(), [](const auto &) {});
        m_window->show();
        settle();
        return sidebar;
    }

    // Returns null for a row that is not shown. The tests look a row up again for each check
    // instead of keeping the pointer, as rows can come and go with the permissions.
    NavigationItem *row(MainSidebar *sidebar, const QString &key)
    {
        for (NavigationItem *item : sidebar->rows()) {
            if (item->model().key == key)
                return item;
        }
        return nullptr;
    }

    // Owns the whole widget tree of a test. The widgets refer to the container, so the window has
    // to go first wherever the order matters.
    std::unique_ptr<Navigator> m_window;
};

// The logo expands the collapsed column and a tap on a row does two things at once: it selects the
// tab and collapses the column again. The version label is visible only while expanded.
TEST_F(MainSidebarTest, RowTapSelectsAndCollapsesLogoExpands)
{
    signIn({test::shellCompany(u"c1"_s, u"Acme"_s, {u"view_note"_s})});
    MainSidebar *sidebar = mountColumn();
    EXPECT_EQ(sidebar->width(), MainSidebar::kCollapsedWidth);
    EXPECT_FALSE(sidebar->findChild<QWidget *>(u"sidebarVersion"_s)->isVisible());

    QTest::mouseClick(sidebar->findChild<QWidget *>(u"sidebarLogoHeader"_s), Qt::LeftButton);
    settle();
    EXPECT_TRUE(m_container->read(sidebarExpandedProvider));
    EXPECT_EQ(sidebar->width(), MainSidebar::kExpandedWidth);
    EXPECT_TRUE(sidebar->findChild<QWidget *>(u"sidebarVersion"_s)->isVisible());
    ASSERT_NE(row(sidebar, u"note"_s), nullptr);
    EXPECT_TRUE(row(sidebar, u"note"_s)->isExpanded());

    QTest::mouseClick(row(sidebar, u"note"_s), Qt::LeftButton);
    settle();
    EXPECT_EQ(m_container->read(selectedTabProvider), app_tabs::kNote);
    EXPECT_FALSE(m_container->read(sidebarExpandedProvider));
    EXPECT_EQ(sidebar->width(), MainSidebar::kCollapsedWidth);
    EXPECT_TRUE(row(sidebar, u"note"_s)->isSelected());
    EXPECT_FALSE(row(sidebar, u"chat"_s)->isSelected());
}

// Removing a permission must remove its row from the mounted sidebar without touching the selected
// tab, even when that tab belongs to the row that went away.
TEST_F(MainSidebarTest, RowsFollowPermissionChangesAndSelectionSurvives)
{
    QSet<QString> held{u"view_meeting_minute"_s};
    // The override reads held by reference, so the variable must outlive the container's use of
    // it. Watching the session makes it run again on sign-in; a plain change to the variable
    // notifies nobody.
    m_container = makeContainer({currentPermissionsProvider.overrideWith([&held](Ref &ref) {
        ref.watch(sessionProvider);
        return held;
    })});
    signIn({test::shellCompany(u"c1"_s, u"Acme"_s, {})});
    MainSidebar *sidebar = mountColumn();
    EXPECT_EQ(keysOf(sidebar->visibleItems()),
              (QStringList{u"chat"_s, u"notifications"_s, u"meeting_minute"_s}));
    m_container->read(selectedTabProvider.notifier()).setState(app_tabs::kMeetingMinute);

    held = {};
    // Needed after the assignment above, because the provider would otherwise go on giving its
    // cached set. Only chat and notifications are left, hence two rows.
    m_container->invalidate(currentPermissionsProvider);
    settle();
    EXPECT_EQ(sidebar->rows().size(), 2);
    EXPECT_EQ(m_container->read(selectedTabProvider), app_tabs::kMeetingMinute)
        << "a row that goes away leaves the selection to the main layout";
}

// The shortcut follows the role in the current company, and the same mounted sidebar has to react
// when a second sign-in turns the member into an owner.
TEST_F(MainSidebarTest, CoreMemoryShortcutOnlyForOwners)
{
    signIn({test::shellCompany(u"c1"_s, u"Acme"_s, {}, u"member"_s)});
    MainSidebar *sidebar = mountColumn();
    EXPECT_FALSE(sidebar->findChild<QWidget *>(u"sidebarCoreMemoryPin"_s)->isVisible());

    signIn({test::shellCompany(u"c1"_s, u"Acme"_s, {}, u"owner"_s)});
    QWidget *pin = sidebar->findChild<QWidget *>(u"sidebarCoreMemoryPin"_s);
    ASSERT_TRUE(pin->isVisible());
    // Moves away from chat first. Otherwise the check that the shortcut selects chat would pass
    // without the click doing anything.
    m_container->read(selectedTabProvider.notifier()).setState(app_tabs::kNote);
    QTest::mouseClick(pin, Qt::LeftButton);
    EXPECT_EQ(m_container->read(selectedTabProvider), app_tabs::kChat);
    // The sidebar does not open the report itself. It leaves three requests in providers: core
    // memory selected, the tab to jump to, and the trigger that starts creating one.
    EXPECT_TRUE(m_container->read(chatReportCoreMemorySelectedProvider));
    EXPECT_EQ(m_container->read(chatReportJumpToTabProvider), std::optional<int>(2));
    EXPECT_TRUE(m_container->read(chatReportTriggerCreateMemoryProvider));
}

TEST_F(MainSidebarTest, ExternalOnlySessionGetsTheCardAndTwoRows)
{
    // The override grants ask and note on purpose, so their missing rows can only be due to the
    // kind of session.
    m_container = makeContainer({currentPermissionsProvider.overrideWithValue(
        QSet<QString>{u"chat_ask"_s, u"view_note"_s})});
    signIn({}, true);
    MainSidebar *sidebar = mountColumn();
    EXPECT_EQ(keysOf(sidebar->visibleItems()), (QStringList{u"chat"_s, u"notifications"_s}));
    EXPECT_NE(sidebar->findChild<ExternalConversationCard *>(), nullptr);
    EXPECT_EQ(sidebar->findChild<CompanyDropdown *>(), nullptr);
}

// The company menu.

TEST(CompanyMenuRules, SelectedCompanyFallsBackToTheFirst)
{
    // The lookup goes by id: an unknown id falls back to the first company, a known one is found,
    // and an empty list gives nothing even when a current company is passed in.
    const QList<Company> list{test::shellCompany(u"a"_s, u"A"_s, {}),
                              test::shellCompany(u"b"_s, u"B"_s, {})};
    Company missing;
    missing.id = u"zz"_s;
    EXPECT_EQ(selectedMenuCompany(list, missing)->id, std::optional<QString>(u"a"_s));
    EXPECT_EQ(selectedMenuCompany(list, list[1])->id, std::optional<QString>(u"b"_s));
    EXPECT_FALSE(selectedMenuCompany({}, list[0]).has_value());
    // A rename patches the held record before the list is fetched again.
    Company renamed = list[1];
    // Same id as the second entry but a newer name. The list decides which company is meant, and
    // the passed record supplies the name.
    renamed.name = u"B renamed"_s;
    EXPECT_EQ(selectedMenuCompany(list, renamed)->name, std::optional<QString>(u"B renamed"_s));
}

struct MenuGeometryCase {
    const char *name;
    QRect pill;
    int windowWidth;
    QRect expected;
};

class CompanyMenuPlacement : public ::testing::TestWithParam<MenuGeometryCase> {};

// The menu height is fixed at 300, so only the horizontal position, the width and the vertical
// offset are worked out.
TEST_P(CompanyMenuPlacement, StaysInsideTheWindow)
{
    EXPECT_EQ(companyMenuGeometry(GetParam().pill, GetParam().windowWidth, 300),
              GetParam().expected);
}

// The menu is 370 wide, or the window less a margin of 8 on both sides: 380 gives 364. It starts
// at the pill's left edge, held between 8 and the last place where it still fits, so in a 1000 px
// window the pill at 900 gives 1000 - 8 - 370 = 622. A pill at 2 is moved to 8. The top lies 20
// below the pill's top, as 90 gives 110.
INSTANTIATE_TEST_SUITE_P(
    Window, CompanyMenuPlacement,
    ::testing::Values(
        MenuGeometryCase{"desktop", QRect(12, 90, 216, 30), 1280, QRect(12, 110, 370, 300)},
        MenuGeometryCase{"narrow_window", QRect(20, 90, 200, 30), 380, QRect(8, 110, 364, 300)},
        MenuGeometryCase{"pill_left_of_margin", QRect(2, 50, 40, 30), 1280, QRect(8, 70, 370, 300)},
        MenuGeometryCase{"pill_near_right_edge", QRect(900, 50, 200, 30), 1000,
                         QRect(622, 70, 370, 300)}),
    test::CaseName{});

// Empty text gives a dash, so there is something to draw. Taking just the first QChar would drop
// the accent from the third example and split the emoji, which takes two UTF-16 units.
TEST(CompanyMenuRules, FirstGraphemeKeepsCombiningMarks)
{
    EXPECT_EQ(firstGrapheme(QString()), u"-"_s);
    EXPECT_EQ(firstGrapheme(u"Aye"_s), u"A"_s);
    // A letter with a combining accent is one user-perceived character.
    EXPECT_EQ(firstGrapheme(u"e\u0301mile"_s), u"e\u0301"_s);
    EXPECT_EQ(firstGrapheme(u"😀 Smile"_s), u"😀"_s) << "never half a surrogate pair";
}

/// Records what the menus hand on.
class RecordingMenuActions final : public ShellMenuActions {
public:
    // Logs the company's id after the action. A company without an id is logged as "switch:"
    // alone, so it still counts as a call.
    void switchCompany(ProviderContainer &, Company company, QWidget *) override
    {
        log.append(u"switch:"_s + company.id.value_or(QString()));
    }
    void showUserProfile(ProviderContainer &, QWidget *) override { log.append(u"profile"_s); }
    void showPersonalSettings(ProviderContainer &, QWidget *) override
    {
        log.append(u"personal"_s);
    }
    void pushCompanyPage(ProviderContainer &, QWidget *) override { log.append(u"company"_s); }
    // One entry per call, in call order. An empty log proves that a row did its work without these
    // actions.
    QStringList log;
};

// Adds recorded actions and adjustable permissions to the sidebar tests. The container is made
// here but nobody is signed in, so each test picks its own company and role.
class CompanyMenuTest : public MainSidebarTest {
protected:
    void SetUp() override
    {
        // The fixture's rows hold the company area's own, as the composition adds them.
        m_actions = std::make_shared<RecordingMenuActions>();
        // The container and the test share ownership of the recorder, which lets the test read the
        // log at any time. The cast to the interface type gives the provider a value of the type
        // it holds.
        m_container = makeContainer({shellMenuActionsProvider.overrideWithValue(
                                         std::shared_ptr<ShellMenuActions>(m_actions)),
                                     currentPermissionsProvider.overrideWith([this](Ref &ref) {
                                         // Signing in makes the provider read m_held again. Set
                                         // m_held before signIn(), or invalidate the provider
                                         // after changing it later.
                                         ref.watch(sessionProvider);
                                         return m_held;
                                     })});
    }

    // Returns null both when the sidebar has no company dropdown and when the menu refuses to
    // open, so callers must check it. The card is searched for under the window, because it floats
    // in the overlay and is not a child of the sidebar.
    CompanyMenuCard *openCard(MainSidebar *sidebar)
    {
        auto *dropdown = sidebar->findChild<CompanyDropdown *>();
        if (!dropdown || !dropdown->openMenu())
            return nullptr;
        return m_window->findChild<CompanyMenuCard *>();
    }

    std::shared_ptr<RecordingMenuActions> m_actions;
    QSet<QString> m_held;
};

// The two things a member lacks are missing in different ways: the settings row is not built at
// all, while the create button exists but stays hidden.
TEST_F(CompanyMenuTest, MemberSeesNeitherSettingsNorCreate)
{
    signIn({test::shellCompany(u"c1"_s, u"Acme"_s, {}, u"member"_s),
            test::shellCompany(u"c2"_s, u"Beta"_s, {})});
    CompanyMenuCard *card = openCard(mountColumn());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QWidget *>(u"companySettingsRow"_s), nullptr);
    EXPECT_FALSE(card->findChild<QWidget *>(u"createCompanyButton"_s)->isVisible());
    EXPECT_TRUE(card->findChild<QWidget *>(u"companyRow_c1"_s)->isVisible());

    // Choosing another company must only hand on its id and close the menu; the switch itself
    // belongs to the actions.
    QTest::mouseClick(card->findChild<QAbstractButton *>(u"companyRow_c2"_s), Qt::LeftButton);
    settle();
    EXPECT_EQ(m_actions->log, QStringList{u"switch:c2"_s});
    EXPECT_EQ(m_window->findChild<CompanyMenuCard *>(), nullptr) << "the menu closed";
}

/// The object names of the card's rows, top to bottom.
QStringList menuRowNames(const CompanyMenuCard &card)
{
    // Buttons come in the order of the object tree, so the card has to add its rows from top to
    // bottom for this to match the screen. The company list is left out, since it varies with the
    // session and not with the registered pages.
    QStringList names;
    for (const QAbstractButton *row : card.findChildren<QAbstractButton *>()) {
        if (row->isVisibleTo(&card) && !row->objectName().startsWith(u"companyRow_"_s))
            names.append(row->objectName());
    }
    return names;
}

// A page registered by an area appears at its placement among the built-in rows and opens through
// its own callback, not through the shell's menu actions.
TEST_F(CompanyMenuTest, AreaRowsStandAtTheirPlacementAndOpenThroughTheirRow)
{
    QStringList opened;
    // Registered before the sidebar is mounted. The callback writes to a local list by reference
    // and notes whether it was given a widget to open from.
    m_areas->add(CompanyMenuPage{
        u"test_area"_s, u"testPageRow"_s, u"assets/svgs/apartment_icon.svg"_s,
        [](const AppLocalizations &) { return u"Test page"_s; }, MenuPlacement::everyMember,
        [&opened](ProviderContainer &, QWidget *context) {
            opened.append(context ? u"with_context"_s : u"no_context"_s);
        }});
    signIn({test::shellCompany(u"c1"_s, u"Acme"_s, {}, u"member"_s)});
    MainSidebar *sidebar = mountColumn();
    CompanyMenuCard *card = openCard(sidebar);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(menuRowNames(*card),
              (QStringList{u"companyListSettingsRow"_s, u"testPageRow"_s, u"menuUserRow"_s,
                           u"profileSettingRow"_s, u"signOutRow"_s}))
        << "a member sees the rows for every member, not the company settings' ones";
    QTest::mouseClick(card->findChild<QAbstractButton *>(u"testPageRow"_s), Qt::LeftButton);
    settle();
    EXPECT_EQ(opened, QStringList{u"with_context"_s});
    EXPECT_TRUE(m_actions->log.isEmpty()) << "an area's row opens itself";
    EXPECT_EQ(m_window->findChild<CompanyMenuCard *>(), nullptr) << "the menu closed";

    // The role stays member and only the permission is added. The two settings rows appear below
    // the everyMember row, which shows that they depend on the permission and not on being an
    // owner.
    m_held = {u"view_company_setting"_s};
    m_container->invalidate(currentPermissionsProvider);
    settle();
    // The click above closed the first card, so its pointer must not be used again and a new one
    // is opened.
    card = openCard(sidebar);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(menuRowNames(*card),
              (QStringList{u"companyListSettingsRow"_s, u"testPageRow"_s, u"companySettingsRow"_s,
                           u"chattingPolicyRow"_s, u"menuUserRow"_s, u"profileSettingRow"_s,
                           u"signOutRow"_s}));
}

// The built-in settings row selects a tab in the shell and so leaves the action log empty. As with
// any row, the sidebar collapses after the choice.
TEST_F(CompanyMenuTest, OwnerWithSettingsPermissionOpensTheSettingsTab)
{
    m_held = {u"view_company_setting"_s};
    signIn({test::shellCompany(u"c1"_s, u"Acme"_s, {}, u"owner"_s)});
    MainSidebar *sidebar = mountColumn();
    // Starts expanded, as the collapse checked at the end would mean nothing on a column that was
    // never open.
    m_container->read(sidebarExpandedProvider.notifier()).setState(true);
    CompanyMenuCard *card = openCard(sidebar);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->findChild<QWidget *>(u"createCompanyButton"_s)->isVisible());
    QTest::mouseClick(card->findChild<QAbstractButton *>(u"companySettingsRow"_s), Qt::LeftButton);
    settle();
    EXPECT_EQ(m_container->read(selectedTabProvider), app_tabs::kSettings);
    EXPECT_FALSE(m_container->read(sidebarExpandedProvider));
    EXPECT_TRUE(m_actions->log.isEmpty());
}

class CompanyMenuRender
    : public CompanyMenuTest
    , public ::testing::WithParamInterface<ThemeMode> {
protected:
    void TearDown() override
    {
        // The window goes first so that no widget is left to react to the theme change or to
        // outlive the container it refers to.
        m_window.reset();
        themeController().setMode(ThemeMode::Light);
        CompanyMenuTest::TearDown();
    }
};

TEST_P(CompanyMenuRender, WritesPng)
{
    // Set before anything is mounted, so the sidebar and the menu are built in the theme of the
    // case.
    themeController().setMode(GetParam());
    m_held = {u"view_company_setting"_s};
    signIn({test::shellCompany(u"c1"_s, u"Acme"_s, {}, u"owner"_s),
            test::shellCompany(u"c2"_s, u"Beta"_s, {})});
    MainSidebar *sidebar = mountColumn();
    m_container->read(sidebarExpandedProvider.notifier()).setState(true);
    m_container->read(selectedTabProvider.notifier()).setState(app_tabs::kNote);
    settle();
    ASSERT_NE(openCard(sidebar), nullptr);
    settle();
    const QString path = test::renderOutputDir(u"shell"_s) + u"/company_menu_"_s +
                         (GetParam() == ThemeMode::Dark ? u"dark"_s : u"light"_s) + u".png"_s;
    // Saves only the top left 640 by 560 of the 1280 by 800 window, where the sidebar and the open
    // menu are. The picture is not compared with another.
    EXPECT_TRUE(m_window->grab(QRect(0, 0, 640, 560)).save(path));
}

// A bare ThemeMode has no name field for test::CaseName to use, so the suffix is made here.
// GoogleTest needs it to be unique and free of spaces or punctuation.
struct MenuThemeName {
    std::string operator()(const ::testing::TestParamInfo<ThemeMode> &row) const
    {
        return row.param == ThemeMode::Dark ? "dark" : "light";
    }
};

INSTANTIATE_TEST_SUITE_P(Themes, CompanyMenuRender,
                         ::testing::Values(ThemeMode::Light, ThemeMode::Dark), MenuThemeName{});

// Uses the drawer form with a counting callback. Rows that open something on top of the shell must
// leave the drawer as it is, so the count has to stay at zero.
TEST_F(CompanyMenuTest, ProfileRowsHandOnWithoutClosingTheDrawer)
{
    signIn({test::shellCompany(u"c1"_s, u"Acme"_s, {}, u"owner"_s)});
    int closes = 0;
    m_window = std::make_unique<Navigator>();
    m_window->resize(800, 700);
    auto *host = new QWidget;
    auto *drawer = new MainSidebar(
        *m_container, MainSidebar::Form::drawer, [&closes] { ++closes; }, host);
    drawer->resize(600, 700);
    QCoro::connect(m_window->push(host), m_window.get(), [](const auto &) {});
    m_window->show();
    settle();
    // The menu is opened anew for each row, and the order of the names here gives the order
    // expected in the log.
    for (const QString &rowName :
         {u"menuUserRow"_s, u"profileSettingRow"_s, u"createCompanyButton"_s}) {
        CompanyMenuCard *card = openCard(drawer);
        ASSERT_NE(card, nullptr);
        QTest::mouseClick(card->findChild<QAbstractButton *>(rowName), Qt::LeftButton);
        settle();
    }
    EXPECT_EQ(m_actions->log, (QStringList{u"profile"_s, u"personal"_s, u"company"_s}));
    EXPECT_EQ(closes, 0);
}

// Without a company, the external conversation card takes the dropdown's place. Unlike the drawer
// case above, creating a company from here must run the close callback, and exactly once.
TEST_F(CompanyMenuTest, ExternalCardOffersCreateAndProfileAndClosesTheDrawer)
{
    signIn({}, true);
    int closes = 0;
    m_window = std::make_unique<Navigator>();
    m_window->resize(800, 700);
    auto *card = new ExternalConversationCard(*m_container, true, [&closes] { ++closes; });
    card->resize(220, 30);
    QCoro::connect(m_window->push(card), m_window.get(), [](const auto &) {});
    m_window->show();
    settle();
    ASSERT_TRUE(card->openMenu());
    auto *menu = m_window->findChild<CompanyMenuCard *>();
    ASSERT_NE(menu, nullptr);
    // Narrower than the 370 of the company menu, though both use the same card class. The profile
    // setting row is not built for this session at all.
    EXPECT_EQ(menu->width(), 260);
    EXPECT_EQ(menu->findChild<QWidget *>(u"profileSettingRow"_s), nullptr);
    QTest::mouseClick(menu->findChild<QAbstractButton *>(u"createCompanyButton"_s), Qt::LeftButton);
    settle();
    EXPECT_EQ(m_actions->log, QStringList{u"company"_s});
    EXPECT_EQ(closes, 1);
}

} // namespace
} // namespace tavrin
