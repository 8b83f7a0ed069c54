/*
 * Runs organisation tests against an in-process service over HTTP. SetUp starts the service, seeds
 * one user and two members and builds the API client; a test then calls container() before it uses
 * loaded() or waitUntilSettled(), since both read through m_container. The store is shared with
 * the department routes, and m_clock is handed to the container that container() builds.
 */
#pragma once

#include "base_repositories/api/base_api_service.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "fake_service/department_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "features/organization_chart/data/organization_remote_datasource.h"
#include "features/organization_chart/domain/organization_providers.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavrin::test {

/// The fake service with its department routes and a session container whose
/// organisation repository talks to it over HTTP.
class OrganizationServiceFixture : public ::testing::Test {
protected:
    static inline const QString kToken = QStringLiteral("token-org");

    void SetUp() override
    {
        ASSERT_TRUE(m_service.start());
        m_service.addUser(FakeUser{QStringLiteral("u1"), kToken, {}});
        m_store = std::make_shared<FakeDepartmentStore>();
        m_store->members.insert(
            QStringLiteral("m1"),
            FakeDepartmentMember{QStringLiteral("m1"), QStringLiteral("Aye Aye"), std::nullopt});
        m_store->members.insert(
            QStringLiteral("m2"),
            FakeDepartmentMember{QStringLiteral("m2"), QStringLiteral("Bo Bo"), std::nullopt});
        installDepartmentRoutes(m_service, m_store);
        // Built after the service has started, because the client takes its address and API key.
        // The token is the one registered for u1 above, so requests carry a session the service
        // knows.
        BaseApiEnvironment env;
        env.apiKey = m_service.options().apiKey;
        env.sessionToken = [] { return kToken; };
        env.deviceId = []() -> QCoro::Task<Result<QString>> {
            co_return Result<QString>::success(QStringLiteral("device-1"));
        };
        m_api = std::make_unique<BaseAPIService>(m_service.baseUrl().toString(), std::move(env));
    }

    // The container's datasource was built over *m_api, so the container goes while the client
    // still exists.
    void TearDown() override { m_container.reset(); }

    // Each call replaces the container, so a reference from an earlier call must not be used
    // afterwards. The repository override is added after the ones in `extra`.
    ProviderContainer &container(std::vector<Override> extra = {})
    {
        extra.push_back(organizationRepositoryProvider.overrideWith(
            [this](Ref &) -> std::shared_ptr<OrganizationRepository> {
                return std::make_shared<OrganizationRepositoryImpl>(
                    std::make_unique<OrganizationRemoteDatasource>(*m_api));
            }));
        m_container = std::make_unique<ProviderContainer>(std::move(extra), m_clock);
        return *m_container;
    }

    /// The container's list once its load has settled.
    const OrganizationState &loaded()
    {
        // The state is read again after the wait, so the caller gets the settled one and not the
        // one read while loading.
        const OrganizationState *state = &m_container->read(organizationProvider);
        EXPECT_TRUE(waitUntilSettled());
        state = &m_container->read(organizationProvider);
        return *state;
    }

    // Any load value other than loading ends the wait, so a caller that needs a particular outcome
    // must check for it.
    bool waitUntilSettled()
    {
        return waitUntil([&] {
            return m_container->read(organizationProvider).load != OrganizationLoad::loading;
        });
    }

    FakeService m_service;
    std::shared_ptr<FakeDepartmentStore> m_store;
    std::unique_ptr<BaseAPIService> m_api;
    FakeClock m_clock;
    std::unique_ptr<ProviderContainer> m_container;
};

} // namespace tavrin::test
