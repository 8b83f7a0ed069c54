/*
 * Follows registration from the entry fields to a signed-in session, with a fake service that
 * issues the codes and can refuse at either step. The fixture puts the form in registration mode,
 * openScreen() builds the screen and finds its widgets, and requestCode() moves on to the code
 * step unless the service refuses. A complete code then submits itself, whether typed or taken
 * from the clipboard, and sends the registration. Refusals before and after the code appear in
 * different labels, so the tests read the one that belongs to the step.
 */
#include "auth_screen_fixture.h"

#include "fake_service/wait_until.h"
#include "features/auth/domain/session_providers.h"
#include "features/auth/presentation/otp_section.h"
#include "features/auth/presentation/register_screen.h"
#include "shared/controls/common_button.h"
#include "shared/fields/common_otp_field.h"
#include "shared/fields/common_phone_field.h"
#include "shared/fields/common_text_field.h"
#include "support/case_name.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// A free address: the service refuses test::kAuthScreenEmail as taken, while registration with
// this one can succeed.
const QString kThidaEmail = u"thida@example.test"_s;

class RegisterScreenTest : public test::AuthScreenFixture {
protected:
    void SetUp() override
    {
        // Runs first, because formNotifier() works on state that the fixture sets up.
        test::AuthScreenFixture::SetUp();
        // The sign-in screen's link puts the form in this mode before the switch.
        formNotifier().setMode(AuthMode::registration);
    }

    // The caller owns the screen. The member pointers lead into it, so they are valid only while
    // the returned object lives. The checks are EXPECT and not ASSERT because a fatal assertion
    // can be used only in a function that returns void. Waiting for the active window makes the
    // later focus checks meaningful.
    std::unique_ptr<RegisterScreen> openScreen(QSize size = QSize(1280, 800))
    {
        auto screen = makeScreen<RegisterScreen>(size);
        screen->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        m_button = screen->findChild<CommonButton *>(u"registerButton"_s);
        m_username = screen->findChild<CommonTextField *>(u"registerUsernameField"_s);
        m_email = screen->findChild<CommonTextField *>(u"authEmailField"_s);
        m_phone = screen->findChild<CommonPhoneField *>(u"authPhoneField"_s);
        EXPECT_TRUE(m_button && m_username && m_email && m_phone);
        return screen;
    }

    /// Types a user name and an address and asks for the code.
    void requestCode(const QString &username, const QString &email)
    {
        QTest::keyClicks(m_username->lineEdit(), username);
        QTest::keyClicks(m_email->lineEdit(), email);
        flush();
        QTest::mouseClick(m_button, Qt::LeftButton);
        // Waits only for the end of the request, which a refusal also brings about. Callers check
        // form().showOtp to learn how it went.
        ASSERT_TRUE(test::waitUntil([&] { return !form().isRequestingOtp; }));
    }

    // Gives an empty string for a label that is missing or hidden, so comparing the text also
    // checks that it is shown.
    QString labelText(const QWidget *screen, const QString &name)
    {
        const auto *label = screen->findChild<QLabel *>(name);
        return label && label->isVisibleTo(screen) ? label->text() : QString();
    }

    CommonButton *m_button = nullptr;
    CommonTextField *m_username = nullptr;
    CommonTextField *m_email = nullptr;
    CommonPhoneField *m_phone = nullptr;
};

// The address is typed, used to look up the issued code and compared with what the registration
// sends.
struct RegisterMethodCase {
    const char *name;
    AuthIdentifierMethod method;
    QString address;
    QString instruction;
};

class RegisterByMethod
    : public RegisterScreenTest
    , public ::testing::WithParamInterface<RegisterMethodCase> {};

