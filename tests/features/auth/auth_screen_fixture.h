/*
 * Prepares sign-in screen tests over the in-process service and renders such screens to picture
 * files. AuthScreenFixture puts the shared theme and toast state in order, then calls
 * startService(), which leaves an open session container; form(), formNotifier() and makeScreen()
 * work on that container, so a test and its screen share one set of providers. renderAuthScreen()
 * stands outside the fixture: it takes a container and one AuthRenderCase, then builds, checks and
 * saves a screen in a host of its own.
 */
#pragma once

#include "auth_service_fixture.h"

#include "features/auth/presentation/auth_form_state.h"
#include "features/auth/presentation/auth_providers.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/feedback/app_toast.h"
#include "shared/theme/theme_controller.h"
#include "support/render_output.h"
#include "support/squeezed_widgets.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace tavrin::test {

inline const QString kAuthScreenEmail = QStringLiteral("aye@example.test");
inline const QString kAuthScreenPhone = QStringLiteral("9123456789");

/// The service with one account (Aye, e-mail and phone, one company), motion
/// off and the light theme; widgets of the sign-in screens are built over it.
class AuthScreenFixture : public AuthServiceFixture {
protected:
    void SetUp() override
    {
        // Theme and toast state live outside the fixture, so they are set before a screen exists,
        // whatever an earlier test left.
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        AppToast::reset();
        startService({FakeAccount{
            QJsonObject{{QStringLiteral("id"), QStringLiteral("1")},
                        {QStringLiteral("name"), QStringLiteral("Aye")},
                        {QStringLiteral("email"), kAuthScreenEmail},
                        {QStringLiteral("phone"), kAuthScreenPhone},
                        {QStringLiteral("role"), QStringLiteral("owner")}},
            QStringLiteral("token-1"),
            QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("101")},
                                   {QStringLiteral("name"), QStringLiteral("Dev Company")}}}}});
    }

    void TearDown() override
    {
        AppToast::reset();
        themeController().setMode(ThemeMode::Light);
        themeController().setTextScale(1.0);
    }

    const AuthFormState &form() { return m_container->read(authFormNotifierProvider); }
    AuthFormNotifier &formNotifier()
    {
        return m_container->read(authFormNotifierProvider.notifier());
    }

    // The caller owns the screen. It is built on a reference to the container, so it must be gone
    // before openSession() replaces that container; a local in the test body is destroyed before
    // the fixture's members.
    template <class Screen>
    std::unique_ptr<Screen> makeScreen(QSize size = QSize(1280, 800))
    {
        auto screen = std::make_unique<Screen>(*m_container);
        screen->resize(size);
        screen->show();
        return screen;
    }

    /// Lets posted "after the frame" work run (no waiting on time).
    static void flush()
    {
        // Several rounds, since work run in one may queue more; timers that are not yet due are
        // not waited for.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

/// One picture of a sign-in screen: language, theme and window size.
struct AuthRenderCase {
    const char *name;
    const char *language;
    ThemeMode mode;
    QSize size;
};

// Two languages by two themes by two sizes. The name goes into the file name, so it must be
// unique: prefix "login" with en_dark gives login_en_dark.png.
inline const auto kAuthRenderCases =
    ::testing::Values(AuthRenderCase{"en_light", "en", ThemeMode::Light, QSize(1280, 800)},
                      AuthRenderCase{"en_dark", "en", ThemeMode::Dark, QSize(1280, 800)},
                      AuthRenderCase{"my_light", "my", ThemeMode::Light, QSize(1280, 800)},
                      AuthRenderCase{"my_dark", "my", ThemeMode::Dark, QSize(1280, 800)},
                      AuthRenderCase{"en_light_narrow", "en", ThemeMode::Light, QSize(390, 760)},
                      AuthRenderCase{"en_dark_narrow", "en", ThemeMode::Dark, QSize(390, 760)},
                      AuthRenderCase{"my_light_narrow", "my", ThemeMode::Light, QSize(390, 760)},
                      AuthRenderCase{"my_dark_narrow", "my", ThemeMode::Dark, QSize(390, 760)});

/// Builds a screen in a window of the case's language and theme and writes
/// it to "<area auth>/<prefix>_<case>.png"; gives the file's path ("" when
/// it could not be written). The card's heading must be shown.
template <class Screen>
QString renderAuthScreen(ProviderContainer &container, const AuthRenderCase &c,
                         const QString &prefix)
{
    themeController().setMode(c.mode);
    // The host owns the screen as its parent. The scope is set on the host first, so the language
    // is in place when the screen's constructor runs.
    QWidget host;
    LocalizationScope scope(&host,
                            AppLocalizations::forLanguageCode(QString::fromLatin1(c.language)));
    auto *screen = new Screen(container, &host);
    host.resize(c.size);
    screen->resize(c.size);
    host.show();
    QCoreApplication::processEvents();
    const QList<QWidget *> headings =
        screen->template findChildren<QWidget *>(QRegularExpression(QStringLiteral("Heading$")));
    // The && keeps first() from being called on an empty list. EXPECT is used because a fatal
    // ASSERT needs a function that returns void.
    EXPECT_TRUE(headings.size() == 1 && headings.first()->isVisible());
    EXPECT_EQ(squeezedWidgets(screen->template findChild<QWidget *>(QStringLiteral("authCard"))),
              QStringList())
        << c.name << ": the card's texts and fields are shown whole";
    const QString path = renderOutputDir(QStringLiteral("auth")) + QLatin1Char('/') + prefix +
                         QLatin1Char('_') + QString::fromLatin1(c.name) + QStringLiteral(".png");
    return screen->grab().save(path) ? path : QString();
}

} // namespace tavrin::test
