/*
 * Tests the life of a session against the in-process service: signing in by e-mail or phone,
 * registering, restoring after a restart, signing out by choice or by force, and handing the
 * device to another user. AuthSession starts the service with two accounts; the tests then drive
 * the form notifier and compare the session state with what the service received, what the
 * preferences hold and what the teardown recorded. Time comes from the fixture's fake clock, so
 * countdowns and timeouts pass by advance(). A restart is played by openSession(), with
 * m_prefs.reopen() before it where the stored files matter too.
 */
#include "auth_service_fixture.h"

#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "fake_service/auth_routes.h"
#include "fake_service/wait_until.h"
#include "features/auth/data/auth_data_providers.h"
#include "features/auth/data/auth_repository_impl.h"
#include "features/auth/domain/session_providers.h"
#include "features/auth/domain/sign_out_notice.h"
#include "features/auth/presentation/auth_providers.h"
#include "support/case_name.h"
#include "support/log_capture.h"

#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

const QString kAyeEmail = u"aye@example.test"_s;
const QString kAyePhone = u"9123456789"_s;

class AuthSession : public test::AuthServiceFixture {
protected:
    void SetUp() override
    {
        test::FakeAccount aye{
            QJsonObject{{u"id"_s, u"1"_s},
                        {u"name"_s, u"Aye"_s},
                        {u"email"_s, kAyeEmail},
                        {u"phone"_s, kAyePhone},
                        {u"role"_s, u"owner"_s}},
            u"token-1"_s,
            QJsonArray{QJsonObject{{u"id"_s, u"101"_s}, {u"name"_s, u"Dev Company"_s}}}};
        // The second user for the handover cases; she has no phone and an empty company list.
        test::FakeAccount mya{QJsonObject{{u"id"_s, u"2"_s},
                                          {u"name"_s, u"Mya"_s},
                                          {u"email"_s, u"mya@example.test"_s}},
                              u"token-2"_s,
                              {}};
        startService({aye, mya});
    }

    // Gives the notifier, unlike AuthScreenFixture::form(), which gives the state; here the state
    // is read with form().state().
    AuthFormNotifier &form() { return m_container->read(authFormNotifierProvider.notifier()); }
    const SessionState &session() { return m_container->read(sessionProvider); }
};

TEST_F(AuthSession, SignsInByEmailAndSavesTheSession)
{
    // The two leading spaces must get lost on the way: the issued code is looked up below under
    // the bare address.
    form().onEmailChanged(u"  "_s + kAyeEmail);
    EXPECT_TRUE(form().state().isFormValid);
    test::runTask(form().requestOtp());
    EXPECT_TRUE(form().state().showOtp);
    // The fake clock has not moved since the request, so the full 180 seconds show exactly.
    EXPECT_EQ(form().formatTimerDuration(), u"03:00"_s);
    const auto codeRequest = m_service.lastRequest("GET", u"/request-otp"_s);
    ASSERT_TRUE(codeRequest);
    EXPECT_EQ(codeRequest->query.queryItemValue(u"type"_s), u"login"_s);

    // Five characters of the code must not make the form valid; the whole code must.
    form().onOtpChanged(m_service.lastOneTimeCode(kAyeEmail)->left(5));
    EXPECT_FALSE(form().state().isFormValid);
    form().onOtpChanged(*m_service.lastOneTimeCode(kAyeEmail));
    EXPECT_TRUE(form().state().isFormValid);
    ASSERT_TRUE(test::runTask(form().submit()));

    EXPECT_TRUE(form().state().isSuccess);
    EXPECT_TRUE(session().isAuthenticated());
    EXPECT_EQ(session().user->name, u"Aye"_s);
    EXPECT_EQ(session().currentCompany->id, u"101"_s);
    const auto login = m_service.lastRequest("POST", u"/login"_s);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->json().value(u"platform"_s).toString(), u"desktop"_s);
    // isNull() is true for a JSON null but false for a missing key, so the request has to carry
    // device_token with an explicit null.
    EXPECT_TRUE(login->json().value(u"device_token"_s).isNull());
    EXPECT_EQ(login->json().value(u"device_id"_s).toString(), u"device-1"_s);
    // This key outlives signing out, as the sign-out tests below show, while the token does not.
    EXPECT_EQ(m_prefs.prefs->getString(u"last_session_user_id"_s), u"1"_s);
    EXPECT_EQ(m_prefs.prefs->getString(u"has_invitation"_s), u"false"_s);
}

