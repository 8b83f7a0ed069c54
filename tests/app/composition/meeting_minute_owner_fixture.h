/*
 * Brings the program up on a seeded fake service, so that a minute test begins at a known state.
 * The service is given a user, a company, a role and its routes, then the program is started
 * against it, and only then can the sign-in and clicks that reach the day's list work. The stores
 * are shared with the routes, so a test shapes what the program receives by changing a store.
 * Failure comes back as false or a null pointer, which the calling test has to check.
 */
#pragma once

#include "composition_fixture.h"
#include "fake_service/ai_keyword_routes.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/meeting_minute_detail_routes.h"
#include "fake_service/meeting_minute_routes.h"
#include "fake_service/role_routes.h"
#include "fake_service/wait_until.h"
#include "features/meeting_minutes/presentation/meeting_minute_calendar_page.h"
#include "features/meeting_minutes/presentation/meeting_minute_list_page.h"
#include "fresh_machine.h"
#include "shared/theme/theme_controller.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMainWindow>
#include <QString>
#include <QTest>

#include <memory>

namespace tavrin::test {

/// The program's own window over the fake service's minute routes, for
/// Thida, the owner of "Thida Textiles": `startService` readies the service
/// (a test adds its minutes after it), `startWindow` starts the program in a
/// desktop-sized window.
class MeetingMinuteOwnerFixture : public CompositionFixture {
protected:
    static inline const QString kOwnerEmail = QStringLiteral("thida@example.test");
    static inline const QString kOwnerToken = QStringLiteral("token-thida");
    static inline const QString kOwnerUserId = QStringLiteral("97");
    static inline const QString kOwnerCompanyId = QStringLiteral("507");

    bool startService()
    {
        // Set before the program starts, so that its first window is already built without motion.
        themeController().setMotionEnabled(false);
        startFromAFreshMachine();
        if (!m_service.start())
            return false;
        m_service.addUser(FakeUser{kOwnerUserId, kOwnerToken, {}});
        m_roles = installRoleRoutes(m_service);
        // The returned role is what ties the next steps together: it is assigned to the user,
        // given its permissions and looked up again for the account below, so the company has to
        // be seeded first.
        m_ownerRole = m_roles->seedCompany(kOwnerCompanyId);
        m_roles->assign(kOwnerUserId, kOwnerCompanyId, m_ownerRole);
        m_roles->setPermissions(m_ownerRole, fakeDefaultPermissions(QStringLiteral("owner")));
        installAuthRoutes(
            m_service,
            {FakeAccount{QJsonObject{{QStringLiteral("id"), kOwnerUserId},
                                     {QStringLiteral("name"), QStringLiteral("Thida")},
                                     {QStringLiteral("email"), kOwnerEmail}},
                         kOwnerToken,
                         QJsonArray{QJsonObject{
                             {QStringLiteral("id"), kOwnerCompanyId},
                             {QStringLiteral("name"), QStringLiteral("Thida Textiles")},
                             {QStringLiteral("role_name"), QStringLiteral("Owner")},
                             {QStringLiteral("role"),
                              FakeRoleStore::companyRole(*m_roles->role(m_ownerRole))}}}}});
        installChatRoutes(m_service, m_chat);
        installMeetingMinuteRoutes(m_service, m_minutes);
        installMeetingMinuteDetailRoutes(m_service, m_details);
        // The keywords and the translations.
        m_keywords = installAiKeywordRoutes(m_service);
        return true;
    }

    void startWindow()
    {
        startProgram(m_service);
        m_app->window()->resize(1280, 800);
        m_app->window()->show();
    }

    // Members of this class are destroyed before those of the base, which holds `m_app`, so the
    // program has to end here, while the service and the stores still exist.
    void TearDown() override { stopProgram(); }

    /// Signs in, opens the tab from the sidebar on today and today's list
    /// once it holds `cards` minutes; the list page.
    MeetingMinuteListPage *openTodaysList(qsizetype cards)
    {
        signInWithCode(m_service, kOwnerEmail);
        QWidget *nav = waitForShown(QStringLiteral("navItem_meeting_minute"));
        if (!nav)
            return nullptr;
        QTest::mouseClick(nav, Qt::LeftButton);
        auto *page =
            waitForShown<MeetingMinuteCalendarPage>(QStringLiteral("tabPage_meetingMinute"));
        if (!page)
            return nullptr;
        click(QStringLiteral("meetingMinuteOpenDay"));
        // The count must match exactly: with `cards` 2, a list that settles on 3 ends in a null
        // pointer once the wait runs out. The page is asked for on each pass because it may not
        // exist right after the click.
        if (!waitUntil(
                [&] { return page->listPage() && page->listPage()->cards().size() == cards; }))
            return nullptr;
        return page->listPage();
    }

    FakeService m_service;
    std::shared_ptr<FakeRoleStore> m_roles;
    QString m_ownerRole;
    std::shared_ptr<FakeChatModel> m_chat = std::make_shared<FakeChatModel>();
    std::shared_ptr<FakeMeetingMinuteStore> m_minutes = std::make_shared<FakeMeetingMinuteStore>();
    // Built from `m_minutes`, so it has to stay declared after it: members are initialised in the
    // order of their declaration.
    std::shared_ptr<FakeMeetingMinuteDetailStore> m_details =
        std::make_shared<FakeMeetingMinuteDetailStore>(m_minutes);
    std::shared_ptr<FakeAiKeywordStore> m_keywords;
};

} // namespace tavrin::test
