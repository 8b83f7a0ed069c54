/*
 * Runs the whole program against an in-process fake service and follows two pictures from files on
 * disk to the records that show them. The fixture seeds one user who owns one company, installs
 * the service's routes over shared stores, and only then starts the program. The test signs in
 * through the real screens, picks files in Qt's dialog, and judges the outcome by the stores,
 * which hold what reached the service, and by the program's own session state.
 */
#include "app/app_composition.h"
#include "app/root/root_screen.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/company_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/profile_routes.h"
#include "fake_service/role_routes.h"
#include "fake_service/upload_routes.h"
#include "fake_service/wait_until.h"
#include "features/auth/domain/session_providers.h"
#include "fresh_machine.h"
#include "shared/feedback/app_toast.h"
#include "shared/files/image_pick_util.h"
#include "shared/theme/theme_controller.h"
#include "support/disk_files.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kUploadsUserEmail = u"thiri@example.test"_s;
const QString kUploadsUserId = u"81"_s;
const QString kUploadsCompanyId = u"401"_s;

// The program's own composition over the fake service with its upload host:
// pictures picked in the system's dialog go up through the real uploader and
// are linked by the profile and company requests.
class UploadsEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_pictures.isValid());
        ASSERT_TRUE(m_service.start());
        // The auth account further down carries the same token text. The two must stay equal, or
        // requests made after sign-in would not count as this user's.
        m_service.addUser(test::FakeUser{kUploadsUserId, u"token-thiri"_s, {}});
        const QJsonObject user{
            {u"id"_s, kUploadsUserId}, {u"name"_s, u"Thiri"_s}, {u"email"_s, kUploadsUserEmail}};
        m_roles = test::installRoleRoutes(m_service);
        // Seeding returns the role's id, which the permission and assignment calls need, so it
        // comes first.
        const QString role = m_roles->seedCompany(kUploadsCompanyId);
        m_roles->setPermissions(role, test::FakeCompanyDirectory::ownerPermissions());
        m_roles->assign(kUploadsUserId, kUploadsCompanyId, role);
        m_companies->putCompany(
            QJsonObject{{u"id"_s, kUploadsCompanyId}, {u"name"_s, u"Thiri Textiles"_s}});
        // Membership is recorded in the company directory as well as in the role store. Both are
        // given the owner's permissions, so a change to one belongs in the other.
        m_companies->addMember(kUploadsUserId, kUploadsCompanyId,
                               test::FakeCompanyDirectory::role(
                                   u"owner"_s, test::FakeCompanyDirectory::ownerPermissions()));
        // companiesOf is asked while the account is being built, so the company and the membership
        // have to be in the directory by this point.
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{user, u"token-thiri"_s, m_companies->companiesOf(kUploadsUserId)}});
        test::installCompanyRoutes(m_service, m_companies);
        // The user goes in without a profile_photo key, so profilePhoto() starts out empty and its
        // later value can only come from the upload.
        m_profiles->users.insert(kUploadsUserId, user);
        test::installProfileRoutes(m_service, m_profiles);
        m_uploads = test::installUploadRoutes(m_service);
        // Joins two otherwise separate stores: the id of a completed upload is noted in the
        // profile store. The lambda holds its own shared pointer, so the store outlives any late
        // call. It can be added only after installUploadRoutes has returned m_uploads.
        m_uploads->onCompleted.push_back(
            [profiles = m_profiles](const QString &id) { profiles->completedUploads.append(id); });
        startProgram(m_service);
        m_app->window()->show();
    }

    void TearDown() override { stopProgram(); }

    // Walks the email and one-time-code screens. It returns void because the ASSERT macros need
    // that, and a failed one ends this helper alone.
    void signIn()
    {
        ASSERT_TRUE(waitForRoute(kSignInRoute));
        QWidget *field = waitForShown(u"authEmailField"_s);
        ASSERT_NE(field, nullptr);
        auto *edit = field->findChild<QLineEdit *>();
        edit->setFocus();
        QTest::keyClicks(edit, kUploadsUserEmail);
        click(u"loginButton"_s);
        // The code exists only once the service has handled the login request, so the test waits
        // for it before it turns to the code field.
        ASSERT_TRUE(test::waitUntil(
            [&] { return m_service.lastOneTimeCode(kUploadsUserEmail).has_value(); }));
        QWidget *otp = waitForShown(u"otpField"_s);
        ASSERT_NE(otp, nullptr);
        otp->setFocus();
        // No button is pressed after the code; typing it is enough to reach the main layout.
        QTest::keyClicks(otp, *m_service.lastOneTimeCode(kUploadsUserEmail));
        ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    }

    // A real picture, drawn by ImageMagick.
    QString picture(const QString &name, const QString &colour)
    {
        return test::magickPicture(m_pictures.path(), name, colour);
    }

    // As a user would: type the path into the system dialog and open it.
    void chooseInDialog(const QString &path)
    {
        QFileDialog *dialog = nullptr;
        // The lambda both stores the pointer and tests it, so when the wait succeeds dialog is not
        // null.
        ASSERT_TRUE(test::waitUntil([&] { return (dialog = ImagePickUtil::openDialog()); }));
        // This is the object name inside Qt's own widget dialog; a native dialog would have no
        // such child.
        auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        ASSERT_NE(name, nullptr);
        name->setText(path);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own handling of the typed path still runs.
        static_cast<QDialog *>(dialog)->accept();
    }

    // An unknown user, a missing key and a JSON null all give nullopt; only a string counts as a
    // photo.
    std::optional<QString> profilePhoto() const
    {
        const QJsonValue photo = m_profiles->users.value(kUploadsUserId).value(u"profile_photo"_s);
        return photo.isString() ? std::optional<QString>(photo.toString()) : std::nullopt;
    }

    std::optional<QString> companyLogo() const
    {
        const std::optional<QJsonObject> company = m_companies->company(kUploadsCompanyId);
        if (!company || !company->value(u"profile"_s).isString())
            return std::nullopt;
        return company->value(u"profile"_s).toString();
    }

    test::FakeService m_service;
    QTemporaryDir m_pictures;
    std::shared_ptr<test::FakeRoleStore> m_roles;
    // The company and profile stores exist from construction because SetUp fills them before
    // installing their routes. m_roles and m_uploads stay null until their install calls return
    // them.
    std::shared_ptr<test::FakeCompanyDirectory> m_companies =
        std::make_shared<test::FakeCompanyDirectory>();
    std::shared_ptr<test::FakeProfileStore> m_profiles = std::make_shared<test::FakeProfileStore>();
    std::shared_ptr<test::FakeUploadStore> m_uploads;
};

