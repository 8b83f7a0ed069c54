#pragma once

#include "auth_test_support.h"

#include "base_repositories/api/base_api_service.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "fake_service/auth_routes.h"
#include "fake_service/fake_service.h"
#include "features/auth/data/auth_data_providers.h"
#include "features/auth/data/auth_repository_impl.h"
#include "features/auth/domain/session_providers.h"
#include "features/auth/presentation/auth_providers.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavrin::test {

/// The in-process service with its sign-in routes, and a session container over
/// test preferences whose repository talks to it.
class AuthServiceFixture : public ::testing::Test {
protected:
    /// Starts the service with these accounts and opens the first session.
    void startService(QList<FakeAccount> accounts)
    {
        ASSERT_TRUE(m_service.start());
        installAuthRoutes(m_service, std::move(accounts));
        BaseApiEnvironment env;
        env.apiKey = m_service.options().apiKey;
        // What every call carries: the session's token source, as in the program.
        env.sessionToken = [this] { return SessionTokenSource(*m_prefs.prefs).token(); };
        env.deviceId = []() -> QCoro::Task<Result<QString>> {
            co_return Result<QString>::success(QStringLiteral("device-1"));
        };
        m_api = std::make_unique<BaseAPIService>(m_service.baseUrl().toString(), std::move(env));
        openSession();
    }

    /// A fresh container over the same preferences, restored: what a restart gives.
    void openSession()
    {
        m_container.reset();
        m_teardown = std::make_shared<TestTeardown>(*m_prefs.prefs);
        SharedPrefUtils *prefs = m_prefs.prefs.get();
        std::vector<Override> overrides{
            sessionPrefsProvider.overrideWithValue(prefs), m_prefs.tokenSourceOverride(),
            sessionTeardownProvider.overrideWithValue(m_teardown),
            authRepositoryProvider.overrideWith(
                [this, prefs](Ref &) -> std::shared_ptr<AuthRepository> {
                    return std::make_shared<AuthRepositoryImpl>(
                        *m_api, std::make_shared<FixedDeviceRepository>(), *prefs, m_clock);
                })};
        overrides.insert(overrides.end(), m_extraOverrides.begin(), m_extraOverrides.end());
        m_container = std::make_unique<ProviderContainer>(std::move(overrides), m_clock);
        m_container->read(sessionProvider.notifier()).restoreSession();
    }

    /// Asks for a code for what the form holds and types the one the service
    /// issued to `recipient`; true when the session is now signed in.
    bool signInWithIssuedCode(const QString &recipient)
    {
        AuthFormNotifier &form = m_container->read(authFormNotifierProvider.notifier());
        runTask(form.requestOtp());
        const std::optional<QString> code = m_service.lastOneTimeCode(recipient);
        if (!code)
            return false;
        form.onOtpChanged(*code);
        return runTask(form.submit());
    }

    bool signInByEmail(const QString &email)
    {
        m_container->read(authFormNotifierProvider.notifier()).onEmailChanged(email);
        return signInWithIssuedCode(email);
    }

    /// Further overrides of every session container (set before startService).
    std::vector<Override> m_extraOverrides;
    FakeService m_service;
    TestPrefs m_prefs;
    FakeClock m_clock;
    std::unique_ptr<BaseAPIService> m_api;
    std::shared_ptr<TestTeardown> m_teardown;
    std::unique_ptr<ProviderContainer> m_container;
};

} // namespace tavrin::test
