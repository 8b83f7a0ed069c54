/*
 * Drives the sign-in screen with simulated key presses and clicks against a fake service, then
 * compares the widgets, the form state and the session with what a user should get. A typed
 * address leads to a code request; once form().showOtp is true the code section is open, and a
 * complete code submits itself and ends in the signedIn signal. Answers from the service are
 * awaited with waitUntil(), while flush() runs between a change of state and the reading of
 * widgets that follow it. The countdown moves only when a test advances the fake clock. The
 * clipboard rule is tested on its own static function, without a screen.
 */
#include "auth_screen_fixture.h"

#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "fake_service/auth_routes.h"
#include "fake_service/wait_until.h"
#include "features/auth/data/auth_data_providers.h"
#include "features/auth/data/auth_repository_impl.h"
#include "features/auth/domain/session_providers.h"
#include "features/auth/domain/sign_out_notice.h"
#include "features/auth/presentation/auth_providers.h"
#include "features/auth/presentation/login_screen.h"
#include "features/auth/presentation/otp_section.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/fields/common_otp_field.h"
#include "shared/fields/common_text_field.h"
#include "shared/theme/theme_controller.h"
#include "support/case_name.h"
#include "support/render_output.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadialGradient>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// A reference to the fixture's address, so a change made there reaches the tests here without a
// second edit.
const QString &kLoginScreenEmail = test::kAuthScreenEmail;

// Adds nothing to the fixture. It names the suite and is the base of the parameterised suites
// below that need a screen, which add only their parameter type.
class LoginScreenTest : public test::AuthScreenFixture {};

// Walks the whole path with the mouse and keyboard: half an address, a full address, the code
// request, the issued code, the session. The code is read back from the fake service, so the test
// does not depend on a fixed one.
TEST_F(LoginScreenTest, SignsInWithTheIssuedCode)
{
    const auto screen = makeScreen<LoginScreen>();
    auto *button = screen->findChild<CommonButton *>(u"loginButton"_s);
    auto *email = screen->findChild<CommonTextField *>(u"authEmailField"_s);
    // findChild() gives null when no child has both the name and the type, so the pointers are
    // checked before the first use.
    ASSERT_TRUE(button && email);
    EXPECT_FALSE(button->isEnabled()) << "no identifier yet";

    // The address is typed in two parts to catch the moment it becomes valid: "aye@example" leaves
    // the button disabled, and adding ".test" enables it.
    QTest::keyClicks(email->lineEdit(), u"aye@example"_s);
    flush();
    EXPECT_FALSE(button->isEnabled()) << "not an e-mail address yet";
    QTest::keyClicks(email->lineEdit(), u".test"_s);
    flush();
    EXPECT_TRUE(button->isEnabled());

    QTest::mouseClick(button, Qt::LeftButton);
    // The code request is answered asynchronously, so the test waits for the form state. It stops
    // here on failure, because the lines below need the code step to be open.
    ASSERT_TRUE(test::waitUntil([&] { return form().showOtp; }));
    EXPECT_FALSE(button->isVisible()) << "no button while the countdown runs";
    EXPECT_FALSE(screen->findChild<QWidget *>(u"authMethodToggle"_s)->isVisible());
    OtpSection *otp = screen->otpSection();
    ASSERT_NE(otp, nullptr);
    EXPECT_TRUE(otp->findChild<QWidget *>(u"otpCountdown"_s)->isVisible());

    // The lookup uses the constant although the address was typed as literals. Both must spell the
    // same address, otherwise no code is found.
    const std::optional<QString> code = m_service.lastOneTimeCode(kLoginScreenEmail);
    ASSERT_TRUE(code.has_value());
    // The spy has to exist before the last digit is typed: no button is pressed for the code, and
    // a signal sent earlier would not be counted.
    QSignalSpy signedIn(screen.get(), &LoginScreen::signedIn);
    // Focus is set by hand here; that the code field takes it by itself is checked in
    // LoginWrongCode.
    otp->field()->setFocus();
    QTest::keyClicks(otp->field(), *code);
    ASSERT_TRUE(test::waitUntil([&] { return signedIn.count() == 1; }));
    EXPECT_TRUE(m_container->read(sessionProvider).isAuthenticated());
}

