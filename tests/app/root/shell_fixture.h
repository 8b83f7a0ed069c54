#pragma once

#include "features/auth/auth_test_support.h"

#include "core/network/liveness_providers.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "features/auth/domain/login_response.h"
#include "features/auth/domain/session_providers.h"
#include "features/settings/domain/settings_providers.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/feedback/app_toast.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/theme_controller.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace tavrin::test {

/// A company with a role holding `permissions`.
inline Company shellCompany(QString id, QString name, QStringList permissions,
                            std::optional<QString> systemType = std::nullopt)
{
    Company company;
    company.id = std::move(id);
    company.name = std::move(name);
    auto role = std::make_shared<Role>();
    role->id = QStringLiteral("r-") + *company.id;
    role->permissions = std::move(permissions);
    role->systemType = std::move(systemType);
    company.role = role;
    return company;
}

/// The account settings of a service that answers nothing: the shell's
/// tests keep the device's settings.
class UnreachableSettingsRepository final : public SettingsRepository {
public:
    QCoro::Task<Result<AppSettings>> fetchSettings() override
    {
        co_return Failure{QStringLiteral("unreachable")};
    }
    QCoro::Task<VoidResult> updateSetting(QString, QString) override
    {
        co_return Failure{QStringLiteral("unreachable")};
    }
    QCoro::Task<VoidResult> updateListSetting(QString, QStringList) override
    {
        co_return Failure{QStringLiteral("unreachable")};
    }
};

/// A session container over test preferences, with the liveness monitor
/// held still (the tests set the connectivity flag themselves), the light
/// theme without motion and an English catalogue for the process.
class ShellFixture : public ::testing::Test {
protected:
    ShellFixture()
        : m_scope(qApp, AppLocalizations::forLanguageCode(u"en"))
    {
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        setKitClock(&m_clock);
        AppToast::reset();
        m_teardown = std::make_shared<TestTeardown>(*m_prefs.prefs);
        m_container = makeContainer({});
    }
    ~ShellFixture() override
    {
        AppToast::reset();
        setKitClock(nullptr);
        themeController().setMode(ThemeMode::Light);
    }

    std::unique_ptr<ProviderContainer> makeContainer(std::vector<Override> extra)
    {
        std::vector<Override> overrides{
            sessionPrefsProvider.overrideWithValue(m_prefs.prefs.get()),
            sessionTeardownProvider.overrideWithValue(std::shared_ptr<SessionTeardown>(m_teardown)),
            internetMonitorProvider.overrideWithValue(std::monostate{}),
            settingsRepositoryProvider.overrideWithValue(std::shared_ptr<SettingsRepository>(
                std::make_shared<UnreachableSettingsRepository>()))};
        for (Override &o : extra)
            overrides.push_back(std::move(o));
        auto container = std::make_unique<ProviderContainer>(std::move(overrides), m_clock);
        container->read(sessionProvider.notifier()).restoreSession();
        return container;
    }

    /// Signs a user in with these companies (the first is current).
    void signIn(QList<Company> companies, bool hasExternalConversation = false,
                ProviderContainer *container = nullptr)
    {
        LoginResponse answer;
        answer.token = QStringLiteral("token-1");
        User user;
        user.id = QStringLiteral("u1");
        user.name = QStringLiteral("Aye Chan");
        user.email = QStringLiteral("aye@example.test");
        answer.user = user;
        answer.hasCompany = !companies.isEmpty();
        answer.hasExternalConversation = hasExternalConversation;
        if (!companies.isEmpty())
            answer.currentCompany = companies.first();
        answer.companies = std::move(companies);
        (container ? *container : *m_container)
            .read(sessionProvider.notifier())
            .saveSession(answer);
        settle();
    }

    void setOnline(std::optional<bool> online)
    {
        m_container->read(checkHasInternetProvider.notifier()).setState(online);
        settle();
    }

    /// Lets coroutines and posted deletions run.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    FakeClock m_clock;
    LocalizationScope m_scope;
    TestPrefs m_prefs;
    std::shared_ptr<TestTeardown> m_teardown;
    std::unique_ptr<ProviderContainer> m_container;
};

} // namespace tavrin::test
