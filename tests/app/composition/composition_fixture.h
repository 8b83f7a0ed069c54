#pragma once

#include "app/app_composition.h"
#include "app/auth_wiring.h"
#include "app/company_wiring.h"
#include "app/root/root_screen.h"
#include "composition_paths.h"
#include "core/config/app_config.h"
#include "fake_service/auth_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/profile_routes.h"
#include "fake_service/wait_until.h"
#include "fresh_machine.h"
#include "shared/feedback/app_toast.h"
#include "shared/theme/theme_controller.h"
#include "support/run_task.h"
#include "utils/notifications/notification_sound_player.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tavrin::test {

/// The program's own composition over an in-process service, and the few
/// ways a test looks at its window as a user would.
class CompositionFixture : public ::testing::Test {
protected:
    void TearDown() override { stopProgram(); }

    /// Ends the program, then runs the work it left queued (a database
    /// answer's continuation, a zero-delay timer) while the clocks and
    /// services the test gave it still live: after the test, they are gone.
    void stopProgram()
    {
        m_app.reset();
        for (int round = 0; round < 4; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    /// The program as main() builds it from `service`'s configuration; again
    /// after a reset, a restart over the same data folder.
    void startProgram(FakeService &service)
    {
        m_app.reset();
        // A new process starts with no toast and no memory of one, so a text
        // an earlier test showed is not held back here as a repeat.
        AppToast::reset();
        auto parsed = parseEnvText(QString::fromUtf8(service.envFileText()));
        ASSERT_TRUE(std::holds_alternative<AppConfig>(parsed));
        m_app = std::make_unique<AppComposition>(AppComposition::Options{
            std::get<AppConfig>(std::move(parsed)), testPluginDir(), m_sounds, m_connectionClock,
            m_backendDir, m_sessionClock, m_linkPageHost, m_httpClock});
        ASSERT_EQ(runTask(m_app->start(), std::chrono::seconds(20)), std::nullopt);
        ASSERT_NE(m_app->window(), nullptr);
        m_app->window()->resize(1280, 800);
    }

    RootScreen *root() const
    {
        for (RootScreen *screen : m_app->window()->findChildren<RootScreen *>()) {
            if (screen->isVisible())
                return screen;
        }
        return nullptr;
    }

    bool waitForRoute(RootRoute route)
    {
        return waitUntil([&] { return root() && root()->route() == route; },
                         std::chrono::seconds(10));
    }

    template <class W = QWidget>
    W *shown(const QString &name) const
    {
        for (W *widget : m_app->window()->findChildren<W *>(name)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    /// What the window's pointer does, through the window as the system
    /// delivers it: enter and leave, then the press and release.
    void moveThroughWindow(QWidget *over, QPoint at)
    {
        QWidget *window = m_app->window();
        QTest::mouseMove(window->windowHandle(), over->mapTo(window, at));
        QCoreApplication::processEvents();
    }
    void clickThroughWindow(QWidget *on, QPoint at)
    {
        QWidget *window = m_app->window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, on->mapTo(window, at));
        QCoreApplication::processEvents();
    }

    template <class W = QWidget>
    W *waitForShown(const QString &name)
    {
        W *found = nullptr;
        waitUntil([&] { return (found = shown<W>(name)) != nullptr; });
        return found;
    }

    void click(const QString &name)
    {
        auto *button = waitForShown<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString() << " is not shown";
        QTest::mouseClick(button, Qt::LeftButton);
    }

    /// A fresh machine in the light theme without motion, and `service`
    /// started with one account, `user` signing in with `token` to one
    /// company, whose profile `profiles` serves (a new store when none is
    /// given). m_userChannelJoined turns true once the program joins the
    /// user's own channel.
    void serveOneAccount(FakeService &service, const QJsonObject &user, const QString &token,
                         const QJsonObject &company,
                         std::shared_ptr<FakeProfileStore> profiles = nullptr)
    {
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        startFromAFreshMachine();
        ASSERT_TRUE(service.start());
        installAuthRoutes(service, {FakeAccount{user, token, QJsonArray{company}}});
        if (!profiles)
            profiles = std::make_shared<FakeProfileStore>();
        const QString userId = user.value(QStringLiteral("id")).toString();
        profiles->users.insert(userId, user);
        installProfileRoutes(service, profiles);
        const QString channel = QStringLiteral("private-App.Models.User.") + userId;
        QObject::connect(&service.pusher(), &FakePusherServer::subscribed, &service,
                         [this, channel](const QString &, const QString &joined) {
                             if (joined == channel)
                                 m_userChannelJoined = true;
                         });
    }

    /// Signs in from the sign-in screen with the one-time code `service` issued
    /// to `email`, and waits for the main layout.
    void signInWithCode(FakeService &service, const QString &email)
    {
        auto *field = waitForShown(QStringLiteral("authEmailField"));
        ASSERT_NE(field, nullptr);
        QLineEdit *edit = field->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClicks(edit, email);
        click(QStringLiteral("loginButton"));
        ASSERT_TRUE(waitUntil([&] { return service.lastOneTimeCode(email).has_value(); }));
        QWidget *otp = waitForShown(QStringLiteral("otpField"));
        ASSERT_NE(otp, nullptr);
        otp->setFocus();
        QTest::keyClicks(otp, *service.lastOneTimeCode(email));
        ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    }

    /// The program's sound player when a test sets one before startProgram.
    std::shared_ptr<NotificationSoundPlayer> m_sounds;
    /// The liveness probes' and connection re-checks' clock when a test sets
    /// one before startProgram (a FakeClock it advances); else the system's.
    Clock *m_connectionClock = nullptr;
    /// Where the program loads its back ends from when a test sets one
    /// before startProgram; else the build tree's folder.
    QString m_backendDir;
    /// The session containers' clock when a test sets one before
    /// startProgram (a FakeClock it advances); else the system's.
    Clock *m_sessionClock = nullptr;
    /// The test's page host the link previews may reach, when it sets one
    /// before startProgram; else the reader refuses this machine.
    std::optional<LoopbackPageHost> m_linkPageHost;
    /// The service clients' clock when a test sets one before startProgram
    /// (time-outs and retry back-offs wait for it); else the system's.
    Clock *m_httpClock = nullptr;
    std::unique_ptr<AppComposition> m_app;
    bool m_userChannelJoined = false;
};

} // namespace tavrin::test
