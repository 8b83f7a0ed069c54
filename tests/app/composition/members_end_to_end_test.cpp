/*
 * Walks the whole program through its window, against a fake service whose stores the test can
 * read, so that each change is checked both on the screen and at the service. The set-up seeds the
 * company, installs the routes and starts the program; `signIn` then brings it to the main layout,
 * from where the test goes on by clicks. The steps of the test build on one another: a removal
 * changes the counts that a later step expects, so their order matters. The tear-down signs out
 * through the same window before the program is destroyed.
 */
#include "app/app_composition.h"
#include "app/root/root_screen.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/member_routes.h"
#include "fake_service/role_routes.h"
#include "fake_service/upload_routes.h"
#include "fake_service/wait_until.h"
#include "fresh_machine.h"
#include "shared/controls/hoverable_table_icon.h"
#include "shared/files/image_pick_util.h"
#include "shared/member_picker/company_select_members_provider.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/tables/reusable_table.h"
#include "shared/theme/theme_controller.h"
#include "support/run_task.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kMembersOwnerEmail = u"owner@example.test"_s;
const QString kMembersOwnerId = u"80"_s;
const QString kMembersCompanyId = u"401"_s;

// The program's composition over the fake service with its role and member
// routes: the owner of a company of 33 people reaches their list from the
// settings hub.
class MembersEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        m_service.addUser(test::FakeUser{kMembersOwnerId, u"token-owner"_s, {}});
        m_roles = test::installRoleRoutes(m_service);
        m_ownerRole = m_roles->seedCompany(kMembersCompanyId);
        m_roles->assign(kMembersOwnerId, kMembersCompanyId, m_ownerRole);
        // Roles are picked by position: 0 for the owner, 2 for the staff, 3 for the pending and
        // the removed member. The seeded company therefore needs at least four roles, in a stable
        // order.
        const QList<QJsonObject> roles = m_roles->rolesOf(kMembersCompanyId);
        m_members->put(kMembersCompanyId,
                       test::fakeMemberRow(kMembersOwnerId, u"Owner Person"_s, u"active"_s,
                                           test::fakeMemberRole(roles.at(0))));
        // Thirty staff and the owner make 31 active members, one more than the 30 rows the table
        // shows at once. With one pending and one banned member the company has 33. Changing any
        // of these numbers changes the counts the test expects.
        for (int i = 1; i <= 30; ++i)
            m_members->put(kMembersCompanyId,
                           test::fakeMemberRow(u"m%1"_s.arg(i), u"Staff %1"_s.arg(i), u"active"_s,
                                               test::fakeMemberRole(roles.at(2)), u"Pixel 7"_s,
                                               u"198.51.100.%1"_s.arg(i)));
        m_members->put(kMembersCompanyId,
                       test::fakeMemberRow(u"p1"_s, u"Pending One"_s, u"pending"_s,
                                           test::fakeMemberRole(roles.at(3))));
        m_members->put(kMembersCompanyId,
                       test::fakeMemberRow(u"b1"_s, u"Removed One"_s, u"banned"_s,
                                           test::fakeMemberRole(roles.at(3))));
        test::installMemberRoutes(m_service, m_members, m_roles);
        m_uploads = test::installUploadRoutes(m_service);
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{
                QJsonObject{{u"id"_s, kMembersOwnerId},
                            {u"name"_s, u"Owner Person"_s},
                            {u"email"_s, kMembersOwnerEmail}},
                u"token-owner"_s,
                QJsonArray{QJsonObject{
                    {u"id"_s, kMembersCompanyId},
                    {u"name"_s, u"People Co"_s},
                    {u"role_name"_s, u"Owner"_s},
                    {u"role"_s, test::FakeRoleStore::companyRole(*m_roles->role(m_ownerRole))}}}}});
        CompositionFixture::startProgram(m_service);
        m_app->window()->show();
    }

    // GoogleTest runs this even when the set-up or the test has failed, so each step first checks
    // that its widget is there and a missing one only skips the rest of the sign-out. The wait for
    // the email field lets the sign-out finish before the program goes.
    void TearDown() override
    {
        if (m_app && m_app->window() && waitForShown<QAbstractButton>(u"companyPill"_s)) {
            QTest::mouseClick(waitForShown<QAbstractButton>(u"companyPill"_s), Qt::LeftButton);
            if (auto *row = waitForShown<QAbstractButton>(u"signOutRow"_s)) {
                QTest::mouseClick(row, Qt::LeftButton);
                if (auto *confirm = waitForShown<QAbstractButton>(u"confirmButton"_s))
                    QTest::mouseClick(confirm, Qt::LeftButton);
                (void)waitForShown(u"authEmailField"_s);
            }
        }
        // Done here and not left to the destructors: `m_app` belongs to the base class and would
        // outlive `m_service`.
        m_app.reset();
    }

    // A failed assertion leaves only this function, which has to return void for `ASSERT_*` to
    // compile.
    void signIn()
    {
        auto *email = waitForShown(u"authEmailField"_s);
        ASSERT_NE(email, nullptr);
        // The named widget wraps the real input, so the keys have to go to the line edit inside
        // it.
        QLineEdit *edit = email->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClicks(edit, kMembersOwnerEmail);
        click(u"loginButton"_s);
        // The code exists only after the service has handled the login request, so it is awaited
        // before it is read and typed.
        ASSERT_TRUE(test::waitUntil(
            [&] { return m_service.lastOneTimeCode(kMembersOwnerEmail).has_value(); }));
        QWidget *otp = waitForShown(u"otpField"_s);
        ASSERT_NE(otp, nullptr);
        otp->setFocus();
        QTest::keyClicks(otp, *m_service.lastOneTimeCode(kMembersOwnerEmail));
        ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
        // Reaching the main layout says nothing about the live channel, so the subscription is
        // awaited on its own. For user 80 the channel is "private-App.Models.User.80".
        ASSERT_TRUE(test::waitUntil([&] {
            return !m_service.pusher()
                        .channelSockets(u"private-App.Models.User."_s + kMembersOwnerId)
                        .isEmpty();
        }));
    }

    // Usable only while a session exists, so after `signIn`. The container is looked up on each
    // call and never kept.
    static ProviderContainer &session() { return *currentSessionContainer(); }

    // A real picture, drawn by ImageMagick, chosen in the system's dialog.
    void choosePicture()
    {
        ASSERT_TRUE(m_pictures.isValid());
        const QString path = m_pictures.filePath(u"face.png"_s);
        QProcess convert;
        // Needs `convert` on the path. If it can't be started or takes more than 20 seconds, the
        // wait returns false and the test stops here, before it looks for a dialog.
        convert.start(u"convert"_s, {u"-size"_s, u"64x64"_s, u"xc:green"_s, path});
        ASSERT_TRUE(convert.waitForFinished(20'000));
        QFileDialog *dialog = nullptr;
        // The assignment inside the condition is meant: each pass stores the dialog, and a null
        // pointer keeps the wait going.
        ASSERT_TRUE(test::waitUntil([&] { return (dialog = ImagePickUtil::openDialog()); }));
        // This is the input of Qt's own file dialog; a native dialog of the platform has no such
        // child.
        auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        ASSERT_NE(name, nullptr);
        name->setText(path);
        // `accept` is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs and takes the typed path.
        static_cast<QDialog *>(dialog)->accept();
    }

    bool showsRemoveIcons() const { return shown(u"memberRemove_m1"_s) != nullptr; }

    test::FakeService m_service;
    std::shared_ptr<test::FakeRoleStore> m_roles;
    // Created with the fixture because the set-up fills it before the member routes are installed.
    // The role and upload stores come from their installers and are null until then.
    std::shared_ptr<test::FakeMemberStore> m_members = std::make_shared<test::FakeMemberStore>();
    std::shared_ptr<test::FakeUploadStore> m_uploads;
    // Deletes the drawn picture along with itself, so it has to live until the upload is done.
    QTemporaryDir m_pictures;
    QString m_ownerRole;
};

TEST_F(MembersEndToEnd, TheHubLeadsToTheMembersWhoseActionsFollowTheRole)
{
    signIn();
    // The permissions may arrive after the main layout shows, so the test waits for them before it
    // opens the settings.
    ASSERT_TRUE(test::waitUntil(
        [&] { return session().read(currentPermissionsProvider).contains(u"view_user"_s); }));
    click(u"companyPill"_s);
    click(u"companySettingsRow"_s);
    auto *category = waitForShown(u"settingsCategory_member_list"_s);
    ASSERT_NE(category, nullptr);
    QTest::mouseClick(category, Qt::LeftButton);
    ASSERT_NE(waitForShown(u"memberListPage"_s), nullptr);

    // The counts and the first page of 30 active members, in the table.
    auto *total = waitForShown<QLabel>(u"memberSummaryTotalCount"_s);
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->text(), u"33"_s);
    EXPECT_EQ(waitForShown<QLabel>(u"memberSummaryActiveCount"_s)->text(), u"31"_s);
    auto *table = waitForShown<ReusableTable>(u"memberTable"_s);
    ASSERT_NE(table, nullptr);
    // 31 active members don't fit on a page of 30, which is also why the pagination has to be
    // there.
    EXPECT_EQ(table->options().rowCount, 30);
    ASSERT_NE(waitForShown(u"memberPagination"_s), nullptr);
    EXPECT_EQ(shown(u"memberRemove_80"_s), nullptr) << "the owner offers no removal";
    ASSERT_TRUE(test::waitUntil([&] { return showsRemoveIcons(); }));

    // The member pickers read the same directory.
    const Result<QList<CompanyMember>> picker =
        test::runTask(session().future(companySelectMembersProvider));
    ASSERT_TRUE(picker.data());
    // The pickers get the 31 active members, without the pending and the banned one, and aren't
    // cut at the table's 30 rows.
    EXPECT_EQ(picker.data()->size(), 31);

    // Removing a member: confirm, the member moves to "Removed", counts follow.
    QTest::mouseClick(waitForShown(u"memberRemove_m1"_s), Qt::LeftButton);
    click(u"confirmButton"_s);
    // The service's record is checked first, then the screen, so a failure tells whether the
    // request or the refresh went missing.
    ASSERT_TRUE(test::waitUntil([&] {
        return m_members->member(kMembersCompanyId, u"m1"_s)->value(u"status"_s) == u"banned"_s;
    }));
    ASSERT_TRUE(test::waitUntil([&] {
        auto *banned = shown<QLabel>(u"memberSummaryBannedCount"_s);
        // The member seeded as banned and the one just removed make 2.
        return banned && banned->text() == u"2"_s;
    }));

    // A new photo for a member goes up through the upload server, then the profile.
    QTest::mouseClick(waitForShown(u"memberEdit_m2"_s), Qt::LeftButton);
    ASSERT_NE(waitForShown(u"editMemberProfileSheet"_s), nullptr);
    QTest::mouseClick(waitForShown(u"editProfileCamera"_s), Qt::LeftButton);
    choosePicture();
    // `last` must not be called on an empty list, hence the order of the two conditions.
    ASSERT_TRUE(test::waitUntil(
        [&] { return !m_uploads->uploads.isEmpty() && m_uploads->uploads.last().completed; }));
    const test::FakeUpload upload = m_uploads->uploads.last();
    EXPECT_EQ(upload.type, u"member_profile"_s);
    // The upload has to name the edited member, m2, and not the signed-in owner.
    EXPECT_EQ(upload.payload, std::optional(QJsonObject{{u"target_user_id"_s, u"m2"_s}}));
    auto *update = waitForShown<QAbstractButton>(u"memberSheetUpdate"_s);
    ASSERT_NE(update, nullptr);
    // The service can count the upload as complete before the program has heard of it, so the
    // button is awaited before the click.
    ASSERT_TRUE(test::waitUntil([&] { return update->isEnabled(); }));
    QTest::mouseClick(update, Qt::LeftButton);
    // The profile has to point at this very upload: an id of "7" would give "/uploads/7".
    ASSERT_TRUE(test::waitUntil([&] {
        return m_members->member(kMembersCompanyId, u"m2"_s)->value(u"profile"_s) ==
               QJsonValue(u"/uploads/"_s + upload.uploadId);
    }));
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"editMemberProfileSheet"_s) == nullptr; }));

    // An administrator takes "remove_user" away: the icons go without a restart.
    QStringList without = test::fakeDefaultPermissions(u"owner"_s);
    without.removeAll(u"remove_user"_s);
    m_roles->setPermissions(m_ownerRole, without);
    EXPECT_TRUE(test::waitUntil([&] { return !showsRemoveIcons(); }));
}

} // namespace
} // namespace tavrin