TEST_P(RegisterByMethod, RegistersWithTheIssuedCodeAndSignsIn)
{
    const RegisterMethodCase &c = GetParam();
    const auto screen = openScreen();
    // The form starts with e-mail, so only the phone case has to switch. The assertion below
    // confirms the method in both cases.
    if (c.method == AuthIdentifierMethod::phone)
        QTest::mouseClick(screen->findChild<QWidget *>(u"authMethodOther"_s), Qt::LeftButton);
    ASSERT_EQ(form().identifierMethod, c.method);
    QLineEdit *address = c.method == AuthIdentifierMethod::email ? m_email->lineEdit()
                                                                 : m_phone->field()->lineEdit();

    // The address comes first and the user name last, so the disabled button in between can only
    // be due to the missing name.
    QTest::keyClicks(address, c.address);
    flush();
    EXPECT_FALSE(m_button->isEnabled()) << "no user name yet";
    QTest::keyClick(address, Qt::Key_Return);
    EXPECT_TRUE(m_service.requests("GET", u"/request-otp"_s).isEmpty())
        << "Enter does nothing while the form is incomplete";

    QTest::keyClicks(m_username->lineEdit(), u"Thida"_s);
    flush();
    ASSERT_TRUE(m_button->isEnabled());
    QTest::keyClick(address, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return form().showOtp; }));
    // Checks that the code was requested for a registration.
    EXPECT_EQ(m_service.lastRequest("GET", u"/request-otp"_s)->query.queryItemValue(u"type"_s),
              u"register"_s);
    EXPECT_FALSE(m_username->isVisible());
    EXPECT_FALSE(screen->findChild<QWidget *>(u"authMethodToggle"_s)->isVisible());
    EXPECT_FALSE(m_button->isVisible()) << "the countdown stands in for the button";
    EXPECT_EQ(labelText(screen.get(), u"registerCodeInstruction"_s), c.instruction);

    // Created before the code is typed, because the last digit submits the form and no button
    // press follows.
    QSignalSpy signedIn(screen.get(), &RegisterScreen::signedIn);
    const std::optional<QString> code = m_service.lastOneTimeCode(c.address);
    ASSERT_TRUE(code.has_value());
    QTest::keyClicks(screen->otpSection()->field(), *code);
    ASSERT_TRUE(test::waitUntil([&] { return signedIn.count() == 1; }));
    const SessionState &session = m_container->read(sessionProvider);
    EXPECT_TRUE(session.isAuthenticated());
    ASSERT_TRUE(session.user.has_value());
    EXPECT_EQ(session.user->name, u"Thida"_s);
    const auto registration = m_service.lastRequest("POST", u"/register"_s);
    ASSERT_TRUE(registration);
    // The address must arrive under the key of its method, and just as typed: "9876543" goes out
    // with nothing added in front.
    EXPECT_EQ(registration->json().value(c.method == AuthIdentifierMethod::email ? u"email"_s
                                                                                 : u"phone"_s),
              c.address);
}

// An e-mail address keeps its first letter and its domain when masked, a phone number its last
// three digits: 9876543 becomes ***543.
INSTANTIATE_TEST_SUITE_P(
    RegisterScreen, RegisterByMethod,
    ::testing::Values(RegisterMethodCase{"email", AuthIdentifierMethod::email, kThidaEmail,
                                         u"Enter the 6-digit code sent to t***@example.test"_s},
                      RegisterMethodCase{"phone", AuthIdentifierMethod::phone, u"9876543"_s,
                                         u"Enter the 6-digit code sent to ***543"_s}),
    test::CaseName{});

// Tells where the refusal comes. At codeRequest the entry fields are still shown and the error
// belongs to the address; at registration the code step is open and the error stands by the code.
enum class RefusedAt : quint8 { codeRequest, registration };

struct RegisterRefusalCase {
    const char *name;
    QString username;
    QString email;
    RefusedAt stage;
    /// Answers "/register" once instead of the route.
    std::optional<test::FakeResponse> scripted;
    /// Typed in place of the issued code.
    std::optional<QString> code;
    QString shown;
};

class RegisterRefusal
    : public RegisterScreenTest
    , public ::testing::WithParamInterface<RegisterRefusalCase> {};

