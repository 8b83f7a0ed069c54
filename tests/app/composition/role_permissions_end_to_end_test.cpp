/*
 * Runs the composed program against a fake service and checks that the signed-in user's role
 * decides what the shell offers. The fixture seeds one company with an owner role and signs in
 * through the visible widgets; the tests then change that role on the service and watch the change
 * arrive as a notice, a new fetch, a new live permission set and a patched company record. The
 * company menu and the sidebar are read as a user would see them. Reads through session() need a
 * signed-in session, so each test begins with signIn().
 */
#include "app/app_composition.h"
#include "app/root/main_sidebar.h"
#include "app/root/root_screen.h"
#include "composition_fixture.h"
#include "core/config/app_config.h"
#include "core/network/liveness_providers.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/role_routes.h"
#include "fake_service/wait_until.h"
#include "features/auth/domain/session_providers.h"
#include "features/roles/domain/role_providers.h"
#include "features/settings/presentation/settings_page.h"
#include "fresh_machine.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/theme/theme_controller.h"
#include "support/run_task.h"

#include <QAbstractButton>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kRoleOwnerEmail = u"owner@example.test"_s;
// The same id is used for the service's user, the role assignment, the sign-in answer and the
// private channel's name, so all four have to agree.
const QString kRoleOwnerId = u"70"_s;
const QString kRoleCompanyId = u"301"_s;

