#pragma once

#include "base_repositories/api/base_api_service.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "fake_service/ai_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "features/ai_settings/data/ai_api_service_impl.h"
#include "features/ai_settings/data/voice_ai_service_impl.h"
#include "features/ai_settings/domain/ai_api_providers.h"
#include "features/ai_settings/domain/voice_providers.h"
#include "features/auth/auth_test_support.h"
#include "features/auth/domain/login_response.h"
#include "features/auth/domain/session_providers.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace tavrin::test {

/// The fake service with its AI routes and a session container whose AI
/// client talks to it over HTTP.
class AiServiceFixture : public ::testing::Test {
protected:
    static inline const QString kToken = QStringLiteral("token-ai");
    static inline const QString kUserId = QStringLiteral("u1");

    void SetUp() override
    {
        ASSERT_TRUE(m_service.start());
        m_service.addUser(FakeUser{kUserId, kToken, {}});
        m_store = std::make_shared<FakeAiStore>();
        installAiRoutes(m_service, m_store);
        BaseApiEnvironment env;
        env.apiKey = m_service.options().apiKey;
        env.sessionToken = [] { return kToken; };
        env.deviceId = []() -> QCoro::Task<Result<QString>> {
            co_return Result<QString>::success(QStringLiteral("device-1"));
        };
        m_api = std::make_unique<BaseAPIService>(m_service.baseUrl().toString(), std::move(env));
    }

    void TearDown() override { m_container.reset(); }

    /// A session container signed in to one company whose AI usage policy
    /// is `mode` (none: the company has none).
    ProviderContainer &container(std::vector<Override> extra = {},
                                 std::optional<QString> mode = std::nullopt)
    {
        m_container.reset();
        m_teardown = std::make_shared<TestTeardown>(*m_prefs.prefs);
        extra.push_back(sessionPrefsProvider.overrideWithValue(m_prefs.prefs.get()));
        extra.push_back(m_prefs.tokenSourceOverride());
        extra.push_back(sessionTeardownProvider.overrideWithValue(
            std::shared_ptr<SessionTeardown>(m_teardown)));
        extra.push_back(
            aiApiServiceProvider.overrideWith([this](Ref &) -> std::shared_ptr<AiApiService> {
                return std::make_shared<AiApiServiceImpl>(*m_api);
            }));
        extra.push_back(
            voiceAiServiceProvider.overrideWith([this](Ref &) -> std::shared_ptr<VoiceAiService> {
                return std::make_shared<VoiceAiServiceImpl>(*m_api);
            }));
        m_container = std::make_unique<ProviderContainer>(std::move(extra), m_clock);
        LoginResponse signedIn;
        signedIn.token = kToken;
        signedIn.hasCompany = true;
        Company company;
        company.id = QStringLiteral("c1");
        company.name = QStringLiteral("Acme");
        company.llmConfigMode = std::move(mode);
        signedIn.currentCompany = company;
        signedIn.companies = QList<Company>{company};
        m_container->read(sessionProvider.notifier()).saveSession(signedIn);
        return *m_container;
    }

    AiApiService &service()
    {
        if (!m_container)
            container();
        return *m_container->read(aiApiServiceProvider);
    }

    FakeService m_service;
    std::shared_ptr<FakeAiStore> m_store;
    std::unique_ptr<BaseAPIService> m_api;
    FakeClock m_clock;
    TestPrefs m_prefs;
    std::shared_ptr<TestTeardown> m_teardown;
    std::unique_ptr<ProviderContainer> m_container;
};

} // namespace tavrin::test