TEST_P(RegisterRefusal, ShowsTheTextAndKeepsWhatWasTyped)
{
    const RegisterRefusalCase &c = GetParam();
    // Scripted before the screen opens, so the answer is waiting when the code is submitted.
    // Without it the service's own route decides.
    if (c.scripted)
        m_service.script("POST", u"/register"_s, *c.scripted);
    const auto screen = openScreen();
    QSignalSpy signedIn(screen.get(), &RegisterScreen::signedIn);
    requestCode(c.username, c.email);

    // No code step has opened here, so the test checks the entry fields and ends.
    if (c.stage == RefusedAt::codeRequest) {
        EXPECT_FALSE(form().showOtp);
        EXPECT_EQ(labelText(screen.get(), u"registerIdentifierError"_s), c.shown);
        EXPECT_EQ(m_username->text(), c.username);
        EXPECT_EQ(m_email->text(), c.email);
        EXPECT_TRUE(m_button->isEnabled()) << "the user may correct and ask again";
        return;
    }
    ASSERT_TRUE(form().showOtp);
    // A code given by the case wins over the issued one. Only the wrong-code case gives one; the
    // others are refused in spite of the right code.
    const QString typed = c.code.value_or(m_service.lastOneTimeCode(c.email).value_or(QString()));
    OtpSection *otp = screen->otpSection();
    QTest::keyClicks(otp->field(), typed);
    ASSERT_TRUE(test::waitUntil([&] { return form().errorMessage.has_value(); }));
    EXPECT_EQ(labelText(otp, u"otpError"_s), c.shown);
    EXPECT_EQ(QApplication::focusWidget(), otp->field()) << "the code field has the keyboard again";
    EXPECT_TRUE(form().showOtp) << "the code step stays";
    EXPECT_EQ(otp->field()->text(), typed);
    // The entry fields are hidden during the code step, so what was typed there is checked in the
    // form state.
    EXPECT_EQ(form().username, c.username);
    EXPECT_EQ(form().email, c.email);
    EXPECT_FALSE(form().isRequestingOtp);
    EXPECT_EQ(signedIn.count(), 0);
    EXPECT_FALSE(m_container->read(sessionProvider).isAuthenticated());
}

// A taken address is refused before a code is sent, a taken user name only at registration. The
// 500 answer has an empty JSON object and so no message to show, which leaves the text to the app;
// an unreadable body gets a different, more general text.
INSTANTIATE_TEST_SUITE_P(
    RegisterScreen, RegisterRefusal,
    ::testing::Values(
        RegisterRefusalCase{"taken_email", u"Thida"_s, test::kAuthScreenEmail,
                            RefusedAt::codeRequest, std::nullopt, std::nullopt,
                            u"The email has already been taken."_s},
        RegisterRefusalCase{"taken_user_name", u"aye"_s, kThidaEmail, RefusedAt::registration,
                            std::nullopt, std::nullopt, u"The name has already been taken."_s},
        RegisterRefusalCase{"wrong_code", u"Thida"_s, kThidaEmail, RefusedAt::registration,
                            std::nullopt, u"000000"_s, u"Invalid OTP"_s},
        RegisterRefusalCase{"server_error", u"Thida"_s, kThidaEmail, RefusedAt::registration,
                            test::FakeResponse::json(QJsonObject(), 500), std::nullopt,
                            u"Something went wrong on our side. Please try again."_s},
        RegisterRefusalCase{"not_json", u"Thida"_s, kThidaEmail, RefusedAt::registration,
                            test::FakeResponse::malformedJson(), std::nullopt,
                            u"Something went wrong. Please try again."_s}),
    test::CaseName{});

// The phone counterpart of the taken e-mail case. It does not use requestCode(), which types into
// the e-mail field, and it waits for the error itself.
TEST_F(RegisterScreenTest, ATakenPhoneIsRefusedAtTheCodeRequest)
{
    const auto screen = openScreen();
    QTest::mouseClick(screen->findChild<QWidget *>(u"authMethodOther"_s), Qt::LeftButton);
    QTest::keyClicks(m_username->lineEdit(), u"Thida"_s);
    QTest::keyClicks(m_phone->field()->lineEdit(), test::kAuthScreenPhone);
    flush();
    QTest::mouseClick(m_button, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return form().errorMessage.has_value(); }));
    EXPECT_EQ(labelText(screen.get(), u"registerIdentifierError"_s),
              u"The phone has already been taken."_s);
    EXPECT_EQ(m_phone->text(), test::kAuthScreenPhone);
    EXPECT_EQ(m_username->text(), u"Thida"_s);
}

