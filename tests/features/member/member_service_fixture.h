/*
 * Runs the real member and role repositories against an in-process fake service, so a test can
 * seed the stores and check what travels over HTTP. SetUp starts the service, fills the stores,
 * builds the API client and opens the container, in that order, since each step uses the one
 * before. The stores are shared with the installed routes, so rows put in later are served too.
 * One fake clock drives both the container and the member data source. openContainer can be called
 * again to begin a new container over the same service and preferences.
 */
#pragma once

#include "base_repositories/api/base_api_service.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "core/time/random_source.h"
#include "fake_service/fake_service.h"
#include "fake_service/member_routes.h"
#include "fake_service/role_routes.h"
#include "features/auth/auth_test_support.h"
#include "features/auth/domain/login_response.h"
#include "features/auth/domain/session_providers.h"
#include "features/member/data/conversation_member_remote_service.h"
#include "features/member/data/member_remote_datasource.h"
#include "features/member/data/member_repository_impl.h"
#include "features/member/data/profile_card_remote_service.h"
#include "features/member/domain/member_providers.h"
#include "features/roles/data/role_permission_repository_impl.h"
#include "features/roles/domain/role_providers.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tavrin::test {

/// The fake service with role and member routes; a signed-in user "u1" who
/// owns company "c1" (with the four seed roles), and a session container whose
/// member and role repositories talk to it over HTTP on a fake clock.
class MemberServiceFixture : public ::testing::Test {
protected:
    static inline const QString kUser = QStringLiteral("u1");
    static inline const QString kToken = QStringLiteral("token-u1");
    static inline const QString kCompany = QStringLiteral("c1");

    void SetUp() override
    {
        // The client below is built from baseUrl(), so the service has to be running first; a
        // failed start leaves SetUp here.
        ASSERT_TRUE(m_service.start());
        m_service.addUser(FakeUser{kUser, kToken, {}});
        m_roles = installRoleRoutes(m_service);
        m_ownerRole = m_roles->seedCompany(kCompany);
        m_roles->assign(kUser, kCompany, m_ownerRole);
        m_members = std::make_shared<FakeMemberStore>();
        // Takes both stores, so the role store must already exist and hold the company's roles.
        installMemberRoutes(m_service, m_members, m_roles);
        BaseApiEnvironment env;
        env.apiKey = m_service.options().apiKey;
        // Needs no capture because kToken is static; it is the same token the fake user was
        // registered with.
        env.sessionToken = [] { return kToken; };
        env.deviceId = []() -> QCoro::Task<Result<QString>> {
            co_return Result<QString>::success(QStringLiteral("device-1"));
        };
        // A test cuts the connection by declaring the device unreachable: the
        // offline guard then fails every request at once, with no retries.
        env.reachability = [this] { return m_reachable; };
        m_api = std::make_unique<BaseAPIService>(m_service.baseUrl().toString(), std::move(env));
        openContainer();
        LoginResponse signedIn;
        signedIn.token = kToken;
        signedIn.hasCompany = true;
        Company company;
        company.id = kCompany;
        company.name = QStringLiteral("Acme");
        signedIn.currentCompany = company;
        signedIn.companies = QList<Company>{company};
        // Comes after openContainer because the session is written through the container's own
        // notifier.
        m_container->read(sessionProvider.notifier()).saveSession(signedIn);
    }

    // Drops the container while the API client, the clock and a derived fixture's members are
    // still alive. Overrides may capture a derived fixture, whose members are destroyed before the
    // ones declared here.
    void TearDown() override { m_container.reset(); }

    /// Extra overrides a test adds before the container opens.
    virtual std::vector<Override> extraOverrides() { return {}; }

