/*
 * Sets up tests that need roles kept by a service instead of stubbed. Data runs from a provider
 * through the real repository and API client to the fake service and back, so a test can check the
 * requests as well as the results. SetUp works as a chain: the running service gives the address
 * and key for the client, the client feeds the repository, and the container built on them takes
 * the sign-in. The container has to go before the objects it was built on.
 */
#pragma once

#include "base_repositories/api/base_api_service.h"
#include "core/network/liveness_providers.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "fake_service/fake_service.h"
#include "fake_service/role_routes.h"
#include "features/auth/auth_test_support.h"
#include "features/auth/domain/login_response.h"
#include "features/auth/domain/session_providers.h"
#include "features/roles/data/role_permission_repository_impl.h"
#include "features/roles/domain/role_providers.h"
#include "shared/permissions/current_permissions_provider.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavrin::test {

/// The fake service with its role routes, a signed-in user who owns company
/// "c1", and a session container whose role repository talks to it over
/// HTTP. The current company is the session's.
class RoleServiceFixture : public ::testing::Test {
protected:
    static inline const QString kUser = QStringLiteral("u1");
    static inline const QString kToken = QStringLiteral("token-u1");
    static inline const QString kCompany = QStringLiteral("c1");

    // Seeding needs the store that installRoleRoutes returns, and assigning the user needs the
    // role id that seeding returns, so these steps cannot be swapped.
    void SetUp() override
    {
        ASSERT_TRUE(m_service.start());
        m_service.addUser(FakeUser{kUser, kToken, {}});
        m_roles = installRoleRoutes(m_service);
        m_ownerRole = m_roles->seedCompany(kCompany);
        m_roles->assign(kUser, kCompany, m_ownerRole);
        BaseApiEnvironment env;
        env.apiKey = m_service.options().apiKey;
        env.sessionToken = [] { return kToken; };
        env.deviceId = []() -> QCoro::Task<Result<QString>> {
            co_return Result<QString>::success(QStringLiteral("device-1"));
        };
        // Built before openContainer, because the repository override there dereferences m_api.
        m_api = std::make_unique<BaseAPIService>(m_service.baseUrl().toString(), std::move(env));
        openContainer();
        LoginResponse signedIn;
        signedIn.token = kToken;
        signedIn.hasCompany = true;
        // The session's copy of the role holds only view_note, while the service has the user down
        // as owner. A test can therefore tell from the permissions which of the two sources was
        // used.
        signedIn.currentCompany = storedCompany({QStringLiteral("view_note")});
        signedIn.companies = QList<Company>{*signedIn.currentCompany};
        m_container->read(sessionProvider.notifier()).saveSession(signedIn);
    }

    // Destroys the container while the service, client, clock and preferences are still alive.
    void TearDown() override { m_container.reset(); }

    // Closes any earlier container first, so that two never work on the same preferences and
    // clock, and then restores the session from those preferences. Calling it again gives fresh
    // providers over the same service and stored data.
    void openContainer()
    {
        m_container.reset();
        m_teardown = std::make_shared<TestTeardown>(*m_prefs.prefs);
        m_container = std::make_unique<ProviderContainer>(
            std::vector<Override>{sessionPrefsProvider.overrideWithValue(m_prefs.prefs.get()),
                                  m_prefs.tokenSourceOverride(),
                                  sessionTeardownProvider.overrideWithValue(
                                      std::shared_ptr<SessionTeardown>(m_teardown)),
                                  rolePermissionRepositoryProvider.overrideWith(
                                      [this](Ref &) -> std::shared_ptr<RolePermissionRepository> {
                                          return std::make_shared<RolePermissionRepositoryImpl>(
                                              std::make_unique<RolePermissionRemoteDatasource>(
                                                  *m_api));
                                      }),
                                  currentPermissionsOverride(), systemRoleListOverride()},
            m_clock);
        m_container->read(sessionProvider.notifier()).restoreSession();
    }

    /// A company "c1" whose stored role holds `permissions`.
    static Company storedCompany(QStringList permissions)
    {
        Company company;
        company.id = kCompany;
        company.name = QStringLiteral("Acme");
        company.roleName = QStringLiteral("Stored");
        company.role = std::make_shared<const Role>(
            Role{QStringLiteral("stored"), QStringLiteral("Stored"), QStringLiteral("stored"),
                 QStringLiteral("staff"), permissions});
        return company;
    }

    /// The session's current company; none signs the session out of it.
    void setCompany(std::optional<Company> company)
    {
        // Clearing the session is a task, which runTask carries through before this returns.
        SessionNotifier &session = m_container->read(sessionProvider.notifier());
        if (company)
            session.updateCurrentCompany(std::move(*company));
        else
            runTask(session.clearSession());
    }

    // Sets the state directly on its notifier, so a test can go offline while the fake service
    // keeps running.
    void setOnline(std::optional<bool> online)
    {
        m_container->read(checkHasInternetProvider.notifier()).setState(online);
    }

    /// The set the gates read, once the current role has settled.
    QSet<QString> settledPermissions()
    {
        (void)runTask(m_container->future(currentRoleProvider));
        return m_container->read(currentPermissionsProvider);
    }

    // Counts what has arrived so far, so a test that expects no further request should let events
    // run first.
    int requestCount(QByteArrayView method, const QString &path) const
    {
        return int(m_service.requests(method, path).size());
    }

    // Members are destroyed in reverse order, so the container, declared last, goes first even
    // without TearDown.
    FakeService m_service;
    std::shared_ptr<FakeRoleStore> m_roles;
    // Id of the seeded owner role, which tests can pass to the form to edit it.
    QString m_ownerRole;
    std::unique_ptr<BaseAPIService> m_api;
    FakeClock m_clock;
    TestPrefs m_prefs;
    std::shared_ptr<TestTeardown> m_teardown;
    std::unique_ptr<ProviderContainer> m_container;
};

} // namespace tavrin::test