// Follows the countdown on the fake clock: 180 seconds at the start, 179 after one second, zero
// after 180, and the button only after 181.
TEST_F(RegisterScreenTest, TheResendCountdownRunsOnTheClock)
{
    const auto screen = openScreen();
    requestCode(u"Thida"_s, kThidaEmail);
    ASSERT_TRUE(form().showOtp);
    // Kept so that the code issued by the resend can be shown to be a different one.
    const QString first = *m_service.lastOneTimeCode(kThidaEmail);
    OtpSection *otp = screen->otpSection();
    EXPECT_EQ(labelText(otp, u"otpCountdown"_s), u"Resend OTP in 03:00"_s);
    m_clock.advance(1s);
    flush();
    EXPECT_EQ(labelText(otp, u"otpCountdown"_s), u"Resend OTP in 02:59"_s);
    EXPECT_FALSE(m_button->isVisible());

    // Together with the first second this makes 180, the full countdown.
    m_clock.advance(179s);
    flush();
    EXPECT_EQ(labelText(otp, u"otpCountdown"_s), u"Resend OTP in 00:00"_s);
    EXPECT_FALSE(m_button->isVisible()) << "00:00 is shown for a second";
    m_clock.advance(1s);
    flush();
    ASSERT_TRUE(m_button->isVisible());
    EXPECT_TRUE(m_button->isEnabled());
    EXPECT_EQ(m_button->options().label, u"Resend OTP"_s);
    EXPECT_TRUE(labelText(otp, u"otpCountdown"_s).isEmpty());

    QTest::mouseClick(m_button, Qt::LeftButton);
    // Waits for both conditions: the request has ended, and the offer to resend has been
    // withdrawn.
    ASSERT_TRUE(test::waitUntil([&] { return !form().isRequestingOtp && !form().canResendOtp; }));
    // The first request and the resend.
    EXPECT_EQ(m_service.requests("GET", u"/request-otp"_s).size(), 2);
    EXPECT_NE(m_service.lastOneTimeCode(kThidaEmail), first);
    // The section is asked for again, so the check does not rely on the earlier pointer still
    // being the section on screen.
    EXPECT_EQ(labelText(screen->otpSection(), u"otpCountdown"_s), u"Resend OTP in 03:00"_s);
    EXPECT_FALSE(m_button->isVisible());
}

struct ClipboardFillCase {
    const char *name;
    /// Makes the clipboard text from the issued code.
    std::function<QString(const QString &)> clipboard;
    // True when the text must fill the field and sign in; false when the field must stay empty.
    bool taken;
};

class RegisterClipboard
    : public RegisterScreenTest
    , public ::testing::WithParamInterface<ClipboardFillCase> {};

TEST_P(RegisterClipboard, FillsTheCodeOnlyFromSixDigits)
{
    const ClipboardFillCase &c = GetParam();
    // The code reaches the clipboard as the service sends it: before the code
    // step opens and its field takes the focus.
    QObject receiver;
    // The local receiver ends the connection when the test returns. The service is a fixture
    // member and outlives the test body, and the lambda refers to a local name.
    QObject::connect(&m_service, &test::FakeService::oneTimeCodeIssued, &receiver,
                     [&c](const QString &, const QString &code) {
                         QGuiApplication::clipboard()->setText(c.clipboard(code));
                     });
    const auto screen = openScreen();
    QApplication::setActiveWindow(screen.get());
    QSignalSpy signedIn(screen.get(), &RegisterScreen::signedIn);
    requestCode(u"Thida"_s, kThidaEmail);
    ASSERT_TRUE(form().showOtp);
    CommonOtpField *field = screen->otpSection()->field();
    if (c.taken) {
        // No key is pressed: the focus alone fills and submits the code.
        ASSERT_TRUE(test::waitUntil([&] { return signedIn.count() == 1; }));
        EXPECT_EQ(field->text(), *m_service.lastOneTimeCode(kThidaEmail));
        EXPECT_TRUE(m_container->read(sessionProvider).isAuthenticated());
    } else {
        // The focus is what triggers a look at the clipboard. An empty field seen before that
        // would prove nothing, so the test waits for the focus first.
        ASSERT_TRUE(test::waitUntil([&] { return field->hasFocus(); }))
            << "the code field autofocuses";
        flush();
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_EQ(signedIn.count(), 0);
        EXPECT_TRUE(m_service.requests("POST", u"/register"_s).isEmpty());
    }
    // The clipboard is shared by the whole process, and a code left there could fill the field in
    // a later test.
    QGuiApplication::clipboard()->clear();
}

