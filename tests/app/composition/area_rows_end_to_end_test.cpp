#include "app/app_composition.h"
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

#include <QJsonArray>
#include <QJsonObject>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <map>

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
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        test::installAuthRoutes(
            m_service, {test::FakeAccount{rowsE2eUser(), u"token-thida"_s,
                                          QJsonArray{QJsonObject{{u"id"_s, u"401"_s},
                                                                 {u"name"_s, u"Thida Works"_s}}}}});
        auto profiles = std::make_shared<test::FakeProfileStore>();
        profiles->users.insert(kRowsE2eId, rowsE2eUser());
        test::installProfileRoutes(m_service, profiles);
        test::installCalendarRoutes(m_service, std::make_shared<test::FakeCalendarStore>());
        QObject::connect(&m_service.pusher(), &test::FakePusherServer::subscribed, &m_service,
                         [this](const QString &, const QString &channel) {
                             if (channel == u"private-App.Models.User."_s + kRowsE2eId)
                                 m_userChannelJoined = true;
                         });
        startProgram(m_service);
        m_app->window()->show();
        signInWithCode(m_service, kRowsE2eEmail);
    }

    void TearDown() override { m_app.reset(); }

    static ProviderContainer &session() { return *currentSessionContainer(); }

    QWidget *pageOf(AppTab tab)
    {
        auto *layout = m_app->window()->findChild<MainLayout *>();
        // The shell shows a newly selected tab on its next render turn.
        const bool switching = session().read(selectedTabProvider) != tab;
        QWidget *before = layout ? layout->currentPage() : nullptr;
        session().read(selectedTabProvider.notifier()).setState(tab);
        QWidget *page = nullptr;
        test::waitUntil([&] {
            page = layout ? layout->currentPage() : nullptr;
            return page && (!switching || page != before);
        });
        return page;
    }

    bool m_userChannelJoined = false;
    test::FakeService m_service;
};

TEST_F(AreaRowsEndToEnd, EachTabShowsItsAreasPageOrTheEmptyPage)
{
    // The pages the areas registered; every other tab has none yet.
    const std::map<AppTab, const char *> owned{{AppTab::chat, "tavrin::ChatReportPage"},
                                               {AppTab::company, "tavrin::CompanyListPage"},
                                               {AppTab::profile, "tavrin::MobileProfilePage"},
                                               {AppTab::settings, "tavrin::SettingsPage"}};
    const std::shared_ptr<const AreaRegistry> rows = session().read(areaRegistryProvider);
    EXPECT_EQ(rows->tabPages().size(), owned.size());
    for (const AppTab tab : allAppTabs()) {
        SCOPED_TRACE(appTabName(tab).toStdString());
        QWidget *page = pageOf(tab);
        ASSERT_NE(page, nullptr);
        const auto row = owned.find(tab);
        if (row == owned.end()) {
            EXPECT_NE(qobject_cast<PlaceholderPage *>(page), nullptr);
            EXPECT_EQ(page->objectName(), u"tabPage_"_s + appTabName(tab));
        } else {
            EXPECT_STREQ(page->metaObject()->className(), row->second);
            EXPECT_NE(rows->tabPage(tab), nullptr);
        }
    }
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
    const Subscription linkShown = session().listen(googleCalendarProvider, [](const auto &) {});
    const QString status = u"/calendar/integrations/status"_s;
    ASSERT_TRUE(test::waitUntil([&] { return !m_service.requests("GET", status).isEmpty(); }));
    ASSERT_TRUE(test::waitUntil([&] { return m_userChannelJoined; }, std::chrono::seconds(10)));
    const qsizetype reads = m_service.requests("GET", status).size();

    m_service.pusher().trigger(u"private-App.Models.User."_s + kRowsE2eId,
                               u"GoogleCalendarConnected"_s, QJsonObject());
    EXPECT_TRUE(test::waitUntil([&] { return m_service.requests("GET", status).size() > reads; }))
        << "the calendar's router, now in its own data module, read the link again";
}

} // namespace
} // namespace tavrin