TEST_F(UploadsEndToEnd, PicturesFromDiskBecomeTheProfilePhotoAndTheCompanyLogo)
{
    signIn();
    EXPECT_EQ(AppComposition::unsetRequiredProviders(*currentSessionContainer()), QStringList());

    // The profile photo, from the profile edit sheet's camera button.
    const QString face = picture(u"face.png"_s, u"red"_s);
    click(u"companyPill"_s);
    QAbstractButton *userRow = nullptr;
    // The row is found by its text, and the search is repeated because the row appears some time
    // after the click on the pill.
    ASSERT_TRUE(test::waitUntil([&] {
        for (auto *button : m_app->window()->findChildren<QAbstractButton *>())
            if (button->isVisible() && button->text() == u"Thiri"_s)
                userRow = button;
        return userRow != nullptr;
    }));
    QTest::mouseClick(userRow, Qt::LeftButton);
    click(u"profileSheetEditButton"_s);
    ASSERT_NE(waitForShown(u"profileEditSidesheet"_s), nullptr);
    click(u"profilePhotoButton"_s);
    chooseInDialog(face);
    ASSERT_TRUE(test::waitUntil([&] { return profilePhoto().has_value(); }));
    ASSERT_EQ(m_uploads->uploads.size(), 1);
    // A reference into the store's list, so its checks are finished before the second upload can
    // make the list grow.
    const test::FakeUpload &photo = m_uploads->uploads.first();
    EXPECT_EQ(photo.type, u"user_profile"_s);
    EXPECT_EQ(photo.partFileName, u"face.png"_s);
    EXPECT_EQ(photo.contentType, "image/png");
    EXPECT_EQ(photo.fileSize, QFileInfo(face).size());
    EXPECT_TRUE(photo.completed);
    EXPECT_EQ(*profilePhoto(), u"https://content.example.test/photos/"_s + photo.uploadId);
    // The program holds the new photo too (the success toast is kept from
    // repeating within seconds, so it is no witness here).
    EXPECT_TRUE(test::waitUntil([&] {
        const std::optional<User> &me = currentSessionContainer()->read(sessionProvider).user;
        return me && me->profilePhoto == profilePhoto();
    }));
    // Closes the sheet. The wait for it to disappear comes before the next click on the pill.
    QTest::keyClick(m_app->window(), Qt::Key_Escape);

    // The company logo, from the company card of the settings page; a
    // refused type first shows its text.
    const QString logo = picture(u"logo.png"_s, u"blue"_s);
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"profileEditSidesheet"_s) == nullptr; }));
    click(u"companyPill"_s);
    click(u"companySettingsRow"_s);
    QWidget *picker = waitForShown(u"companyLogoPicker"_s);
    ASSERT_NE(picker, nullptr);
    // Eight pixels in from the right and bottom edges, where the badge sits: a picker of 96 by 96
    // is clicked at (88, 88).
    const QPoint badge(picker->width() - 8, picker->height() - 8);
    // Set up before the dialog opens, and spent on the first try: the same file goes through on
    // the second pick with nothing more scripted.
    test::scriptUploadFailure(m_service, 415, QJsonObject{{u"failed_reason"_s, u"mime_blocked"_s}});
    QTest::mouseClick(picker, Qt::LeftButton, {}, badge);
    chooseInDialog(logo);
    EXPECT_TRUE(test::waitUntil([&] {
        return AppToast::liveMessage() ==
               std::optional<QString>(u"This file type isn't allowed."_s);
    }));
    // The refused upload must leave no logo behind; this also makes the later wait for a logo
    // prove the second try.
    EXPECT_EQ(companyLogo(), std::nullopt);

    // Until the first dialog is gone, chooseInDialog could take hold of it instead of the new one.
    ASSERT_TRUE(test::waitUntil([&] { return !ImagePickUtil::openDialog(); }));
    QTest::mouseClick(picker, Qt::LeftButton, {}, badge);
    chooseInDialog(logo);
    ASSERT_TRUE(test::waitUntil([&] { return companyLogo().has_value(); }));
    // The newest entry is taken, so the checks do not depend on whether the refused try left one
    // of its own.
    const test::FakeUpload &stored = m_uploads->uploads.last();
    EXPECT_EQ(stored.type, u"company_profile"_s);
    EXPECT_EQ(stored.partFileName, u"logo.png"_s);
    EXPECT_TRUE(stored.completed);
    EXPECT_EQ(*companyLogo(),
              u"https://files.example.test/company/"_s + stored.uploadId + u".png"_s);
}

} // namespace
} // namespace tavrin