struct SignInLogCase {
    const char *name;
    AuthIdentifierMethod method;
    bool registering;
    QString identifier; ///< the address or phone typed
    // Texts that may not occur in a captured line. The token is missing here because the test
    // knows it only after signing in, and adds it then.
    QStringList secrets;
};

class AuthSessionLogs
    : public AuthSession
    , public ::testing::WithParamInterface<SignInLogCase> {};

// The secret test of signing in: neither the token nor the user's address or
// phone reaches a log line, whichever way the user signs in or registers.
TEST_P(AuthSessionLogs, LogsNeverShowTheTokenTheAddressOrThePhone)
{
    const SignInLogCase &row = GetParam();
    // Capturing starts before the form is touched, so lines written while typing or asking for the
    // code count too.
    test::LogCapture capture;
    form().setIdentifierMethod(row.method);
    if (row.registering) {
        form().setMode(AuthMode::registration);
        form().onUsernameChanged(u"Thida"_s);
    }
    if (row.method == AuthIdentifierMethod::phone)
        form().onPhoneChanged(row.identifier);
    else
        form().onEmailChanged(row.identifier);
    ASSERT_TRUE(signInWithIssuedCode(row.identifier));
    ASSERT_TRUE(session().token);
    // Proves that the capture works: without a line known to be there, the empty result below
    // would also come from a capture that caught nothing.
    ASSERT_TRUE(
        capture.contains(row.registering ? u"Registration successful"_s : u"Login successful"_s));
    EXPECT_EQ(capture.linesWithAny(row.secrets + QStringList{*session().token}), QStringList());
}

// The sign-in rows list both the address and the phone, since the account holds both whichever one
// was typed. The registration row uses an address that neither account has, and types no phone.
INSTANTIATE_TEST_SUITE_P(
    SignIn, AuthSessionLogs,
    ::testing::Values(
        SignInLogCase{
            "email", AuthIdentifierMethod::email, false, kAyeEmail, {kAyeEmail, kAyePhone}},
        SignInLogCase{
            "phone", AuthIdentifierMethod::phone, false, kAyePhone, {kAyeEmail, kAyePhone}},
        SignInLogCase{"registration",
                      AuthIdentifierMethod::email,
                      true,
                      u"thida@example.test"_s,
                      {u"thida@example.test"_s}}),
    test::CaseName{});

