/*
 * Checks what happens to a signed-in session once the service answers its requests with 401. The
 * fixture signs in, installs an expiry host on a redirect service and opens a navigator window;
 * each test then lets requests fail through the error handler, which is given that same redirect
 * service. The effects are read back from state the fixture shares: the clean-up log, the host's
 * signal, the page depth, the toast and the stored token. Sign-in, host and window have to be in
 * place before requests are expired.
 */
#include "auth_screen_fixture.h"

#include "base_repositories/api/base_api_repo.h"
#include "core/network/auth_redirect_service.h"
#include "core/network/exception_handler.h"
#include "fake_service/wait_until.h"
#include "features/auth/domain/session_providers.h"
#include "features/auth/presentation/auth_session_expiry_host.h"
#include "features/auth/presentation/login_screen.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

/// A request of the signed-in session whose failure goes through the one
/// error handler, as every data source's does.
QCoro::Task<QString> fetchProfile(BaseAPIRepo &repo, AuthRedirectService &redirect)
{
    const Result<HttpResponse> answer = co_await repo.get(u"/users/profile"_s);
    if (const Failure *failure = answer.failure())
        co_return ExceptionHandler::handleException(*failure, redirect);
    // An empty text marks success, so a caller can tell it from a handled failure.
    co_return QString();
}

class SessionExpiryTest : public test::AuthScreenFixture {
protected:
    void SetUp() override
    {
        test::AuthScreenFixture::SetUp();
        // A failed sign-in ends SetUp here and gtest skips the test body, but TearDown still runs,
        // with m_host and m_window null.
        ASSERT_TRUE(signInByEmail(test::kAuthScreenEmail));
        m_repo = std::make_unique<BaseAPIRepo>(*m_api);
        AuthSessionExpiryOptions options;
        // Both options are callbacks, so the host looks things up when it needs them. That matters
        // for the window: m_window is still null here and is created later by openWindow.
        options.container = [this] { return m_container.get(); };
        options.navigator = [this] { return m_window.get(); };
        m_host = std::make_unique<AuthSessionExpiryHost>(std::move(options));
        m_host->install(m_redirect);
    }

    void TearDown() override
    {
        // The host goes first, because its callbacks read m_window and the container of the base
        // fixture.
        m_host.reset();
        m_window.reset();
        flush();
        test::AuthScreenFixture::TearDown();
    }

    /// The root navigator with `first` as its first page and, when given, a
    /// page pushed over it.
    void openWindow(QWidget *first, QWidget *pushed)
    {
        m_window = std::make_unique<Navigator>();
        m_window->setAsRoot();
        m_window->resize(1280, 800);
        m_routes.push_back(m_window->push(first));
        if (pushed)
            m_routes.push_back(m_window->push(pushed));
        m_window->show();
        flush();
    }

    /// `count` requests at once that the service answers with 401.
    std::vector<QString> expireTogether(int count)
    {
        m_service.script("GET", u"/users/profile"_s, test::FakeResponse::unauthorized(), count);
        std::vector<QCoro::Task<QString>> requests;
        // A QCoro task starts running when it is created, so all requests are under way before the
        // first one is awaited below.
        for (int i = 0; i < count; ++i)
            requests.push_back(fetchProfile(*m_repo, m_redirect));
        std::vector<QString> texts;
        for (QCoro::Task<QString> &request : requests)
            texts.push_back(test::runTask(std::move(request)));
        // The error texts may be ready before the sign-out has ended, so callers would otherwise
        // check a half-finished state.
        EXPECT_TRUE(test::waitUntil([&] { return !m_redirect.teardownInFlight(); }));
        flush();
        return texts;
    }

    [[nodiscard]] qsizetype cleanerRuns(const QString &name) const
    {
        return m_teardown->log->count(name);
    }

    AuthRedirectService m_redirect;
    std::unique_ptr<BaseAPIRepo> m_repo;
    std::unique_ptr<Navigator> m_window;
    std::vector<QCoro::Task<std::optional<QVariant>>> m_routes;
    std::unique_ptr<AuthSessionExpiryHost> m_host;
};

TEST_F(SessionExpiryTest, ThreeRejectedRequestsSignOutOnce)
{
    openWindow(new QWidget, new QWidget);
    QSignalSpy expired(m_host.get(), &AuthSessionExpiryHost::sessionExpired);
    // Cleared after the setup, so that the counts below cover the expiry alone.
    m_teardown->log->clear();

    const std::vector<QString> texts = expireTogether(3);
    for (const QString &text : texts)
        EXPECT_EQ(text, u"Session expired. Please login again."_s);
    EXPECT_EQ(cleanerRuns(u"file_cache"_s), 1) << "one forced clean-up";
    EXPECT_EQ(m_teardown->resets, 1);
    EXPECT_EQ(expired.count(), 1);
    // Two pages were pushed, so a depth of 1 means the upper one was removed.
    EXPECT_EQ(m_window->depth(), 1) << "back to the root screen";
    EXPECT_EQ(AppToast::liveMessage(),
              std::optional<QString>(u"Session expired. Please login again."_s));
    EXPECT_EQ(AppToast::visibleCardCount(), 1);
    EXPECT_FALSE(m_prefs.prefs->getString(u"token"_s).has_value());

    // A late answer of the same, now forgotten, session starts nothing more.
    expireTogether(1);
    EXPECT_EQ(cleanerRuns(u"file_cache"_s), 1);
    EXPECT_EQ(expired.count(), 1);
}

TEST_F(SessionExpiryTest, OnTheSignInScreenOnlyTheSessionIsCleared)
{
    openWindow(new LoginScreen(*m_container), nullptr);
    QSignalSpy expired(m_host.get(), &AuthSessionExpiryHost::sessionExpired);
    m_teardown->log->clear();

    expireTogether(1);
    EXPECT_EQ(cleanerRuns(u"file_cache"_s), 1);
    EXPECT_EQ(expired.count(), 0) << "nothing to bring in";
    EXPECT_FALSE(AppToast::liveMessage().has_value());
    EXPECT_FALSE(m_prefs.prefs->getString(u"token"_s).has_value());
}

TEST_F(SessionExpiryTest, WithoutASessionContainerThePreferencesAreCleared)
{
    openWindow(new QWidget, new QWidget);
    AuthSessionExpiryOptions options;
    // A null container stands for having no session and leaves the host with the preferences and
    // token source given below.
    options.container = [] { return static_cast<ProviderContainer *>(nullptr); };
    options.navigator = [this] { return m_window.get(); };
    options.prefs = m_prefs.prefs.get();
    options.tokens = std::make_shared<SessionTokenSource>(*m_prefs.prefs);
    // The assignment destroys the host from SetUp, so the new one has to be installed on the
    // redirect service itself.
    m_host = std::make_unique<AuthSessionExpiryHost>(std::move(options));
    m_host->install(m_redirect);
    // An entry that is not part of the session; it must survive, which shows that the store is not
    // wiped as a whole.
    ASSERT_TRUE(test::runTask(m_prefs.prefs->saveString(u"note_draft_7"_s, u"kept"_s)));
    m_teardown->log->clear();

    expireTogether(1);
    EXPECT_EQ(cleanerRuns(u"file_cache"_s), 0) << "no session cleaners without a session";
    EXPECT_FALSE(m_prefs.prefs->getString(u"token"_s).has_value());
    EXPECT_EQ(m_prefs.prefs->getString(u"note_draft_7"_s), std::optional<QString>(u"kept"_s));
    EXPECT_EQ(m_window->depth(), 1);
}

} // namespace
} // namespace tavrin
