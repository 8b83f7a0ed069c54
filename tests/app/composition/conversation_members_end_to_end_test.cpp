/*
 * Drives the whole program, from sign-in to the fake service's stored rows, to check that a group
 * admin sees the members and can remove one. SetUp seeds the role, member and roster stores,
 * installs the routes that answer from them, and only then starts the program and shows its
 * window. The test signs in, opens the members sheet, works it with mouse clicks, and reads the
 * result from both the screen and the roster store. TearDown stops the program before the
 * fixture's service and stores are destroyed.
 */
#include "app/app_composition.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/conversation_member_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/member_routes.h"
#include "fake_service/role_routes.h"
#include "fake_service/wait_until.h"
#include "features/member/domain/confidentiality_activation.h"
#include "features/member/domain/conversation_roster.h"
#include "features/member/presentation/members_side_sheet.h"
#include "fresh_machine.h"
#include "shared/theme/theme_controller.h"
#include "support/run_task.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kRosterOwnerEmail = u"lead@example.test"_s;
const QString kRosterOwnerId = u"90"_s;
const QString kRosterCompanyId = u"501"_s;
const QString kRosterRoom = u"design-room"_s;

// The program's composition over the fake service's member and roster routes:
// the admin of a group sees its roster and removes a member.
class ConversationMembersEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        m_service.addUser(test::FakeUser{kRosterOwnerId, u"token-lead"_s, {}});
        m_roles = test::installRoleRoutes(m_service);
        // The returned role id ties the rest together: it is assigned to the user here and looked
        // up again for the account's "role" entry, so the company must be seeded before the
        // account is built.
        const QString owner = m_roles->seedCompany(kRosterCompanyId);
        m_roles->assign(kRosterOwnerId, kRosterCompanyId, owner);
        test::installMemberRoutes(m_service, m_members, m_roles);
        m_rosters = test::installConversationMemberRoutes(m_service, m_members, m_roles);
        m_rosters->put(kRosterRoom, test::fakeRosterRow(kRosterOwnerId, u"Lead Person"_s,
                                                        u"admin"_s, u"owner"_s));
        // Staff One goes in second, which makes this row index 1 when the test reads the roster
        // back.
        m_rosters->put(kRosterRoom,
                       test::fakeRosterRow(u"s1"_s, u"Staff One"_s, u"participant"_s, u"staff"_s));
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{QJsonObject{{u"id"_s, kRosterOwnerId},
                                           {u"name"_s, u"Lead Person"_s},
                                           {u"email"_s, kRosterOwnerEmail}},
                               u"token-lead"_s,
                               QJsonArray{QJsonObject{{u"id"_s, kRosterCompanyId},
                                                      {u"name"_s, u"Roster Co"_s},
                                                      {u"role_name"_s, u"Owner"_s},
                                                      {u"role"_s, test::FakeRoleStore::companyRole(
                                                                      *m_roles->role(owner))}}}}});
        CompositionFixture::startProgram(m_service);
        m_app->window()->show();
    }

    void TearDown() override { stopProgram(); }

    test::FakeService m_service;
    std::shared_ptr<test::FakeRoleStore> m_roles;
    std::shared_ptr<test::FakeMemberStore> m_members = std::make_shared<test::FakeMemberStore>();
    std::shared_ptr<test::FakeConversationRosters> m_rosters;
};

TEST_F(ConversationMembersEndToEnd, TheRosterShowsAndARemovalReachesTheService)
{
    signInWithCode(m_service, kRosterOwnerEmail);
    ProviderContainer &session = *currentSessionContainer();
    // The task is held in a local, not awaited, so the test can go on clicking while the sheet is
    // open.
    QCoro::Task<> sheet = showMembersSideSheet(session, m_app->window(), kRosterRoom, false);
    ASSERT_NE(waitForShown(u"memberRow_s1"_s), nullptr);
    // The row can be on screen before the right to manage members is known, so the test waits for
    // that right before it looks for the remove button.
    ASSERT_TRUE(test::waitUntil(
        [&] { return session.read(canManageConversationMembersProvider(kRosterRoom)); }));
    auto *remove = waitForShown(u"memberRemove_s1"_s);
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton, Qt::NoModifier, remove->rect().center());
    click(u"confirmButton"_s);
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"memberRow_s1"_s) == nullptr; }));
    // A removal keeps the row in the store and marks it "banned", so index 1 still exists after
    // the row has left the screen.
    EXPECT_EQ(m_rosters->rowsOf(kRosterRoom).at(1).value(u"status"_s).toString(), u"banned"_s);
    EXPECT_EQ(session.read(directChatPeerIdProvider(kRosterRoom)), std::nullopt)
        << "nobody watches the whole roster yet";
    // This system's capture protection blocks nothing: the tour must not promise it.
    EXPECT_FALSE(session.read(screenCaptureBlockedProvider));
}

} // namespace
} // namespace tavrin