// The light screen's two veils fill only the pixels their gradients reach:
// what they paint is, pixel for pixel, both gradients over the whole screen.
TEST_F(LoginScreenTest, VeilsPaintAsTheirGradientsOverTheWholeScreen)
{
    themeController().setMode(ThemeMode::Light);
    // The shorter side sets the radius of the glow. With veils as large as the screen that gives
    // 0.35 * 800 = 280, 0.35 * 390 = 136.5 and 0.35 * 900 = 315 pixels, so both a height and a
    // width get to be the shorter side.
    for (const QSize size : {QSize(1280, 800), QSize(390, 844), QSize(2000, 900)}) {
        const auto screen = makeScreen<LoginScreen>(size);
        flush();
        auto *veils = screen->findChild<QWidget *>(u"authVeils"_s);
        ASSERT_NE(veils, nullptr);
        // The ground differs from the veils' colour on purpose. On a ground of their own colour
        // they would leave no trace, and a widget that paints nothing would pass the comparison.
        const QColor ground = QColor(0x40, 0x80, 0xc0);
        QImage painted(veils->size(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(ground);
        // An empty region means the whole widget. The flags are empty too, because the default
        // ones also draw the window background, which would cover the ground colour.
        veils->render(&painted, QPoint(), QRegion(), QWidget::RenderFlags());

        // Same size, format and ground as the painted image, so that blending rounds alike and a
        // difference can only come from the veils.
        QImage whole(veils->size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(ground);
        {
            // The painter has a scope of its own, so it has finished with the image before the
            // pixels are read.
            QPainter painter(&whole);
            const QRectF box(QPointF(), QSizeF(veils->size()));
            const QColor white = theme().scheme.surfaceContainerLowest;
            // The same colour at zero opacity, so the gradients change in opacity and not in hue.
            QColor clear = white;
            clear.setAlphaF(0);
            // The centre lies at 0.5 - 0.1 = 0.4 of the height. For 1280x800 that is the point
            // (640, 320), with a radius of 280.
            QRadialGradient glow(QPointF(box.center().x(), box.center().y() - 0.1 * box.height()),
                                 0.35 * qMin(box.width(), box.height()));
            glow.setColorAt(0, white);
            glow.setColorAt(1, clear);
            painter.fillRect(box, glow);
            // Past its last stop a gradient continues with that stop's colour, here fully
            // transparent. For a height of 800 the fade therefore ends at 280 pixels, and filling
            // the rest of the box changes nothing.
            QLinearGradient fade(box.topLeft(), QPointF(0, 0.35 * box.height()));
            QColor top = white;
            top.setAlphaF(0.9);
            fade.setColorAt(0, top);
            fade.setColorAt(1, clear);
            painter.fillRect(box, fade);
        }
        // The differences are collected and checked once after the loops. A check inside them
        // could report up to 1280 * 800 = 1,024,000 failures for one size, while the sum still
        // tells how many, how strong and where.
        int differing = 0;
        int worst = 0;
        QRect where;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb a = painted.pixel(x, y);
                const QRgb b = whole.pixel(x, y);
                // The largest gap among the four channels: (10, 20, 30, 255) against (10, 22, 29,
                // 255) gives 2.
                const int delta =
                    qMax(qMax(qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b))),
                         qMax(qAbs(qBlue(a) - qBlue(b)), qAbs(qAlpha(a) - qAlpha(b))));
                if (delta > 0) {
                    ++differing;
                    worst = qMax(worst, delta);
                    where |= QRect(x, y, 1, 1);
                }
            }
        }
        EXPECT_EQ(differing, 0) << size.width() << "x" << size.height() << ": worst " << worst
                                << " in " << where.x() << "," << where.y() << " " << where.width()
                                << "x" << where.height();
        // The sampled point is the centre of the glow, where it is strongest: 800 * 2 / 5 = 320
        // matches the 0.4 used above.
        EXPECT_NE(painted.pixelColor(size.width() / 2, size.height() * 2 / 5), ground)
            << "the glow is painted";
    }
}

// The same button first asks for a code and later offers to resend it, so the test tells the two
// uses apart by the label.
TEST_F(LoginScreenTest, OffersResendOnceTheCountdownEnds)
{
    const auto screen = makeScreen<LoginScreen>();
    auto *email = screen->findChild<CommonTextField *>(u"authEmailField"_s);
    QTest::keyClicks(email->lineEdit(), kLoginScreenEmail);
    // Return in the address field asks for the code just as a click on the button does.
    QTest::keyClick(email->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return form().showOtp; }));
    auto *button = screen->findChild<CommonButton *>(u"loginButton"_s);
    // One second more than the countdown, because the button is still hidden during the second in
    // which zero is shown.
    m_clock.advance(std::chrono::seconds(AuthFormState::kOtpCountdownSeconds + 1));
    flush();
    ASSERT_TRUE(form().canResendOtp);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->options().label, u"Resend OTP"_s);
    EXPECT_FALSE(screen->otpSection()->findChild<QWidget *>(u"otpCountdown"_s)->isVisible());
}