    // Replaces any container already open, and the old one goes before its successor is built.
    // m_prefs and m_api are kept, so a second call acts like an app restart against the same
    // stored preferences and service.
    void openContainer()
    {
        m_container.reset();
        m_teardown = std::make_shared<TestTeardown>(*m_prefs.prefs);
        std::vector<Override> overrides{
            sessionPrefsProvider.overrideWithValue(m_prefs.prefs.get()),
            m_prefs.tokenSourceOverride(),
            sessionTeardownProvider.overrideWithValue(std::shared_ptr<SessionTeardown>(m_teardown)),
            rolePermissionRepositoryProvider.overrideWith(
                [this](Ref &) -> std::shared_ptr<RolePermissionRepository> {
                    return std::make_shared<RolePermissionRepositoryImpl>(
                        std::make_unique<RolePermissionRemoteDatasource>(*m_api));
                }),
            currentPermissionsOverride(),
            memberRepositoryProvider.overrideWith(
                [this](Ref &) -> std::shared_ptr<MemberRepository> {
                    // Waits in this data source follow m_clock, so a test moves them on by
                    // advancing it; the random source is the real one.
                    return std::make_shared<MemberRepositoryImpl>(
                        std::make_unique<MemberRemoteDatasource>(*m_api, m_clock, systemRandom()));
                }),
            memberServiceProvider.overrideWith(
                [this](Ref &) -> std::shared_ptr<ConversationMemberService> {
                    return std::make_shared<ConversationMemberRemoteService>(*m_api);
                }),
            profileCardServiceProvider.overrideWith(
                [this](Ref &) -> std::shared_ptr<ProfileCardService> {
                    return std::make_shared<ProfileCardRemoteService>(*m_api);
                }),
            companySelectMembersOverride()};
        // Called from SetUp and not from a constructor, so a derived fixture's version is the one
        // that runs, with the service, stores and API client already set up.
        for (Override &each : extraOverrides())
            overrides.push_back(std::move(each));
        m_container = std::make_unique<ProviderContainer>(std::move(overrides), m_clock);
        m_container->read(sessionProvider.notifier()).restoreSession();
    }

    /// `count` active members "m1".."mN" named "Member N" with the staff role.
    void seedMembers(int count, const QString &status = QStringLiteral("active"), int from = 1)
    {
        // Index 2 relies on the order in which seedCompany creates the roles.
        const QJsonObject staff = fakeMemberRole(m_roles->rolesOf(kCompany).at(2));
        // Runs from `from` up to `from + count - 1`, so seedMembers(3) followed by seedMembers(2,
        // "active", 4) gives m1 to m5. A count of zero adds nothing.
        for (int i = from; i < from + count; ++i)
            m_members->put(kCompany, fakeMemberRow(QStringLiteral("m%1").arg(i),
                                                   QStringLiteral("Member %1").arg(i), status,
                                                   staff, QStringLiteral("Pixel 7"),
                                                   QStringLiteral("198.51.100.%1").arg(i)));
    }

    // Reads from the container open now, so ask again after openContainer instead of keeping the
    // earlier pointer.
    std::shared_ptr<MemberRepository> repository()
    {
        return m_container->read(memberRepositoryProvider);
    }

    int requestCount(QByteArrayView method, const QString &path) const
    {
        return int(m_service.requests(method, path).size());
    }

    // Starts empty, which is neither reachable nor unreachable. The client's callback reads it
    // anew each time, so setting it to false midway through a test takes effect without rebuilding
    // anything.
    std::optional<bool> m_reachable;
    FakeService m_service;
    std::shared_ptr<FakeRoleStore> m_roles;
    std::shared_ptr<FakeMemberStore> m_members;
    QString m_ownerRole;
    std::unique_ptr<BaseAPIService> m_api;
    FakeClock m_clock;
    TestPrefs m_prefs;
    std::shared_ptr<TestTeardown> m_teardown;
    // Declared last so that it is destroyed first, before the client and clock its overrides refer
    // to.
    std::unique_ptr<ProviderContainer> m_container;
};

} // namespace tavrin::test