// The program's composition over the fake service with its role routes: the
// owner's role lives on the service; the company record the sign-in answer
// carries holds a smaller, older copy of it.
class RolePermissionsEndToEnd : public test::CompositionFixture {
protected:
    // The role is seeded before the auth routes are installed because the sign-in answer embeds a
    // copy of it. The program starts last, when the service can already answer it.
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        m_service.addUser(test::FakeUser{kRoleOwnerId, u"token-hla"_s, {}});
        m_roles = test::installRoleRoutes(m_service);
        m_ownerRole = m_roles->seedCompany(kRoleCompanyId);
        m_roles->assign(kRoleOwnerId, kRoleCompanyId, m_ownerRole);
        // Cuts the copy down to view_note. A test that later sees view_company_setting held
        // therefore knows that the fetched role, not this copy, is in force.
        QJsonObject storedRole = test::FakeRoleStore::companyRole(*m_roles->role(m_ownerRole));
        storedRole.insert(u"permissions"_s, QJsonArray{u"view_note"_s});
        test::installAuthRoutes(
            m_service, {test::FakeAccount{QJsonObject{{u"id"_s, kRoleOwnerId},
                                                      {u"name"_s, u"Hla"_s},
                                                      {u"email"_s, kRoleOwnerEmail}},
                                          u"token-hla"_s,
                                          QJsonArray{QJsonObject{{u"id"_s, kRoleCompanyId},
                                                                 {u"name"_s, u"Hla Trading"_s},
                                                                 {u"role_name"_s, u"Owner"_s},
                                                                 {u"role"_s, storedRole}}}}});
        startProgram();
    }

    // GoogleTest also runs this after a failed assertion in SetUp, so m_app is checked before the
    // window is used. Without a visible company pill there is nothing to click, and the sign-out
    // is skipped.
    void TearDown() override
    {
        // Leaves the machine signed out, as the next test expects to find it.
        if (m_app && m_app->window() && waitForShown<QAbstractButton>(u"companyPill"_s)) {
            QTest::mouseClick(waitForShown<QAbstractButton>(u"companyPill"_s), Qt::LeftButton);
            if (auto *row = waitForShown<QAbstractButton>(u"signOutRow"_s)) {
                QTest::mouseClick(row, Qt::LeftButton);
                if (auto *confirm = waitForShown<QAbstractButton>(u"confirmButton"_s))
                    QTest::mouseClick(confirm, Qt::LeftButton);
                (void)waitForShown(u"authEmailField"_s);
            }
        }
        // The program is destroyed only after the wait for the sign-in field, which gives the
        // sign-out time to finish while the program still runs.
        m_app.reset();
    }

    // Called again within a test, this acts as a restart: the service and its roles belong to the
    // fixture and stay as they were.
    void startProgram()
    {
        CompositionFixture::startProgram(m_service);
        m_app->window()->show();
    }

    bool waitForMainLayout() { return waitForRoute(RootRoute::mainLayout); }

    // Ends only when the private channel is joined, so a role change made straight afterwards can
    // reach the program as a notice. No button is clicked after the code is typed; the main layout
    // is simply awaited.
    void signIn()
    {
        auto *email = waitForShown(u"authEmailField"_s);
        ASSERT_NE(email, nullptr);
        // The named widget wraps the actual line edit, which is what has to receive the keys.
        QLineEdit *edit = email->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClicks(edit, kRoleOwnerEmail);
        auto *login = waitForShown<QAbstractButton>(u"loginButton"_s);
        ASSERT_NE(login, nullptr);
        QTest::mouseClick(login, Qt::LeftButton);
        // The code exists only once the request has reached the service; waiting here keeps the
        // dereference below from meeting an empty optional.
        ASSERT_TRUE(test::waitUntil(
            [&] { return m_service.lastOneTimeCode(kRoleOwnerEmail).has_value(); }));
        QWidget *otp = waitForShown(u"otpField"_s);
        ASSERT_NE(otp, nullptr);
        otp->setFocus();
        QTest::keyClicks(otp, *m_service.lastOneTimeCode(kRoleOwnerEmail));
        ASSERT_TRUE(waitForMainLayout());
        ASSERT_TRUE(waitForPrivateChannel());
    }

    // The notices reach the program once its private channel is joined.
    bool waitForPrivateChannel()
    {
        // Asks the service which sockets have joined, here on private-App.Models.User.70; one is
        // enough.
        return test::waitUntil([&] {
            return !m_service.pusher()
                        .channelSockets(u"private-App.Models.User."_s + kRoleOwnerId)
                        .isEmpty();
        });
    }

    // Looks the container up on each call, so reads after a restart go to the new session. It
    // dereferences the pointer, so a session has to exist.
    static ProviderContainer &session() { return *currentSessionContainer(); }

    // Can be polled while no session exists yet. A false answer means either no session or a set
    // without the slug.
    static bool holds(const QString &slug)
    {
        return currentSessionContainer() &&
               session().read(currentPermissionsProvider).contains(slug);
    }

    // An empty optional means no company or no role, which differs from a role with an empty list.
    // The result is a list, so comparisons with it depend on order.
    static std::optional<QStringList> storedPermissions()
    {
        const std::optional<Company> &company = session().read(sessionProvider).currentCompany;
        if (!company || !company->role)
            return std::nullopt;
        return company->role->permissions;
    }

    /// Opens the company menu; whether it offers "Company Settings".
    bool companyMenuOffersSettings()
    {
        auto *pill = waitForShown<QAbstractButton>(u"companyPill"_s);
        if (!pill)
            return false;
        QTest::mouseClick(pill, Qt::LeftButton);
        // The sign-out row serves as the sign that the menu is open. After that the settings row
        // is looked up just once, so its absence is answered without running into a timeout.
        QWidget *user = waitForShown(u"signOutRow"_s);
        const bool offered = waitForShownNow(u"companySettingsRow"_s);
        if (user)
            QTest::keyClick(user, Qt::Key_Escape);
        // The menu has to be gone before returning, or the next click on the pill would meet a
        // menu that is still open.
        test::waitUntil([&] { return !waitForShownNow(u"signOutRow"_s); });
        return offered;
    }

    // Looks once and does not wait. It goes through all widgets of that name because a hidden one
    // may come before a visible one; a widget inside a hidden parent counts as not visible.
    bool waitForShownNow(const QString &name) const
    {
        for (QWidget *widget : m_app->window()->findChildren<QWidget *>(name)) {
            if (widget->isVisible())
                return true;
        }
        return false;
    }

    bool sidebarShowsNotes() const { return waitForShownNow(u"navItem_note"_s); }

    // Counts requests received, including those answered with an error.
    int roleFetches() const { return int(m_service.requests("GET", u"/role/current"_s).size()); }

    // The base class holds m_app and would destroy it after this member, so TearDown resets it
    // while the service still exists.
    test::FakeService m_service;
    std::shared_ptr<test::FakeRoleStore> m_roles;
    QString m_ownerRole;
};