// The labels are looked up before the scale changes and read again afterwards, so the existing
// widgets themselves must take the new size; a screen built anew would not satisfy this.
TEST_F(LoginScreenTest, TextFollowsTheTextScaleOnAnOpenScreen)
{
    const auto screen = makeScreen<LoginScreen>();
    auto *heading = screen->findChild<QLabel *>(u"loginHeading"_s);
    auto *prompt = screen->findChild<QLabel *>(u"loginRegisterPrompt"_s);
    auto *title = screen->findChild<QLabel *>(u"authTitle"_s);
    ASSERT_TRUE(heading && prompt && title);
    EXPECT_EQ(heading->font().pixelSize(), 20);
    EXPECT_EQ(prompt->font().pixelSize(), 13);

    themeController().setTextScale(1.5);
    flush();
    EXPECT_EQ(heading->font().pixelSize(), 30);
    EXPECT_EQ(prompt->font().pixelSize(), 20) << "19.5 px rounds up";
    // This matches a base size of 22, since 22 * 1.5 = 33; the heading goes from 20 to 30 in the
    // same way.
    EXPECT_EQ(title->font().pixelSize(), 33);
}

TEST_F(LoginScreenTest, RegisterLinkSwitchesTheFormToRegistration)
{
    const auto screen = makeScreen<LoginScreen>(QSize(390, 760));
    QSignalSpy registerRequested(screen.get(), &LoginScreen::registerRequested);
    auto *prompt = screen->findChild<QLabel *>(u"loginRegisterPrompt"_s);
    ASSERT_NE(prompt, nullptr);
    // The signal is emitted directly, which spares the test from finding the link's position
    // inside the label. The checks follow without a flush, so the handler has to act at once.
    emit prompt->linkActivated(u"register"_s);
    EXPECT_EQ(form().mode, AuthMode::registration);
    EXPECT_EQ(registerRequested.count(), 1);
}

// The name becomes part of the picture's file name, so two cases with one name would overwrite
// each other's picture. The expected texts are UTF-8 because some are Burmese; name and language
// are read as Latin-1.
struct WrongCodeCase {
    const char *name;
    const char *language;
    ThemeMode mode;
    const char *shown;
    const char *instruction;
};

class LoginWrongCode
    : public LoginScreenTest
    , public ::testing::WithParamInterface<WrongCodeCase> {};

