/*
 * Checks that three kinds of call from the composed program carry the session's current bearer
 * token, and that replacing the token reaches them without a new sign-in. The fixture seeds one
 * user and company, signs in and keeps the session's container. callEveryWayOut() makes the calls
 * and collects the tokens the service received, and expectAllCarry() compares them with the
 * expected one. The test runs this pair before and after the token changes, then looks at the
 * upload of the file itself, which uses a different token.
 */
#include "composition_fixture.h"
#include "core/prefs/session_token_source.h"
#include "core/session/app_session_scope.h"
#include "core/socket/reverb_providers.h"
#include "core/socket/reverb_service.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/company_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/profile_routes.h"
#include "fake_service/role_routes.h"
#include "fake_service/upload_routes.h"
#include "fake_service/wait_until.h"
#include "features/profile/domain/profile_providers.h"
#include "features/profile/domain/profile_repository.h"
#include "features/uploads/domain/file_upload_repository.h"
#include "features/uploads/domain/upload_providers.h"
#include "fresh_machine.h"
#include "shared/theme/theme_controller.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMainWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kTokenUserEmail = u"aye@example.test"_s;
const QString kTokenUserId = u"64"_s;
const QString kTokenCompanyId = u"640"_s;
const QString kFirstToken = u"token-aye-1"_s;
// Unknown to the service until the test registers it for the same user id.
const QString kRotatedToken = u"token-aye-2"_s;

// The bearer token each way out of the program carried on its last call.
struct CarriedTokens {
    // This and the two fields below stay empty when no matching request is found, so a call that
    // never arrived fails the comparison instead of passing unnoticed.
    std::optional<QString> apiCall;
    std::optional<QString> uploadInit;
    std::optional<QString> channelAuth;
};

// The program's own composition over the fake service: every call that leaves
// it for the service reads the one session token source the composition set.
class SessionTokenEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        m_service.addUser(test::FakeUser{kTokenUserId, kFirstToken, {}});
        const QJsonObject user{
            {u"id"_s, kTokenUserId}, {u"name"_s, u"Aye"_s}, {u"email"_s, kTokenUserEmail}};
        m_roles = test::installRoleRoutes(m_service);
        const QString role = m_roles->seedCompany(kTokenCompanyId);
        // The role store and the company directory both get the owner permissions, so the fetched
        // role and the role in the company record agree.
        m_roles->setPermissions(role, test::FakeCompanyDirectory::ownerPermissions());
        m_roles->assign(kTokenUserId, kTokenCompanyId, role);
        m_companies->putCompany(
            QJsonObject{{u"id"_s, kTokenCompanyId}, {u"name"_s, u"Aye Tea House"_s}});
        m_companies->addMember(kTokenUserId, kTokenCompanyId,
                               test::FakeCompanyDirectory::role(
                                   u"owner"_s, test::FakeCompanyDirectory::ownerPermissions()));
        // companiesOf() is evaluated here and its result goes into the account, so the company and
        // the membership have to be in the directory already.
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{user, kFirstToken, m_companies->companiesOf(kTokenUserId)}});
        test::installCompanyRoutes(m_service, m_companies);
        m_profiles->users.insert(kTokenUserId, user);
        test::installProfileRoutes(m_service, m_profiles);
        m_uploads = test::installUploadRoutes(m_service);
        ASSERT_TRUE(m_files.isValid());
        startProgram(m_service);
        m_app->window()->show();
        signInWithCode(m_service, kTokenUserEmail);
        // Read after the sign-in because the tests need the signed-in session's container. The
        // pointer is borrowed and is not to be used once the program has stopped.
        m_session = currentSessionContainer();
        ASSERT_NE(m_session, nullptr);
    }

    void TearDown() override { stopProgram(); }

    // One call of each kind, as the program's features make them: a profile
    // read on the main HTTP chain, an upload (its init call on the uploader's
    // own chain) and the socket's authorisation of a private channel.
    CarriedTokens callEveryWayOut(const QString &round)
    {
        // The round's name keeps the calls apart: "first" gives first.pdf and the channel
        // private-token-check.first, so the second round uploads a new file and joins a new
        // channel.
        CarriedTokens carried;
        const Result<User> profile = test::runTask(
            m_session->read(profileRepositoryProvider)->getProfile(), std::chrono::seconds(10));
        EXPECT_TRUE(profile.isSuccess()) << round.toStdString();
        // The token is taken from the request as the service received it, which shows what was
        // really sent rather than what the client holds.
        if (const auto asked = m_service.lastRequest("GET", u"/users/profile"_s))
            carried.apiCall = asked->bearerToken();

        const QString path = m_files.filePath(round + u".pdf"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 " + round.toUtf8());
        // Closing flushes the buffered bytes, so the uploader finds the complete file when it
        // opens the path.
        file.close();
        const Result<UploadedFile> uploaded =
            test::runTask(m_session->read(fileUploadRepositoryProvider)
                              ->uploadFile(round + u".pdf"_s, path, {}, std::nullopt, std::nullopt),
                          std::chrono::seconds(20));
        EXPECT_TRUE(uploaded.isSuccess()) << round.toStdString();
        if (const auto init = m_service.lastRequest("POST", u"/uploads/init"_s))
            carried.uploadInit = init->bearerToken();

        const std::shared_ptr<ReverbService> reverb = m_session->read(reverbServiceProvider);
        // Subscribing to a private channel needs an open connection, so the socket gets up to ten
        // seconds to connect.
        EXPECT_TRUE(
            test::waitUntil([&] { return reverb->isConnected(); }, std::chrono::seconds(10)));
        const QString channel = u"private-token-check."_s + round;
        EXPECT_TRUE(test::runTask(reverb->subscribe(channel)).isSuccess()) << round.toStdString();
        // Authorisations of other private channels arrive on the same path, so the request is
        // picked by its channel name and not simply as the latest one.
        for (const test::FakeRequest &auth : m_service.requests("POST", u"/broadcast/auth"_s)) {
            if (auth.json().value(u"channel_name"_s).toString() == channel)
                carried.channelAuth = auth.bearerToken();
        }
        return carried;
    }

    static void expectAllCarry(const CarriedTokens &carried, const QString &token)
    {
        const std::vector<std::pair<const char *, std::optional<QString>>> ways{
            {"the HTTP API call", carried.apiCall},
            {"the upload's init call", carried.uploadInit},
            {"the socket's channel authorisation", carried.channelAuth}};
        // EXPECT_EQ lets the loop go on after a mismatch, so one run names each way out that
        // carried the wrong token or none.
        for (const auto &[way, seen] : ways)
            EXPECT_EQ(seen, std::optional<QString>(token)) << way;
    }

    test::FakeService m_service;
    // Removes its directory, with the files written for the uploads, when the fixture is
    // destroyed.
    QTemporaryDir m_files;
    std::shared_ptr<test::FakeRoleStore> m_roles;
    // Created with the fixture because SetUp fills it before its routes are installed; the role
    // and upload stores are instead returned by their install functions.
    std::shared_ptr<test::FakeCompanyDirectory> m_companies =
        std::make_shared<test::FakeCompanyDirectory>();
    std::shared_ptr<test::FakeProfileStore> m_profiles = std::make_shared<test::FakeProfileStore>();
    std::shared_ptr<test::FakeUploadStore> m_uploads;
    ProviderContainer *m_session = nullptr;
};