TEST_F(AuthSession, TheTokenStaysOutOfThePreferencesFile)
{
    ASSERT_TRUE(signInByEmail(kAyeEmail));
    m_prefs.reopen(); // waits for the file writes of the old store
    QFile ini(m_prefs.iniPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    // Shows that the file was written and read; otherwise the missing token would prove nothing.
    EXPECT_TRUE(text.contains("has_company"));
    EXPECT_FALSE(text.contains("token-1"));
    // Compares the whole content of the store, so a second secret left there would fail as well.
    EXPECT_EQ(m_prefs.secrets->values.values(), QStringList{u"token-1"_s})
        << "the credential store holds it";
    EXPECT_FALSE(text.contains("Aye")) << "the saved user is encrypted";
}

TEST_F(AuthSession, SignsInByPhoneWithoutTheDialCode)
{
    form().setIdentifierMethod(AuthIdentifierMethod::phone);
    form().onPhoneChanged(kAyePhone);
    ASSERT_TRUE(signInWithIssuedCode(kAyePhone));
    EXPECT_EQ(m_service.lastRequest("POST", u"/login"_s)->json().value(u"phone"_s).toString(),
              kAyePhone);
    EXPECT_EQ(session().user->id, u"1"_s);
}

TEST_F(AuthSession, AWrongCodeShowsTheSignInFailureAndLeavesNoSession)
{
    form().onEmailChanged(kAyeEmail);
    test::runTask(form().requestOtp());
    // Picks a code sure to be wrong: an issued 482913 is answered with 000000, and an issued
    // 000000 with 111111.
    form().onOtpChanged(u"000000"_s == *m_service.lastOneTimeCode(kAyeEmail) ? u"111111"_s
                                                                             : u"000000"_s);
    EXPECT_FALSE(test::runTask(form().submit()));
    EXPECT_EQ(form().state().errorMessage, u"Login failed. Please check your OTP and try again."_s);
    // The code field stays open after the failure, so another code can be typed without asking for
    // a new one.
    EXPECT_TRUE(form().state().showOtp);
    EXPECT_FALSE(session().isAuthenticated());
}

TEST_F(AuthSession, AnUnknownAddressShowsTheServiceText)
{
    form().onEmailChanged(u"nobody@example.test"_s);
    test::runTask(form().requestOtp());
    // The refusal comes with the code request itself, so the form never reaches the code step, and
    // its busy flag must be down again.
    EXPECT_FALSE(form().state().showOtp);
    EXPECT_EQ(form().state().errorMessage, u"No account for this address"_s);
    EXPECT_FALSE(form().state().isRequestingOtp);
}

TEST_F(AuthSession, RegistersANewAccount)
{
    form().setMode(AuthMode::registration);
    form().onUsernameChanged(u"Thida"_s);
    form().onEmailChanged(u"thida@example.test"_s);
    ASSERT_TRUE(signInWithIssuedCode(u"thida@example.test"_s));
    const auto request = m_service.lastRequest("POST", u"/register"_s);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->json().value(u"name"_s).toString(), u"Thida"_s);
    // The login body names the platform, the registration body must not; the type asked for with
    // the code differs too, "register" instead of "login".
    EXPECT_FALSE(request->json().contains(u"platform"_s));
    EXPECT_EQ(m_service.lastRequest("GET", u"/request-otp"_s)->query.queryItemValue(u"type"_s),
              u"register"_s);
    EXPECT_TRUE(session().isAuthenticated());
    EXPECT_FALSE(session().hasCompany);
}

TEST_F(AuthSession, TheResendCountdownRunsOnTheClock)
{
    form().onEmailChanged(kAyeEmail);
    test::runTask(form().requestOtp());
    // At 180 seconds the display is already 00:00 but resending is still closed; it opens one
    // second later, at 181.
    m_clock.advance(180s);
    EXPECT_EQ(form().formatTimerDuration(), u"00:00"_s);
    EXPECT_FALSE(form().state().canResendOtp);
    m_clock.advance(1s);
    EXPECT_TRUE(form().state().canResendOtp);
}

TEST_F(AuthSession, ARestartRestoresTheSession)
{
    ASSERT_TRUE(signInByEmail(kAyeEmail));
    // The order matters: openSession() hands the current store to the new container. Between the
    // two calls the old container must not be used, as it still points to the store that reopen()
    // destroyed.
    m_prefs.reopen();
    openSession();
    EXPECT_TRUE(session().isAuthenticated());
    EXPECT_EQ(m_container->read(signOutNoticeProvider)->pending(), std::nullopt);
    EXPECT_EQ(session().user->email, kAyeEmail);
    ASSERT_EQ(session().companies.size(), 1);
    EXPECT_EQ(session().currentCompany->name, u"Dev Company"_s);
}

enum class SavedUser : quint8 { withoutId, unreadable, missing };

struct UnrestorableCase {
    const char *name;
    SavedUser user;
};

// A token whose saved user has no id is no session: it ends at start-up (the
// sign-in screen follows and says why), the kept keys stay, and a restore that
// worked leaves no notice behind. (A user that cannot be read is fetched again
// with the token: tests/app/composition/chat_resilience_end_to_end_test.cpp.)
class UnrestorableSession
    : public AuthSession
    , public ::testing::WithParamInterface<UnrestorableCase> {};

