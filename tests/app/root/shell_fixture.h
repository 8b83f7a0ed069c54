#pragma once

#include "features/auth/auth_test_support.h"
#include "features/memories/presentation/pending_forced_dialog.h"

#include "app/auth_wiring.h"
#include "app/company_wiring.h"
#include "app/memories_wiring.h"
#include "app/navigation_wiring.h"
#include "app/roles_wiring.h"
#include "app/root/area_registry.h"
#include "core/network/liveness_providers.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "features/auth/domain/login_response.h"
#include "features/auth/domain/session_providers.h"
#include "features/company/domain/company_providers.h"
#include "features/roles/domain/role_providers.h"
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

/// The rows the shell reads, as the program's areas add them, in their order:
/// the tabs, the session with its sign-in gate and sign-out, the role's gate,
/// the sidebar's permissions and the role's live channel, the memories'
/// shortcut, and the first company's gate with the sidebar's company pill.
inline void addShellRows(AreaRegistry &rows)
{
    addNavigationRows(rows);
    addAuthRows(rows);
    addRolesRows(rows);
    addMemoryRows(rows);
    addCompanyRows(rows);
}

/// The service's company list as the session holds it: what the shell showed
/// before the company list came from the service.
class SessionEchoCompanyRepository final : public CompanyRepository {
public:
    explicit SessionEchoCompanyRepository(ProviderContainer &container)
        : m_container(container)
    {
    }
    QCoro::Task<Result<QList<Company>>> getCompanies(CompanyFilterParams) override
    {
        co_return Result<QList<Company>>::success(m_container.read(sessionProvider).companies);
    }
    QCoro::Task<Result<QJsonValue>> createCompany(QString) override
    {
        co_return Failure{QStringLiteral("Failed to create company")};
    }
    QCoro::Task<Result<QJsonValue>> switchCompany(QString) override
    {
        co_return Failure{QStringLiteral("offline")};
    }
    QCoro::Task<Result<Company>> updateCompany(QString, CompanyUpdateFields) override
    {
        co_return Failure{QStringLiteral("offline")};
    }
    QCoro::Task<Result<QJsonValue>> cancelRegistration(QString) override
    {
        co_return Failure{QStringLiteral("offline")};
    }

private:
    ProviderContainer &m_container;
};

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
        addShellRows(*m_areas);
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
            areaRegistryProvider.overrideWithValue(std::shared_ptr<const AreaRegistry>(m_areas)),
            sessionPrefsProvider.overrideWithValue(m_prefs.prefs.get()),
            m_prefs.tokenSourceOverride(),
            sessionTeardownProvider.overrideWithValue(std::shared_ptr<SessionTeardown>(m_teardown)),
            internetMonitorProvider.overrideWithValue(std::monostate{}),
            companyRepositoryProvider.overrideWith([](Ref &ref) {
                return std::shared_ptr<CompanyRepository>(
                    std::make_shared<SessionEchoCompanyRepository>(ref.container()));
            }),
            settingsRepositoryProvider.overrideWithValue(std::shared_ptr<SettingsRepository>(
                std::make_shared<UnreachableSettingsRepository>())),
            // No items to read before the layout: the memories' own tests
            // show the forced-read dialog over it.
            pendingForcedObserverProvider.overrideWithValue(
                std::shared_ptr<PendingForcedObserver>())};
        // The shell's tests run without the service: the role stored with the
        // company is the current role unless a test sets its own.
        bool roleSet = false;
        for (Override &o : extra) {
            roleSet = roleSet || o.origin() == &currentRoleProvider;
            overrides.push_back(std::move(o));
        }
        if (!roleSet)
            overrides.push_back(currentRoleProvider.overrideWith(
                [](Ref ref) -> QCoro::Task<std::optional<RoleDetail>> {
                    const std::optional<Company> company =
                        ref.watch(sessionProvider).currentCompany;
                    if (!company || !company->role)
                        co_return std::nullopt;
                    co_return RoleDetail::fromStoredRole(*company->role);
                }));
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
    /// The shell's rows as the program adds them (addShellRows) unless a test
    /// adds more: every tab shows the empty page.
    std::shared_ptr<AreaRegistry> m_areas = std::make_shared<AreaRegistry>();
    LocalizationScope m_scope;
    TestPrefs m_prefs;
    std::shared_ptr<TestTeardown> m_teardown;
    std::unique_ptr<ProviderContainer> m_container;
};

} // namespace tavrin::test
