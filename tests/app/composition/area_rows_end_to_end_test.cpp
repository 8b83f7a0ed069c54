/*
 * Starts the whole program against a fake service, signs one account in, and checks what the area
 * rows put on screen. The fixture installs the service's routes first, then starts the program,
 * shows its window and signs in. Each test then works through the session's provider container: it
 * reads the registry or the settings page builder, selects tabs, or listens to a provider and
 * watches the fake's request log. The container is reached through the current session, so nothing
 * here may use it before the sign-in.
 */
#include "app/app_composition.h"
#include "app/navigation_wiring.h"
#include "app/root/area_registry.h"
#include "app/root/main_layout.h"
#include "app/root/main_layout_providers.h"
#include "app/root/placeholder_page.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/calendar_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/profile_routes.h"
#include "fake_service/wait_until.h"
#include "features/calendar/domain/google_calendar_notifier.h"
#include "features/settings/presentation/settings_page.h"
#include "fresh_machine.h"
#include "shared/theme/theme_controller.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMainWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kRowsE2eEmail = u"thida@example.test"_s;
const QString kRowsE2eId = u"31"_s;

QJsonObject rowsE2eUser()
{
    return QJsonObject{{u"id"_s, kRowsE2eId},
                       {u"name"_s, u"Thida"_s},
                       {u"email"_s, kRowsE2eEmail},
                       {u"active"_s, true},
                       {u"active_devices"_s, QJsonArray()}};
}

// The program's own composition: what the shell shows comes from the rows the
// areas' wiring added, and a pushed event reaches a router its area owns.
class AreaRowsEndToEnd : public test::CompositionFixture {
protected:
    // The order matters: the routes must be in place before the program sends its first request,
    // and the sign-in comes last because it needs a running program. The macro around the account
    // helper is needed because a failed ASSERT inside a helper leaves only that helper, and SetUp
    // would go on.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(
            serveOneAccount(m_service, rowsE2eUser(), u"token-thida"_s,
                            QJsonObject{{u"id"_s, u"401"_s}, {u"name"_s, u"Thida Works"_s}}));
        test::installCalendarRoutes(m_service, std::make_shared<test::FakeCalendarStore>());
        startProgram(m_service);
        m_app->window()->show();
        signInWithCode(m_service, kRowsE2eEmail);
    }

    void TearDown() override { stopProgram(); }

    // Dereferences the current container with no check, so it may be called only while a session
    // exists.
    static ProviderContainer &session() { return *currentSessionContainer(); }

    // Selects the tab through the same provider the shell reads, then waits for the page. Without
    // a layout, or when the wait runs out, the result can be nullptr, so callers check it.
    QWidget *pageOf(AppTab tab)
    {
        auto *layout = m_app->window()->findChild<MainLayout *>();
        // The shell shows a newly selected tab on its next render turn.
        const bool switching = session().read(selectedTabProvider) != tab;
        // Taken before the selection changes. When the tab is a different one, only a page other
        // than this one ends the wait; when it is selected already, no change will come and the
        // current page is accepted at once.
        QWidget *before = layout ? layout->currentPage() : nullptr;
        session().read(selectedTabProvider.notifier()).setState(tab);
        QWidget *page = nullptr;
        test::waitUntil([&] {
            page = layout ? layout->currentPage() : nullptr;
            return page && (!switching || page != before);
        });
        return page;
    }

    test::FakeService m_service;
};

// Goes by the registered tabs, not by the map, so a tab without a page is visited too. Of the
// twelve tabs listed in the next test, seven are in the map and five must show the placeholder.
TEST_F(AreaRowsEndToEnd, EachTabShowsItsAreasPageOrTheEmptyPage)
{
    // The pages the areas registered; every other tab has none yet.
    const QHash<AppTab, const char *> owned{
        {app_tabs::kChat, "tavrin::ChatReportPage"},
        {app_tabs::kAsk, "tavrin::ai_assistant::AskPage"},
        {app_tabs::kCompany, "tavrin::CompanyListPage"},
        {app_tabs::kNotifications, "tavrin::NotificationListPage"},
        {app_tabs::kMeetingMinute, "tavrin::MeetingMinuteCalendarPage"},
        {app_tabs::kProfile, "tavrin::MobileProfilePage"},
        {app_tabs::kSettings, "tavrin::SettingsPage"}};
    const std::shared_ptr<const AreaRegistry> rows = session().read(areaRegistryProvider);
    // Equal sizes make an extra page row fail here, which the loop alone would report only as a
    // wrong page on its tab.
    EXPECT_EQ(rows->tabPages().size(), size_t(owned.size()));
    for (const AreaRegistry::Tab &row : rows->tabs()) {
        const AppTab tab = row.tab;
        SCOPED_TRACE(tab.key().toStdString());
        QWidget *page = pageOf(tab);
        ASSERT_NE(page, nullptr);
        const auto found = owned.constFind(tab);
        if (found == owned.cend()) {
            EXPECT_NE(qobject_cast<PlaceholderPage *>(page), nullptr);
            EXPECT_EQ(page->objectName(), u"tabPage_"_s + tab.key());
        } else {
            // The meta-object gives the class name with its namespace, so renaming or moving a
            // page class means changing its string in the map as well.
            EXPECT_STREQ(page->metaObject()->className(), *found);
            EXPECT_NE(rows->tabPage(tab), nullptr);
        }
    }
}