// Takes one role through four stages: fetched, reduced, restored, and changed while its fetch
// fails. The expected counts of 1 and 2 depend on this order.
TEST_F(RolePermissionsEndToEnd, TheFetchedRoleGatesTheShellAndFollowsTheService)
{
    signIn();
    // Online: one fetch, and its set replaces the older stored copy.
    ASSERT_TRUE(test::waitUntil([&] { return holds(u"view_company_setting"_s); }));
    EXPECT_EQ(roleFetches(), 1);
    EXPECT_TRUE(companyMenuOffersSettings());
    EXPECT_TRUE(sidebarShowsNotes());

    // "Company Settings" leads to the company's roles.
    QTest::mouseClick(waitForShown<QAbstractButton>(u"companyPill"_s), Qt::LeftButton);
    auto *settings = waitForShown<QAbstractButton>(u"companySettingsRow"_s);
    ASSERT_NE(settings, nullptr);
    QTest::mouseClick(settings, Qt::LeftButton);
    ASSERT_NE(waitForShown(u"roleListDesktopPage"_s), nullptr);
    EXPECT_NE(waitForShown(u"roleTable"_s), nullptr);
    EXPECT_NE(waitForShown(u"roleCreateButton"_s), nullptr);

    // An administrator takes the setting away: the notice re-fetches once,
    // the shell follows and the stored role is patched.
    QStringList without = test::fakeDefaultPermissions(u"owner"_s);
    // The first slug governs the menu row and the second the sidebar's note item, so removing both
    // tests two parts of the shell with one notice.
    without.removeAll(u"view_company_setting"_s);
    without.removeAll(u"view_note"_s);
    m_roles->setPermissions(m_ownerRole, without);
    ASSERT_TRUE(test::waitUntil([&] { return !holds(u"view_company_setting"_s); }));
    EXPECT_EQ(roleFetches(), 2);
    // Polled separately, since a change in the live set does not by itself show that the stored
    // copy has changed.
    ASSERT_TRUE(test::waitUntil([&] { return storedPermissions() == without; }));
    EXPECT_FALSE(companyMenuOffersSettings());
    EXPECT_TRUE(test::waitUntil([&] { return !sidebarShowsNotes(); }));

    // Given back, it returns without a restart.
    m_roles->setPermissions(m_ownerRole, test::fakeDefaultPermissions(u"owner"_s));
    ASSERT_TRUE(test::waitUntil([&] { return holds(u"view_company_setting"_s); }));
    EXPECT_TRUE(companyMenuOffersSettings());
    EXPECT_TRUE(test::waitUntil([&] { return sidebarShowsNotes(); }));

    // A notice whose fetch fails keeps the last known role, stored and live.
    const int before = roleFetches();
    // Scripted before the role changes, because the change sends the notice that starts the fetch.
    m_service.script("GET", u"/role/current"_s,
                     test::FakeAnswer(test::FakeResponse::json(QJsonObject(), 500)));
    m_roles->setPermissions(m_ownerRole, {u"view_note"_s});
    ASSERT_TRUE(test::waitUntil([&] { return roleFetches() == before + 1; }));
    // The request count is awaited first; otherwise "not loading" could be true simply because the
    // fetch had not begun.
    ASSERT_TRUE(test::waitUntil([&] { return !session().read(currentRoleProvider).isLoading(); }));
    EXPECT_TRUE(holds(u"view_company_setting"_s)) << "the stored role serves after a failure";
    EXPECT_EQ(storedPermissions(), test::fakeDefaultPermissions(u"owner"_s));
}