TEST_F(SessionTokenEndToEnd, EveryCallCarriesTheTokenOfTheOneSourceAndFollowsItsChange)
{
    // An empty list means the composition has left no required provider unset, which the reads
    // below rely on.
    EXPECT_EQ(AppComposition::unsetRequiredProviders(*m_session), QStringList());
    const std::shared_ptr<SessionTokenSource> tokens = m_session->read(sessionTokenSourceProvider);
    ASSERT_NE(tokens, nullptr);
    EXPECT_EQ(tokens->token(), kFirstToken) << "the sign-in stored its token in the source";
    expectAllCarry(callEveryWayOut(u"first"_s), kFirstToken);

    // The service moves the user to a new token while the source takes it: no
    // event runs in between, so no call meets a token the service refuses.
    auto saving = tokens->save(kRotatedToken);
    // Adds the user again under the same id with the new token, between starting the save and
    // waiting for its result.
    m_service.addUser(test::FakeUser{kTokenUserId, kRotatedToken, {}});
    ASSERT_TRUE(test::runTask(std::move(saving)));
    // The session container is the same and nobody has signed in again, so this round passes only
    // if the calls pick up the new token from the source.
    expectAllCarry(callEveryWayOut(u"rotated"_s), kRotatedToken);

    // The file itself goes up under its own upload token, never the session's.
    const std::optional<test::FakeRequest> upload =
        m_service.content().lastRequest("POST", u"/upload"_s);
    ASSERT_TRUE(upload.has_value());
    // last() needs a list that is not empty, so this has to stop the test before the next line.
    ASSERT_FALSE(m_uploads->uploads.isEmpty());
    // The latest upload record and the latest content request both come from the "rotated" round,
    // so their tokens can be compared directly.
    EXPECT_EQ(upload->bearerToken(), std::optional<QString>(m_uploads->uploads.last().jwt));
    EXPECT_NE(upload->bearerToken(), std::optional<QString>(kRotatedToken));
}

} // namespace
} // namespace tavrin