// What the shell reads comes from the program's own rows, in the order that
// matters: the tabs under their kept keys in the sidebar's order, the
// sign-in gate before the first company's, and one area each for what the
// program has one of.
TEST_F(AreaRowsEndToEnd, TheShellReadsTheProgramsOwnRows)
{
    const std::shared_ptr<const AreaRegistry> rows = session().read(areaRegistryProvider);
    QStringList tabs;
    for (const AreaRegistry::Tab &row : rows->tabs())
        tabs.append(row.tab.key());
    EXPECT_EQ(tabs, (QStringList{u"chat"_s, u"ask"_s, u"notifications"_s, u"todoList"_s, u"note"_s,
                                 u"announcement"_s, u"contactBook"_s, u"eventCalendar"_s,
                                 u"meetingMinute"_s, u"company"_s, u"profile"_s, u"settings"_s}));
    EXPECT_EQ(rows->homeTab(), app_tabs::kChat);
    // A page row naming a tab that has no row would never be reached from the sidebar, so each
    // page's tab is looked up.
    for (const AreaRegistry::TabPage &page : rows->tabPages())
        EXPECT_NE(rows->tab(page.tab), nullptr) << page.tab.key().toStdString();

    QStringList gates;
    for (const AreaRegistry::EntryPage &row : rows->entryPages())
        gates.append(row.name);
    EXPECT_EQ(gates, (QStringList{kSignInRoute.pageName(), kFirstCompanyRoute.pageName()}));
    // An ASSERT, as front() on an empty list is undefined.
    ASSERT_EQ(rows->layoutGates().size(), 1u);
    EXPECT_EQ(rows->layoutGates().front().area, u"roles"_s);
    ASSERT_NE(rows->session(), nullptr);
    EXPECT_EQ(rows->session()->area, u"auth"_s);
    ASSERT_NE(rows->tabAccess(), nullptr);
    EXPECT_EQ(rows->tabAccess()->area, u"roles"_s);

    // Name and placement are joined into one string, so a single comparison covers the items,
    // their order and where they sit.
    QStringList items;
    for (const AreaRegistry::SidebarItem &row : rows->sidebarItems())
        items.append(row.name +
                     (row.placement == SidebarPlacement::underLogo ? u"@logo"_s : u"@rows"_s));
    EXPECT_EQ(items, (QStringList{u"coreMemoryShortcut@rows"_s, u"companySwitcher@logo"_s}));
    ASSERT_EQ(rows->topBarActions().size(), 1u);
    EXPECT_EQ(rows->topBarActions().front().id, u"narrowSignOutButton"_s);

    // Signed in with a company: every gate lets the session through.
    EXPECT_EQ(session().read(rootRouteProvider), RootRoute::mainLayout);
    EXPECT_TRUE(session().read(shellSessionProvider).signedIn);
}

TEST_F(AreaRowsEndToEnd, SettingsCategoriesComeFromTheAreasRows)
{
    const SettingsCategoryPageBuilder build = session().read(settingsCategoryPageProvider);
    ASSERT_TRUE(build);
    struct CategoryCase {
        const char *id;
        const char *page; ///< null: no area owns it, the hub says "coming soon"
    };
    for (const CategoryCase &row :
         {CategoryCase{"organization_chart", "tavrin::OrganizationChartPage"},
          CategoryCase{"role_permission", "tavrin::RoleAndPermissionListPage"},
          CategoryCase{"member_list", "tavrin::MemberListDesktopPage"},
          CategoryCase{"chatting_policy", "tavrin::ChattingPolicyPage"},
          CategoryCase{"ticket_types", nullptr}}) {
        SCOPED_TRACE(row.id);
        // A new parent for each case, so a page built as its child goes with it at the end of the
        // round.
        QWidget parent;
        QWidget *page =
            build(session(), QString::fromLatin1(row.id), SettingsCategoryForm::desktop, &parent);
        if (!row.page) {
            EXPECT_EQ(page, nullptr);
            continue;
        }
        ASSERT_NE(page, nullptr);
        EXPECT_STREQ(page->metaObject()->className(), row.page);
    }
}

TEST_F(AreaRowsEndToEnd, APushedEventReachesTheRouterItsAreaRegistered)
{
    // The subscription must stay in scope: it keeps the provider listened to while the test waits
    // for the status reads.
    const Subscription linkShown = session().listen(googleCalendarProvider, [](const auto &) {});
    const QString status = u"/calendar/integrations/status"_s;
    ASSERT_TRUE(test::waitUntil([&] { return !m_service.requests("GET", status).isEmpty(); }));
    // An event triggered before the user's channel is joined would reach nobody, so the join is
    // waited for first, with a longer limit of ten seconds.
    ASSERT_TRUE(test::waitUntil([&] { return m_userChannelJoined; }, std::chrono::seconds(10)));
    // Counted after the first read and just before the event, so that only a later read satisfies
    // the last wait.
    const qsizetype reads = m_service.requests("GET", status).size();

    m_service.pusher().trigger(u"private-App.Models.User."_s + kRowsE2eId,
                               u"GoogleCalendarConnected"_s, QJsonObject());
    EXPECT_TRUE(test::waitUntil([&] { return m_service.requests("GET", status).size() > reads; }))
        << "the calendar's router, now in its own data module, read the link again";
}

} // namespace
} // namespace tavrin