TEST_P(UnrestorableSession, EndsWithANoticeAndKeepsTheKeptKeys)
{
    ASSERT_TRUE(signInByEmail(kAyeEmail));
    switch (GetParam().user) {
    case SavedUser::withoutId:
        // The sign-in above has stored a token, so the restore finds one; the empty id is what
        // makes the user unusable.
        ASSERT_TRUE(test::runTask(m_prefs.prefs->saveObject(
                                      QJsonObject{{u"id"_s, u""_s}, {u"name"_s, u"Aye"_s}}))
                        .isSuccess());
        break;
    case SavedUser::unreadable:
        test::runTask(m_prefs.prefs->saveString(u"user"_s, u"not-encrypted"_s));
        break;
    case SavedUser::missing: test::runTask(m_prefs.prefs->remove(u"user"_s)); break;
    }
    // The same store with a new container: openSession() runs the restore that has to refuse this
    // user.
    openSession();
    EXPECT_FALSE(session().isAuthenticated());
    EXPECT_FALSE(session().user);
    EXPECT_EQ(m_container->read(signOutNoticeProvider)->pending(),
              std::optional(SignOutReason::sessionNotRestorable));
    // Polled because openSession() does not wait for the clean-up that a refused restore starts.
    // The list is compared whole, so any other key left behind fails.
    EXPECT_TRUE(test::waitUntil(
        [this] { return m_prefs.prefs->keys() == QStringList{u"last_session_user_id"_s}; }));
    EXPECT_FALSE(m_prefs.prefs->getString(u"token"_s));
    EXPECT_EQ(m_prefs.prefs->getString(u"last_session_user_id"_s), u"1"_s);
}

INSTANTIATE_TEST_SUITE_P(AuthSession, UnrestorableSession,
                         ::testing::Values(UnrestorableCase{"user_without_id",
                                                            SavedUser::withoutId}),
                         test::CaseName{});

TEST_F(AuthSession, AnEmptyCompanyListIsStoredWithTheFlag)
{
    ASSERT_TRUE(signInByEmail(kAyeEmail));
    // Aye signed in with one company. If the empty list were not stored, the restart below would
    // bring that company back.
    m_container->read(sessionProvider.notifier()).updateCompanies({});
    EXPECT_FALSE(session().hasCompany);
    m_prefs.reopen();
    openSession();
    EXPECT_TRUE(session().companies.isEmpty());
    EXPECT_FALSE(session().hasCompany);
}

TEST_F(AuthSession, SignOutLeavesOnlyTheKeptKeys)
{
    // One key that signing out must keep and one draft that it must remove.
    test::runTask(m_prefs.prefs->saveString(u"app_language"_s, u"my"_s));
    test::runTask(m_prefs.prefs->saveString(u"note_draft_5"_s, u"draft"_s));
    ASSERT_TRUE(signInByEmail(kAyeEmail));
    test::runTask(m_container->read(authControllerProvider.notifier()).logout());
    // The count rises in resetSessionScope(); it is waited for, since it may come after the logout
    // task has ended.
    EXPECT_TRUE(test::waitUntil([this] { return m_teardown->resets == 1; }));
    QStringList keys = m_prefs.prefs->keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{u"app_language"_s, u"last_session_user_id"_s}));
    EXPECT_TRUE(m_service.lastRequest("POST", u"/logout"_s));
    EXPECT_TRUE(m_teardown->log->contains(u"pending_messages"_s));
}

TEST_F(AuthSession, SignOutWaitsAtMostFiveSecondsForTheService)
{
    ASSERT_TRUE(signInByEmail(kAyeEmail));
    test::FakeGate gate;
    // The service takes the request but holds its answer at the gate, so the logout call stays
    // open until the clock ends the wait.
    m_service.script("POST", u"/logout"_s, test::FakeAnswer::stallBeforeHeaders(&gate));
    // A QCoro task starts running when it is called, so signing out is under way here while the
    // test goes on to watch the gate.
    QCoro::Task<> ending = m_container->read(authControllerProvider.notifier()).logout();
    bool held = false;
    QObject::connect(&gate, &test::FakeGate::held, &gate, [&held] { held = true; });
    ASSERT_TRUE(test::waitUntil([&held] { return held; }));
    // While the service is still being asked, the local token must be in place.
    EXPECT_TRUE(m_prefs.prefs->getString(u"token"_s));
    m_clock.advance(5s);
    test::runTask(std::move(ending));
    EXPECT_FALSE(m_prefs.prefs->getString(u"token"_s));
    // Released only after the checks, which shows that signing out ended without an answer. The
    // gate is a local and the service outlives it, so nothing may be left waiting on it.
    gate.release();
}