TEST_F(RolePermissionsEndToEnd, TheNarrowHubGivesThePagesTheirOwnFormWithAWayBack)
{
    signIn();
    // The window never gets narrower than the desktop limit; the hub's narrow
    // grid asks the program's builder for each card's page in its narrow form.
    const SettingsCategoryPageBuilder build = session().read(settingsCategoryPageProvider);
    ASSERT_TRUE(build);
    // role_permission has a differently named page for each form, while chatting_policy keeps one
    // name for both, so there only the back button tells the forms apart.
    struct Expected {
        const char16_t *category;
        SettingsCategoryForm form;
        const char16_t *page;
        bool hasBar;
    };
    for (const Expected &c :
         {Expected{u"role_permission", SettingsCategoryForm::desktop, u"roleListDesktopPage",
                   false},
          Expected{u"role_permission", SettingsCategoryForm::narrow, u"roleListMobilePage", true},
          Expected{u"chatting_policy", SettingsCategoryForm::desktop, u"chattingPolicyPage", false},
          Expected{u"chatting_policy", SettingsCategoryForm::narrow, u"chattingPolicyPage",
                   true}}) {
        SCOPED_TRACE(QString::fromUtf16(c.category).toStdString());
        // The test owns the page and deletes it at the end of each round, before the session goes.
        std::unique_ptr<QWidget> page(
            build(session(), QString::fromUtf16(c.category), c.form, nullptr));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->objectName(), QString::fromUtf16(c.page));
        EXPECT_EQ(page->findChild<QWidget *>(u"appBarBack"_s) != nullptr, c.hasBar);
    }
}

TEST_F(RolePermissionsEndToEnd, OfflineTheStoredRoleServesWithoutARequest)
{
    signIn();
    ASSERT_TRUE(test::waitUntil([&] { return holds(u"view_company_setting"_s); }));
    // Differs from the sign-in copy, which has only view_note, and from the owner's defaults, so
    // finding exactly this set after the restart points to the patched record.
    QStringList reduced{u"view_note"_s, u"create_roles"_s};
    m_roles->setPermissions(m_ownerRole, reduced);
    ASSERT_TRUE(test::waitUntil([&] { return storedPermissions() == reduced; }));

    // Restart, then lose the connection: the patched stored role serves. The
    // network goes once the start-up is in: its role read has reached the
    // service, and the connection monitor's first probe has answered, which
    // would otherwise report the service reachable again.
    startProgram();
    ASSERT_TRUE(waitForMainLayout());
    ASSERT_TRUE(test::waitUntil([&] {
        return session().read(checkHasInternetProvider).has_value() &&
               !session().read(currentRoleProvider).isLoading();
    }));
    // Taken after the start-up's own read, so any later increase would be a request made offline.
    const int fetches = roleFetches();
    // What the connection monitor reports once the network is gone.
    session().read(checkHasInternetProvider.notifier()).setState(false);
    ASSERT_TRUE(test::waitUntil([&] {
        const AsyncValue<std::optional<RoleDetail>> role = session().read(currentRoleProvider);
        // There are two layers: the provider may have no value yet, and the value is itself an
        // optional role that may be empty.
        return !role.isLoading() && role.value() && role.value()->has_value();
    }));
    // Compared as a set, so order plays no part here.
    EXPECT_EQ(session().read(currentPermissionsProvider),
              (QSet<QString>{u"view_note"_s, u"create_roles"_s}));
    EXPECT_EQ(roleFetches(), fetches) << "offline, nothing is asked";
    EXPECT_FALSE(companyMenuOffersSettings());
}

} // namespace
} // namespace tavrin