// A refused code is reported in the window's language, the code field has
// the keyboard again, and the right code typed straight over the wrong one
// signs in. The code step says where the code went, masked.
TEST_P(LoginWrongCode, ReportsInTheWindowsLanguageAndIsTypedOver)
{
    const WrongCodeCase &c = GetParam();
    themeController().setMode(c.mode);
    QWidget host;
    // The scope is attached to the host before the screen is built as its child, so the screen
    // finds the case's language from the start. The host deletes the screen, and the scope,
    // declared later, goes before the host.
    LocalizationScope scope(&host,
                            AppLocalizations::forLanguageCode(QString::fromLatin1(c.language)));
    auto *screen = new LoginScreen(*m_container, &host);
    host.resize(1280, 800);
    // No layout manages the screen inside the host, so it is given the host's size by hand.
    screen->resize(host.size());
    host.show();
    host.activateWindow();
    // QApplication::focusWidget() reports a widget only while a window of the application is
    // active, so the focus checks below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    auto *email = screen->findChild<CommonTextField *>(u"authEmailField"_s);
    QTest::keyClicks(email->lineEdit(), kLoginScreenEmail);
    QTest::keyClick(email->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return form().showOtp; }));
    OtpSection *otp = screen->otpSection();
    ASSERT_NE(otp, nullptr);
    flush();
    EXPECT_EQ(QApplication::focusWidget(), otp->field()) << "the code entry takes the keyboard";
    auto *instruction = screen->findChild<QLabel *>(u"loginCodeInstruction"_s);
    ASSERT_NE(instruction, nullptr);
    EXPECT_TRUE(instruction->isVisible());
    EXPECT_EQ(instruction->text(), QString::fromUtf8(c.instruction));

    const QString issued = m_service.lastOneTimeCode(kLoginScreenEmail).value_or(u"123456"_s);
    // Only the first digit changes: 123456 becomes 223456, and 654321 becomes 154321. The wrong
    // code keeps its length, so it is submitted, and it cannot equal the issued one.
    const QString wrong = (issued.startsWith(u'1') ? u"2"_s : u"1"_s) + issued.mid(1);
    QTest::keyClicks(otp->field(), wrong);
    ASSERT_TRUE(test::waitUntil([&] { return form().errorMessage.has_value(); }));
    flush();
    auto *error = otp->findChild<QLabel *>(u"otpError"_s);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(QApplication::focusWidget(), otp->field());
    EXPECT_EQ(otp->field()->text(), wrong) << "the code stays for correction";
    EXPECT_FALSE(m_container->read(sessionProvider).isAuthenticated());
    EXPECT_EQ(test::squeezedWidgets(screen->findChild<QWidget *>(u"authCard"_s)), QStringList())
        << "the code's boxes and the lines around them are shown whole";
    // Saved before the right code is typed, while the error is still on the screen.
    EXPECT_TRUE(screen->grab().save(test::renderOutputDir(u"auth"_s) + u"/login_wrong_code_"_s +
                                    QString::fromLatin1(c.name) + u".png"_s));

    QSignalSpy signedIn(screen, &LoginScreen::signedIn);
    // Nothing is cleared first. The wrong digits fill the field, and the new ones must replace
    // them from the first box on.
    QTest::keyClicks(otp->field(), issued);
    EXPECT_EQ(otp->field()->text(), issued) << "typed over from the first box";
    ASSERT_TRUE(test::waitUntil([&] { return signedIn.count() == 1; }));
    EXPECT_TRUE(m_container->read(sessionProvider).isAuthenticated());
}

INSTANTIATE_TEST_SUITE_P(
    LoginScreen, LoginWrongCode,
    ::testing::Values(WrongCodeCase{"en_light", "en", ThemeMode::Light,
                                    "Login failed. Please check your OTP and try again.",
                                    "Enter the 6-digit code sent to a***@example.test"},
                      WrongCodeCase{"en_dark", "en", ThemeMode::Dark,
                                    "Login failed. Please check your OTP and try again.",
                                    "Enter the 6-digit code sent to a***@example.test"},
                      WrongCodeCase{"my_light", "my", ThemeMode::Light,
                                    "ဝင်ရောက်၍ မရပါ။ OTP ကို စစ်ဆေးပြီး ထပ်ကြိုးစားပါ။",
                                    "a***@example.test သို့ ပို့ထားသော ဂဏန်း ၆ လုံးကုဒ်ကို ထည့်ပါ"},
                      WrongCodeCase{"my_dark", "my", ThemeMode::Dark,
                                    "ဝင်ရောက်၍ မရပါ။ OTP ကို စစ်ဆေးပြီး ထပ်ကြိုးစားပါ။",
                                    "a***@example.test သို့ ပို့ထားသော ဂဏန်း ၆ လုံးကုဒ်ကို ထည့်ပါ"}),
    test::CaseName{});

struct SignOutNoticeCase {
    const char *name;
    SignOutReason reason;
    const char *language;
    ThemeMode mode;
    const char *shown;
};

class LoginSignOutNotice
    : public LoginScreenTest
    , public ::testing::WithParamInterface<SignOutNoticeCase> {};

