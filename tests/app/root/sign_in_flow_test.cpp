/*
 * Runs a whole sign-in through the app's own widgets against a local test service. SetUp queues
 * provider overrides in m_extraOverrides and then starts the service with one account. The test
 * builds MyApp on the fixture's container, types the address, asks for a code, reads that code
 * back from the service and types it in. Two waits cover the asynchronous steps: first the form
 * state that shows the code field, then the root route that reaches the main layout. The closing
 * checks read the window form and the sidebar rows.
 */
#include "features/auth/auth_service_fixture.h"
#include "features/memories/presentation/pending_forced_dialog.h"
#include "features/settings/data/settings_repository_impl.h"
#include "features/settings/domain/settings_providers.h"
#include "shell_fixture.h"

#include "app/root/area_registry.h"
#include "app/root/main_layout.h"
#include "app/root/main_sidebar.h"
#include "app/root/my_app.h"
#include "app/root/root_screen.h"
#include "core/network/liveness_providers.h"
#include "fake_service/wait_until.h"
#include "features/auth/presentation/auth_providers.h"
#include "features/auth/presentation/login_screen.h"
#include "features/auth/presentation/otp_section.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/fields/common_otp_field.h"
#include "shared/fields/common_text_field.h"
#include "shared/theme/theme_controller.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kFlowEmail = u"mya@example.test"_s;

class SignInFlowTest : public test::AuthServiceFixture {
protected:
    void SetUp() override
    {
        // Without motion, the page changes below do not have to be timed around transitions.
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        // The shell with only the rows it reads: no other area adds its rows.
        auto rows = std::make_shared<AreaRegistry>();
        test::addShellRows(*rows);
        m_extraOverrides.push_back(
            areaRegistryProvider.overrideWithValue(std::shared_ptr<const AreaRegistry>(rows)));
        // The main layout keeps the liveness monitor; it probes the service's health route.
        m_extraOverrides.push_back(livenessProbeUrlProvider.overrideWith(
            [this](Ref &) { return QUrl(m_service.baseUrl().toString() + u"/health-check"_s); }));
        // No items to read before the layout (the memories' own tests show it).
        m_extraOverrides.push_back(pendingForcedObserverProvider.overrideWithValue(
            std::shared_ptr<PendingForcedObserver>()));
        // The account settings over the same service (it keeps none here).
        m_extraOverrides.push_back(settingsRepositoryProvider.overrideWith(
            [this](Ref &) -> std::shared_ptr<SettingsRepository> {
                // The lambda dereferences m_api when it is called, not when it is queued, so it
                // can be registered ahead of startService.
                return std::make_shared<SettingsRepositoryImpl>(*m_api);
            }));
        // The one account holds a single studio whose role grants view_note and nothing else. The
        // list of sidebar keys at the end of the test depends on that permission, so change the
        // two together.
        startService({test::FakeAccount{
            QJsonObject{{u"id"_s, u"7"_s}, {u"name"_s, u"Mya"_s}, {u"email"_s, kFlowEmail}},
            u"token-7"_s,
            QJsonArray{QJsonObject{
                {u"id"_s, u"201"_s},
                {u"name"_s, u"Mya Studio"_s},
                {u"role"_s, QJsonObject{{u"id"_s, u"r1"_s},
                                        {u"permissions"_s, QJsonArray{u"view_note"_s}}}}}}}});
    }

    // English is fixed for the whole application object, and as a member it is in place before
    // SetUp runs.
    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
};

TEST_F(SignInFlowTest, FromTheEmailFieldToTheMainLayout)
{
    MyApp app(*m_container);
    // The width matters: the test later expects the desktop form and its sidebar.
    app.resize(1280, 800);
    app.show();
    QCoreApplication::processEvents();
    auto *login = app.rootScreen()->page()->findChild<LoginScreen *>();
    ASSERT_NE(login, nullptr);

    auto *email = login->findChild<CommonTextField *>(u"authEmailField"_s);
    auto *button = login->findChild<CommonButton *>(u"loginButton"_s);
    ASSERT_TRUE(email && button);
    email->lineEdit()->setFocus();
    QTest::keyClicks(email->lineEdit(), kFlowEmail);
    // The screen renders the typed address on the next turn, as a person sees it.
    QCoreApplication::processEvents();
    QTest::mouseClick(button, Qt::LeftButton);
    // The request goes over the network, so the test polls the form state instead of checking
    // right after the click.
    ASSERT_TRUE(
        test::waitUntil([&] { return m_container->read(authFormNotifierProvider).showOtp; }));

    // The code is taken from the service's own record for this address, which stands in for
    // reading the mail.
    const std::optional<QString> code = m_service.lastOneTimeCode(kFlowEmail);
    ASSERT_TRUE(code.has_value());
    OtpSection *otp = login->otpSection();
    ASSERT_NE(otp, nullptr);
    otp->field()->setFocus();
    // Nothing is clicked after this: typing the complete code must be enough to submit it.
    QTest::keyClicks(otp->field(), *code);
    ASSERT_TRUE(
        test::waitUntil([&] { return app.rootScreen()->route() == RootRoute::mainLayout; }));

    // The page is fetched again because the route has changed; login, email, button and otp belong
    // to the earlier page and should not be used from here on.
    auto *layout = qobject_cast<MainLayout *>(app.rootScreen()->page());
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->isVisible());
    EXPECT_EQ(layout->form(), MainLayout::Form::desktop);
    ASSERT_NE(layout->desktopSidebar(), nullptr);
    QStringList keys;
    for (const NavigationItemModel &model : layout->desktopSidebar()->visibleItems())
        keys.append(model.key);
    // The comparison is exact and ordered, so an additional row or a changed order fails as well.
    EXPECT_EQ(keys, (QStringList{u"chat"_s, u"notifications"_s, u"note"_s}))
        << "the role that came with the sign-in decides the rows";
}

} // namespace
} // namespace tavrin