struct HandoverCase {
    const char *name;
    QString secondEmail;
    // True when the draft and the outbox are to survive the second sign-in.
    bool workKept;
};

class SessionHandover
    : public AuthSession
    , public ::testing::WithParamInterface<HandoverCase> {};

TEST_P(SessionHandover, KeepsUnsentWorkOnlyForTheSameUser)
{
    ASSERT_TRUE(signInByEmail(kAyeEmail));
    // A forced sign-out keeps local work for the next sign-in to judge.
    test::runTask(m_prefs.prefs->saveString(u"note_draft_9"_s, u"unsent"_s));
    // TestTeardown's forced list holds neither the outbox nor the drafts cleaner, so the draft is
    // still there afterwards.
    test::runTask(m_container->read(forcedLogoutUseCaseProvider)->call());
    EXPECT_EQ(m_prefs.prefs->getString(u"note_draft_9"_s), u"unsent"_s);
    openSession();
    // openSession() made a new teardown with a new log; clearing it drops what the restore may
    // have recorded, so the entries below come from the second sign-in.
    m_teardown->log->clear();
    ASSERT_TRUE(signInByEmail(GetParam().secondEmail));
    EXPECT_TRUE(m_teardown->log->contains(u"file_cache"_s));
    // For same_user the outbox cleaner must not have run and the draft remains; for other_user it
    // has run and the draft is gone. The file cache is cleared in both cases.
    EXPECT_EQ(m_teardown->log->contains(u"pending_messages"_s), !GetParam().workKept);
    EXPECT_EQ(m_prefs.prefs->getString(u"note_draft_9"_s).has_value(), GetParam().workKept);
}

INSTANTIATE_TEST_SUITE_P(Owners, SessionHandover,
                         ::testing::Values(HandoverCase{"same_user", kAyeEmail, true},
                                           HandoverCase{"other_user", u"mya@example.test"_s,
                                                        false}),
                         test::CaseName{});

TEST(SessionCleaners, AThrowingCleanerDoesNotStopTheRest)
{
    auto log = std::make_shared<QStringList>();
    // The first cleaner records its name and then throws, so "a" is in the log as well, and "b"
    // after it shows that the loop went on.
    LocalDataCleanerList cleaners{std::make_shared<test::RecordingCleaner>(u"a"_s, log, true),
                                  std::make_shared<test::RecordingCleaner>(u"b"_s, log)};
    test::runTask(runCleaners(cleaners, u"Test"_s));
    EXPECT_EQ(*log, (QStringList{u"a"_s, u"b"_s}));
}

// Presentation reads the domain's repository provider; only the session
// container's binding makes it the service-backed one. Unbound, it fails
// every request visibly instead of answering.
TEST_F(AuthSession, RepositoryIsTheServiceOnceTheContainerBindsIt)
{
    SharedPrefUtils *prefs = m_prefs.prefs.get();
    // Has the preferences but no repository binding, so the request must come back as an error
    // result and not as an exception.
    ProviderContainer unbound({sessionPrefsProvider.overrideWithValue(prefs)}, m_clock);
    test::LogCapture log;
    const VoidResult refused = test::runTask(unbound.read(authRepositoryProvider)->logout());
    EXPECT_EQ(refused.error(), u"unexpected_error"_s);
    EXPECT_TRUE(log.contains(u"authRepositoryProvider is not set"_s));

    ProviderContainer bound(
        {sessionPrefsProvider.overrideWithValue(prefs),
         authDeviceRepositoryProvider.overrideWithValue(
             std::shared_ptr<DeviceRepository>(std::make_shared<test::FixedDeviceRepository>())),
         authBaseUrlProvider.overrideWithValue(m_service.baseUrl().toString()),
         authRepositoryImplOverride()},
        m_clock);
    // The concrete type is enough to prove the binding; no request is sent.
    EXPECT_NE(dynamic_cast<AuthRepositoryImpl *>(bound.read(authRepositoryProvider).get()),
              nullptr);
}

} // namespace
} // namespace tavrin
