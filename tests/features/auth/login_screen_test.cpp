#include "auth_service_fixture.h"

#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "fake_service/auth_routes.h"
#include "fake_service/wait_until.h"
#include "features/auth/data/auth_data_providers.h"
#include "features/auth/data/auth_repository_impl.h"
#include "features/auth/domain/session_providers.h"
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

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

const QString kLoginScreenEmail = u"aye@example.test"_s;

class LoginScreenTest : public test::AuthServiceFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        startService({test::FakeAccount{
            QJsonObject{{u"id"_s, u"1"_s},
                        {u"name"_s, u"Aye"_s},
                        {u"email"_s, kLoginScreenEmail},
                        {u"role"_s, u"owner"_s}},
            u"token-1"_s,
            QJsonArray{QJsonObject{{u"id"_s, u"101"_s}, {u"name"_s, u"Dev Company"_s}}}}});
    }

    void TearDown() override { themeController().setMode(ThemeMode::Light); }

    const AuthFormState &form() { return m_container->read(authFormNotifierProvider); }

    std::unique_ptr<LoginScreen> makeScreen(QSize size = QSize(1280, 800))
    {
        auto screen = std::make_unique<LoginScreen>(*m_container);
        screen->resize(size);
        screen->show();
        return screen;
    }
};

TEST_F(LoginScreenTest, SignsInWithTheIssuedCode)
{
    const auto screen = makeScreen();
    auto *button = screen->findChild<CommonButton *>(u"loginButton"_s);
    auto *email = screen->findChild<CommonTextField *>(u"authEmailField"_s);
    ASSERT_TRUE(button && email);
    EXPECT_FALSE(button->isEnabled()) << "no identifier yet";

    QTest::keyClicks(email->lineEdit(), u"aye@example"_s);
    EXPECT_FALSE(button->isEnabled()) << "not an e-mail address yet";
    QTest::keyClicks(email->lineEdit(), u".test"_s);
    EXPECT_TRUE(button->isEnabled());

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return form().showOtp; }));
    EXPECT_FALSE(button->isVisible()) << "no button while the countdown runs";
    EXPECT_FALSE(screen->findChild<QWidget *>(u"authMethodToggle"_s)->isVisible());
    OtpSection *otp = screen->otpSection();
    ASSERT_NE(otp, nullptr);
    EXPECT_TRUE(otp->findChild<QWidget *>(u"otpCountdown"_s)->isVisible());

    const std::optional<QString> code = m_service.lastOneTimeCode(kLoginScreenEmail);
    ASSERT_TRUE(code.has_value());
    QSignalSpy signedIn(screen.get(), &LoginScreen::signedIn);
    otp->field()->setFocus();
    QTest::keyClicks(otp->field(), *code);
    ASSERT_TRUE(test::waitUntil([&] { return signedIn.count() == 1; }));
    EXPECT_TRUE(m_container->read(sessionProvider).isAuthenticated());
}

TEST_F(LoginScreenTest, OffersResendOnceTheCountdownEnds)
{
    const auto screen = makeScreen();
    auto *email = screen->findChild<CommonTextField *>(u"authEmailField"_s);
    QTest::keyClicks(email->lineEdit(), kLoginScreenEmail);
    QTest::keyClick(email->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return form().showOtp; }));
    auto *button = screen->findChild<CommonButton *>(u"loginButton"_s);
    m_clock.advance(std::chrono::seconds(AuthFormState::kOtpCountdownSeconds + 1));
    ASSERT_TRUE(form().canResendOtp);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->options().label, u"Resend OTP"_s);
    EXPECT_FALSE(screen->otpSection()->findChild<QWidget *>(u"otpCountdown"_s)->isVisible());
}

TEST_F(LoginScreenTest, RegisterLinkSwitchesTheFormToRegistration)
{
    const auto screen = makeScreen(QSize(390, 760));
    QSignalSpy registerRequested(screen.get(), &LoginScreen::registerRequested);
    auto *prompt = screen->findChild<QLabel *>(u"loginRegisterPrompt"_s);
    ASSERT_NE(prompt, nullptr);
    emit prompt->linkActivated(u"register"_s);
    EXPECT_EQ(form().mode, AuthMode::registration);
    EXPECT_EQ(registerRequested.count(), 1);
}

struct ClipboardCodeCase {
    const char *name;
    QString text;
    std::optional<QString> expected;
};

class ClipboardCode : public ::testing::TestWithParam<ClipboardCodeCase> {};

TEST_P(ClipboardCode, TakesOnlySixDigits)
{
    EXPECT_EQ(OtpSection::codeFromClipboardText(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    LoginScreen, ClipboardCode,
    ::testing::Values(ClipboardCodeCase{"six_digits", u"123456"_s, u"123456"_s},
                      ClipboardCodeCase{"padded", u"  123456\n"_s, u"123456"_s},
                      ClipboardCodeCase{"five_digits", u"12345"_s, std::nullopt},
                      ClipboardCodeCase{"with_letter", u"12a456"_s, std::nullopt},
                      ClipboardCodeCase{"seven_digits", u"1234567"_s, std::nullopt},
                      ClipboardCodeCase{"burmese_digits", u"၁၂၃၄၅၆"_s, std::nullopt}),
    test::CaseName{});

struct LoginRenderCase {
    const char *name;
    const char *language;
    ThemeMode mode;
    QSize size;
};

class LoginScreenRender
    : public LoginScreenTest
    , public ::testing::WithParamInterface<LoginRenderCase> {};

TEST_P(LoginScreenRender, WritesPng)
{
    themeController().setMode(GetParam().mode);
    QWidget host;
    LocalizationScope scope(
        &host, AppLocalizations::forLanguageCode(QString::fromLatin1(GetParam().language)));
    auto *screen = new LoginScreen(*m_container, &host);
    host.resize(GetParam().size);
    screen->resize(GetParam().size);
    host.show();
    QCoreApplication::processEvents();
    const QString dir = test::renderOutputDir(u"auth"_s);
    const QString path = dir + u"/login_"_s + QString::fromLatin1(GetParam().name) + u".png"_s;
    EXPECT_TRUE(screen->grab().save(path));
    EXPECT_EQ(screen->findChild<QWidget *>(u"loginHeading"_s)->isVisible(), true);
}

INSTANTIATE_TEST_SUITE_P(
    LoginScreen, LoginScreenRender,
    ::testing::Values(LoginRenderCase{"en_light", "en", ThemeMode::Light, QSize(1280, 800)},
                      LoginRenderCase{"en_dark", "en", ThemeMode::Dark, QSize(1280, 800)},
                      LoginRenderCase{"my_light", "my", ThemeMode::Light, QSize(1280, 800)},
                      LoginRenderCase{"my_dark", "my", ThemeMode::Dark, QSize(1280, 800)},
                      LoginRenderCase{"en_light_narrow", "en", ThemeMode::Light, QSize(390, 760)}),
    test::CaseName{});

} // namespace
} // namespace tavrin