// With 482913 issued, the texts are "  482913\n", "48291" and "482a13". The last one still has six
// characters, so length alone must not be enough.
INSTANTIATE_TEST_SUITE_P(
    RegisterScreen, RegisterClipboard,
    ::testing::Values(
        ClipboardFillCase{"six_digits_with_spaces",
                          [](const QString &code) { return u"  "_s + code + u"\n"_s; }, true},
        ClipboardFillCase{"five_digits", [](const QString &code) { return code.left(5); }, false},
        ClipboardFillCase{"letter_inside",
                          [](const QString &code) { return code.left(3) + u"a"_s + code.mid(4); },
                          false}),
    test::CaseName{});

// Phone is chosen because it is not the starting method; if the switch reset the method to e-mail,
// the check would notice.
TEST_F(RegisterScreenTest, LoginNowKeepsTheMethodAndEmptiesTheFields)
{
    const auto screen = openScreen(QSize(390, 760));
    QTest::mouseClick(screen->findChild<QWidget *>(u"authMethodOther"_s), Qt::LeftButton);
    QTest::keyClicks(m_username->lineEdit(), u"Thida"_s);
    QTest::keyClicks(m_phone->field()->lineEdit(), u"9876543"_s);
    QSignalSpy signInRequested(screen.get(), &RegisterScreen::signInRequested);
    auto *prompt = screen->findChild<QLabel *>(u"registerLoginPrompt"_s);
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->text().contains(u"Login Now"_s));
    // Emitted directly, so the test need not find the link inside the label's text.
    emit prompt->linkActivated(u"switch"_s);
    EXPECT_EQ(signInRequested.count(), 1);
    EXPECT_EQ(form().mode, AuthMode::login);
    EXPECT_EQ(form().identifierMethod, AuthIdentifierMethod::phone);
    EXPECT_TRUE(form().username.isEmpty());
    EXPECT_TRUE(form().phone.isEmpty());
}

// Both tests below run for each render case, so a case yields one picture of the entry step and
// one of the code step.
class RegisterScreenRender
    : public RegisterScreenTest
    , public ::testing::WithParamInterface<test::AuthRenderCase> {};

TEST_P(RegisterScreenRender, WritesTheEntryStep)
{
    EXPECT_FALSE(
        test::renderAuthScreen<RegisterScreen>(*m_container, GetParam(), u"register"_s).isEmpty());
}

TEST_P(RegisterScreenRender, WritesTheCodeStep)
{
    // No screen exists yet: the form is brought to the code step through its notifier, and the
    // screen that is rendered afterwards starts from that state.
    formNotifier().onUsernameChanged(u"Thida"_s);
    formNotifier().onEmailChanged(kThidaEmail);
    test::runTask(formNotifier().requestOtp());
    // The result of the request is not looked at above, so this is where a refusal would show,
    // before the wrong step is rendered.
    ASSERT_TRUE(form().showOtp);
    // Moves the countdown off its starting value: 180 - 5 = 175 seconds, which reads 02:55.
    m_clock.advance(5s);
    EXPECT_FALSE(
        test::renderAuthScreen<RegisterScreen>(*m_container, GetParam(), u"register_code"_s)
            .isEmpty());
}

// Uses the same render cases as the sign-in screen, so the two screens can be compared picture by
// picture.
INSTANTIATE_TEST_SUITE_P(RegisterScreen, RegisterScreenRender, test::kAuthRenderCases,
                         test::CaseName{});

} // namespace
} // namespace tavrin