// A session that ended on its own is explained above the form, in the
// window's language, until the user asks for a new code; switching to the
// registration form keeps it.
TEST_P(LoginSignOutNotice, SaysWhyUntilANewCodeIsAskedFor)
{
    const SignOutNoticeCase &c = GetParam();
    themeController().setMode(c.mode);
    // Posted before the screen exists, as after a real sign-out: the screen must pick up a notice
    // that is already waiting.
    m_container->read(signOutNoticeProvider)->post(c.reason);
    QWidget host;
    LocalizationScope scope(&host,
                            AppLocalizations::forLanguageCode(QString::fromLatin1(c.language)));
    auto *screen = new LoginScreen(*m_container, &host);
    host.resize(1280, 800);
    screen->resize(host.size());
    host.show();
    flush();
    auto *notice = screen->findChild<QWidget *>(u"loginSignOutNotice"_s);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    // Found by type alone, so the notice's first label has to be the one that carries the
    // sentence.
    const auto *text = notice->findChild<QLabel *>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(test::squeezedWidgets(screen->findChild<QWidget *>(u"authCard"_s)), QStringList())
        << "the notice's lines and the form below it are shown whole";
    EXPECT_TRUE(screen->grab().save(test::renderOutputDir(u"auth"_s) + u"/login_notice_"_s +
                                    QString::fromLatin1(c.name) + u".png"_s));

    // Goes to the other form and back, so that the notice is checked on the sign-in form again.
    formNotifier().setMode(AuthMode::registration);
    formNotifier().setMode(AuthMode::login);
    flush();
    EXPECT_TRUE(notice->isVisible()) << "the other form is no reason to forget it";

    auto *email = screen->findChild<CommonTextField *>(u"authEmailField"_s);
    QTest::keyClicks(email->lineEdit(), kLoginScreenEmail);
    QTest::keyClick(email->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return form().showOtp; }));
    flush();
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(m_container->read(signOutNoticeProvider)->pending(), std::nullopt)
        << "read and done with: the next sign-out without a reason says nothing";
}

// Both reasons appear in both languages. The themes alternate, so each reason and each language is
// drawn once light and once dark with four cases instead of eight.
INSTANTIATE_TEST_SUITE_P(
    LoginScreen, LoginSignOutNotice,
    ::testing::Values(SignOutNoticeCase{"refused_token_en_light", SignOutReason::tokenRefused, "en",
                                        ThemeMode::Light, "Session expired. Please login again."},
                      SignOutNoticeCase{"refused_token_my_dark", SignOutReason::tokenRefused, "my",
                                        ThemeMode::Dark,
                                        "အသုံးပြုချိန် ကုန်ဆုံးသွားပါပြီ။ ကျေးဇူးပြု၍ ပြန်လည် ဝင်ရောက်ပါ။"},
                      SignOutNoticeCase{"unrestorable_en_dark", SignOutReason::sessionNotRestorable,
                                        "en", ThemeMode::Dark,
                                        "Your session has ended. Please sign in again."},
                      SignOutNoticeCase{"unrestorable_my_light",
                                        SignOutReason::sessionNotRestorable, "my", ThemeMode::Light,
                                        "သင့်အသုံးပြုမှု ကာလ ပြီးဆုံးသွားပါပြီ။ ကျေးဇူးပြု၍ ပြန်လည် "
                                        "ဝင်ရောက်ပါ။"}),
    test::CaseName{});

struct ClipboardCodeCase {
    const char *name;
    QString text;
    std::optional<QString> expected;
};

// Needs no fixture: the function under test is static and gets the text as an argument, so neither
// a screen nor the real clipboard is involved.
class ClipboardCode : public ::testing::TestWithParam<ClipboardCodeCase> {};

TEST_P(ClipboardCode, TakesOnlySixDigits)
{
    EXPECT_EQ(OtpSection::codeFromClipboardText(GetParam().text), GetParam().expected);
}

// Outer white space is dropped, but the rest must be exactly six ASCII digits. Seven digits are
// refused and not cut to six, "12a456" fails although it has six characters, and Burmese digits
// fail although QChar::isDigit() would accept them.
INSTANTIATE_TEST_SUITE_P(
    LoginScreen, ClipboardCode,
    ::testing::Values(ClipboardCodeCase{"six_digits", u"123456"_s, u"123456"_s},
                      ClipboardCodeCase{"padded", u"  123456\n"_s, u"123456"_s},
                      ClipboardCodeCase{"five_digits", u"12345"_s, std::nullopt},
                      ClipboardCodeCase{"with_letter", u"12a456"_s, std::nullopt},
                      ClipboardCodeCase{"seven_digits", u"1234567"_s, std::nullopt},
                      ClipboardCodeCase{"burmese_digits", u"၁၂၃၄၅၆"_s, std::nullopt}),
    test::CaseName{});

class LoginScreenRender
    : public LoginScreenTest
    , public ::testing::WithParamInterface<test::AuthRenderCase> {};

// Checks only that rendering gives a result; the picture is not compared with a stored one.
TEST_P(LoginScreenRender, WritesPng)
{
    EXPECT_FALSE(
        test::renderAuthScreen<LoginScreen>(*m_container, GetParam(), u"login"_s).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(LoginScreen, LoginScreenRender, test::kAuthRenderCases, test::CaseName{});

} // namespace
} // namespace tavrin
