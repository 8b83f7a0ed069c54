#include "app/app_composition.h"
#include "app/root/root_screen.h"
#include "composition_fixture.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/role_routes.h"
#include "fake_service/wait_until.h"
#include "features/auth/domain/session_providers.h"
#include "features/roles/domain/role_providers.h"
#include "fresh_machine.h"
#include "shared/fields/common_otp_field.h"
#include "shared/theme/theme_controller.h"
#include "support/run_task.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kReaderEmail = u"khin@example.test"_s;
const QString kReaderId = u"95"_s;
const QString kReaderCompany = u"601"_s;
const QString kReaderToken = u"token-khin"_s;

// Signing in and being signed out as the program does it, over the fake
// service: what the sign-in screen tells the user on the way.
class SignInEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        m_service.addUser(test::FakeUser{kReaderId, kReaderToken, {}});
        m_roles = test::installRoleRoutes(m_service);
        m_roles->assign(kReaderId, kReaderCompany, m_roles->seedCompany(kReaderCompany));
        test::installAuthRoutes(
            m_service, {test::FakeAccount{QJsonObject{{u"id"_s, kReaderId},
                                                      {u"name"_s, u"Khin"_s},
                                                      {u"email"_s, kReaderEmail}},
                                          kReaderToken,
                                          QJsonArray{QJsonObject{{u"id"_s, kReaderCompany},
                                                                 {u"name"_s, u"Khin Prints"_s}}}}});
        startProgram(m_service);
        m_app->window()->show();
    }

    void TearDown() override { stopProgram(); }

    QString shownText(const QString &name) const
    {
        const auto *label = shown<QLabel>(name);
        return label ? label->text() : QString();
    }

    /// Asks for a code for `email` and returns the field it is typed into.
    CommonOtpField *askForCode(const QString &email)
    {
        auto *field = waitForShown(u"authEmailField"_s);
        EXPECT_NE(field, nullptr);
        if (!field)
            return nullptr;
        QLineEdit *edit = field->findChild<QLineEdit *>();
        edit->setFocus();
        QTest::keyClicks(edit, email);
        click(u"loginButton"_s);
        EXPECT_TRUE(test::waitUntil([&] { return m_service.lastOneTimeCode(email).has_value(); }));
        return waitForShown<CommonOtpField>(u"otpField"_s);
    }

    test::FakeService m_service;
    std::shared_ptr<test::FakeRoleStore> m_roles;
};

// A refused code is typed over: the user types the right one into the same
// boxes, without deleting the wrong digits first, and is signed in. The code
// screen says where the code went.
TEST_F(SignInEndToEnd, AWrongCodeIsTypedOver)
{
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    CommonOtpField *otp = askForCode(kReaderEmail);
    ASSERT_NE(otp, nullptr);
    EXPECT_EQ(shownText(u"loginCodeInstruction"_s),
              u"Enter the 6-digit code sent to k***@example.test"_s);
    const QString code = *m_service.lastOneTimeCode(kReaderEmail);
    QString wrong = code;
    wrong[0] = code[0] == u'9' ? u'1' : QChar(code[0].unicode() + 1);

    otp->setFocus();
    QTest::keyClicks(otp, wrong);
    ASSERT_TRUE(test::waitUntil([&] {
        return shownText(u"otpError"_s) == u"Login failed. Please check your OTP and try again."_s;
    }));
    ASSERT_TRUE(test::waitUntil([&] { return otp->hasFocus(); }))
        << "the keyboard is back in the code field";
    EXPECT_EQ(otp->text(), wrong) << "the refused code stays to be typed over";

    QTest::keyClicks(otp, code);
    EXPECT_EQ(otp->text(), code);
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
}

// The service refuses the token on "/role/current": the window ends on the
// sign-in screen, which says why; the unsent drafts of the user stay on the
// device for their next sign-in, the token does not. Asking for a new code
// puts the notice away.
TEST_F(SignInEndToEnd, ARefusedTokenEndsOnTheSignInScreenWithTheReason)
{
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kReaderEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(test::waitUntil([&] {
        const auto role = session->read(currentRoleProvider);
        return !role.isLoading() && !role.hasError();
    }));
    ASSERT_TRUE(test::runTask(sharedPrefs().saveString(u"note_draft_7"_s, u"half a note"_s)));

    m_service.script("GET", u"/role/current"_s, test::FakeResponse::unauthorized(),
                     test::FakeHttpServer::kAlways);
    session->invalidate(currentRoleProvider); // the role is read again, as a role push does
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    QWidget *notice = waitForShown(u"loginSignOutNotice"_s);
    ASSERT_NE(notice, nullptr) << "the sign-in screen says nothing about the sign-out";
    const auto *text = notice->findChild<QLabel *>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), u"Session expired. Please login again."_s);
    EXPECT_TRUE(test::waitUntil([] { return !sharedPrefs().getString(u"token"_s); }));
    EXPECT_EQ(sharedPrefs().getString(u"note_draft_7"_s), std::optional(u"half a note"_s))
        << "unsent local work survives a forced sign-out";

    m_service.api().clearScripts();
    ASSERT_NE(askForCode(kReaderEmail), nullptr);
    EXPECT_EQ(shown(u"loginSignOutNotice"_s), nullptr) << "signing in again puts it away";
}

} // namespace
} // namespace tavrin
