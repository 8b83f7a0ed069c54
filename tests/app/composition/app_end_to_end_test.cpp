#include "app/app_composition.h"
#include "app/company_menu/company_menu_card.h"
#include "app/company_menu/company_menu_page.h"
#include "app/company_menu/shell_menu_actions.h"
#include "app/root/area_registry.h"
#include "app/root/main_layout.h"
#include "app/root/root_screen.h"
#include "composition_fixture.h"
#include "core/config/app_config.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/session/app_session_scope.h"
#include "core/socket/reverb_providers.h"
#include "core/socket/reverb_service.h"
#include "core/state/provider_container.h"
#include "error_reporter/api/error_report.h"
#include "error_reporter/api/hub.h"
#include "error_reporter/database/report_database.h"
#include "error_reporter/http/http_recorder.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/company_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/room_routes.h"
#include "fake_service/wait_until.h"
#include "features/auth/domain/session_providers.h"
#include "features/chat/data/chat_data_providers.h"
#include "features/chat/data/message_remote_data_source.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/conversation_socket_check.h"
#include "features/chat/domain/conversation_use_cases.h"
#include "features/chat/domain/message_use_cases.h"
#include "features/chat/presentation/room_providers.h"
#include "features/company/domain/company_list_filter.h"
#include "features/company/domain/company_providers.h"
#include "features/company/domain/company_settings.h"
#include "features/company/presentation/chatting_policy_notifier.h"
#include "features/company/presentation/company_controller.h"
#include "features/company/presentation/company_switcher_dialog.h"
#include "fresh_machine.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/message_body/delta_content.h"
#include "shared/message_body/delta_content_context.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/theme_controller.h"
#include "support/run_task.h"
#include "utils/files/save_file_util.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

/// The company area's menu row of the chatting policy, as the program added it.
const CompanyMenuPage *chattingPolicyRow(ProviderContainer &session)
{
    return session.read(areaRegistryProvider)
        ->find<CompanyMenuPage>(
            [](const CompanyMenuPage &row) { return row.id == u"chattingPolicyRow"_s; });
}

const QString kKnownEmail = u"mya@example.test"_s;
const QString kKnownToken = u"token-mya"_s;
const QString kNewEmail = u"new.user@example.test"_s;

// The program's own composition over the in-process service: only the
// configuration points at the fake, every other piece is what main() builds.
class AppEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        // A data folder of this run's own (the test's environment points it
        // into the build tree): a fresh user of this machine.
        test::startFromAFreshMachine();
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // A download a crash left half-done two hours ago: the first frame's sweep removes it.
        ASSERT_TRUE(QDir().mkpath(data + u"/file_cache"_s));
        m_leftover = data + u"/file_cache/0123456789abcdef0123456789abcdef.part"_s;
        QFile part(m_leftover);
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        part.write("cut");
        part.close();
        ASSERT_TRUE(part.open(QIODevice::ReadOnly));
        part.setFileTime(QDateTime::currentDateTime().addSecs(-7200),
                         QFileDevice::FileModificationTime);
        part.close();
        ASSERT_TRUE(m_service.start());
        // Mya owns one company and is staff in another.
        m_companies = std::make_shared<test::FakeCompanyDirectory>();
        m_companies->putCompany(QJsonObject{{u"id"_s, u"201"_s}, {u"name"_s, u"Mya Studio"_s}});
        m_companies->putCompany(QJsonObject{{u"id"_s, u"202"_s}, {u"name"_s, u"Mya Second"_s}});
        m_companies->addMember(u"7"_s, u"201"_s,
                               test::FakeCompanyDirectory::role(u"owner"_s, {u"view_note"_s}));
        m_companies->addMember(u"7"_s, u"202"_s,
                               test::FakeCompanyDirectory::role(u"staff"_s, {u"view_note"_s}));
        test::installCompanyRoutes(m_service, m_companies);
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{
                QJsonObject{{u"id"_s, u"7"_s}, {u"name"_s, u"Mya"_s}, {u"email"_s, kKnownEmail}},
                kKnownToken, m_companies->companiesOf(u"7"_s)}});
        startProgram(m_service);
    }

    void TearDown() override { stopProgram(); }

    void typeCode(const QString &recipient)
    {
        const std::optional<QString> code = m_service.lastOneTimeCode(recipient);
        ASSERT_TRUE(code.has_value()) << "no code issued to " << recipient.toStdString();
        QWidget *field = waitForShown(u"otpField"_s);
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClicks(field, *code);
    }

    void typeEmail(const QString &email)
    {
        QWidget *field = waitForShown(u"authEmailField"_s);
        ASSERT_NE(field, nullptr);
        auto *edit = field->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClicks(edit, email);
    }

    // "Logout" in the dialog the sign-out asks with, then the sign-in screen.
    void confirmSignOut()
    {
        click(u"confirmButton"_s);
        ASSERT_TRUE(waitForRoute(kSignInRoute));
    }

    void signIn(const QString &email)
    {
        const qsizetype codes = m_service.requests("GET", u"/request-otp"_s).size();
        typeEmail(email);
        click(u"loginButton"_s);
        ASSERT_TRUE(test::waitUntil(
            [&] { return m_service.requests("GET", u"/request-otp"_s).size() > codes; }));
        typeCode(email);
    }

    // A new account without companies: the company page.
    void registerNewcomer()
    {
        auto *prompt = waitForShown<QLabel>(u"loginRegisterPrompt"_s);
        ASSERT_NE(prompt, nullptr);
        emit prompt->linkActivated(u"register"_s);
        auto *name = waitForShown(u"registerUsernameField"_s);
        ASSERT_NE(name, nullptr);
        auto *nameEdit = name->findChild<QLineEdit *>();
        ASSERT_NE(nameEdit, nullptr);
        QTest::keyClicks(nameEdit, u"newcomer"_s);
        typeEmail(kNewEmail);
        click(u"registerButton"_s);
        ASSERT_TRUE(
            test::waitUntil([&] { return m_service.lastOneTimeCode(kNewEmail).has_value(); }));
        typeCode(kNewEmail);
        ASSERT_TRUE(waitForRoute(kFirstCompanyRoute));
    }

    // The next test starts signed out (the preferences outlive the test).
    void signOutFromTheCompanyMenu()
    {
        ASSERT_TRUE(test::waitUntil([&] { return shown(u"companyPill"_s) != nullptr; }));
        click(u"companyPill"_s);
        click(u"signOutRow"_s);
        confirmSignOut();
    }

    static std::optional<QString> currentCompanyId()
    {
        ProviderContainer *session = currentSessionContainer();
        if (!session)
            return std::nullopt;
        const std::optional<Company> &company = session->read(sessionProvider).currentCompany;
        return company ? company->id : std::nullopt;
    }

    static QJsonObject bodyOf(const test::FakeRequest &request)
    {
        return QJsonDocument::fromJson(request.body).object();
    }

    test::FakeService m_service;
    std::shared_ptr<test::FakeCompanyDirectory> m_companies;
    QString m_leftover;
};

TEST_F(AppEndToEnd, SignsInSignsOutRegistersAndSignsOutFromTheCompanyPage)
{
    m_app->window()->show();
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    EXPECT_TRUE(test::waitUntil([&] { return !QFile::exists(m_leftover); }))
        << "the file cache's start-up sweep did not run";

    // Sign in by e-mail with the code the service issued.
    typeEmail(kKnownEmail);
    click(u"loginButton"_s);
    ASSERT_TRUE(
        test::waitUntil([&] { return m_service.lastOneTimeCode(kKnownEmail).has_value(); }));
    typeCode(kKnownEmail);
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    ASSERT_NE(qobject_cast<MainLayout *>(root()->page()), nullptr);

    // What the service was sent: the identification headers and the bodies.
    const std::optional<test::FakeRequest> otp = m_service.lastRequest("GET", u"/request-otp"_s);
    ASSERT_TRUE(otp.has_value());
    EXPECT_EQ(otp->header("x-api-key"), m_service.options().apiKey.toUtf8());
    EXPECT_EQ(otp->header("x-version"), QByteArray("0.0.56"));
    ASSERT_TRUE(otp->header("x-device-id").has_value());
    EXPECT_FALSE(otp->header("x-device-id")->isEmpty());
    EXPECT_FALSE(otp->hasHeader("authorization")) << "no token before signing in";
    EXPECT_EQ(otp->query.queryItemValue(u"email"_s, QUrl::FullyDecoded), kKnownEmail);
    EXPECT_EQ(otp->query.queryItemValue(u"type"_s), u"login"_s);
    const std::optional<test::FakeRequest> login = m_service.lastRequest("POST", u"/login"_s);
    ASSERT_TRUE(login.has_value());
    EXPECT_EQ(bodyOf(*login).value(u"email"_s).toString(), kKnownEmail);
    EXPECT_FALSE(bodyOf(*login).value(u"otp"_s).toString().isEmpty());
    EXPECT_EQ(otp->header("x-device-id"), login->header("x-device-id"));

    // The reporter recorded those calls through the shared client, without
    // the sign-in's bodies, the e-mail of the code request or the API key.
    ReportDatabase *reports = ErrorReport::database();
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(ErrorReport::registeredIntegrations(),
              (QStringList{u"ui_binding"_s, u"load_release"_s, u"load_contexts"_s, u"ui_error"_s,
                           u"platform_dispatcher"_s, u"isolate"_s, u"app_lifecycle"_s,
                           u"native_crash"_s}));
    const ReportContexts &contexts = ErrorReport::hub()->scope().contexts;
    ASSERT_TRUE(contexts.os.has_value()) << "the plug-in's device answer reached the scope";
    EXPECT_EQ((*contexts.os)["name"], "Linux");
    const QString code = *m_service.lastOneTimeCode(kKnownEmail);
    test::runTask(ErrorReport::httpRecorder()->flushed());
    const auto recorded = test::runTask(reports->run<QStringList>([](SqlConnection &db) {
        auto rows = db.select<QString>(
            u"SELECT c.method || ' ' || c.path || ' ' || IFNULL(c.query, '') || ' ' || "
            "(SELECT COUNT(*) FROM http_bodies b WHERE b.call_id = c.call_id) || ' ' || "
            "(SELECT GROUP_CONCAT(value) FROM http_headers h WHERE h.call_id = c.call_id AND "
            "h.name = 'X-API-KEY') FROM http_calls c WHERE c.path LIKE '%/login' OR "
            "c.path LIKE '%/request-otp' ORDER BY c.id;"_s,
            {}, [](const SqlRow &row) { return row.text(0); });
        if (const Failure *f = rows.failure())
            return Result<QStringList>(*f);
        return Result<QStringList>(Success{QStringList(rows.data()->begin(), rows.data()->end())});
    }));
    ASSERT_TRUE(recorded.isSuccess());
    EXPECT_EQ(*recorded.data(),
              (QStringList{u"GET /api/request-otp email=***REDACTED***&type=***REDACTED*** 0 "
                           "***REDACTED***"_s,
                           u"POST /api/login  0 ***REDACTED***"_s}));
    QFile reportFile(reports->filePath());
    ASSERT_TRUE(reportFile.open(QIODevice::ReadOnly));
    const QByteArray reportBytes = reportFile.readAll();
    EXPECT_FALSE(reportBytes.contains(kKnownEmail.toUtf8()));
    EXPECT_FALSE(reportBytes.contains(code.toUtf8()));

    // A web picture of the kit arrives through the session's file cache.
    m_service.content().route("GET", u"/pictures/logo.svg"_s, [](const test::FakeRequest &) {
        return test::FakeAnswer(test::FakeResponse::raw(
            200,
            "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 4 4'><rect width='4' "
            "height='4'/></svg>",
            "image/svg+xml"));
    });
    const QString picture = m_service.contentUrl().toString() + u"/pictures/logo.svg"_s;
    CommonSvg svg(picture, QSize(16, 16));
    EXPECT_TRUE(test::waitUntil([&] { return CommonSvg::hasRemotePicture(picture); }));

    // Every provider the program must set is set in the live session.
    ASSERT_NE(currentSessionContainer(), nullptr);
    EXPECT_EQ(AppComposition::unsetRequiredProviders(*currentSessionContainer()), QStringList());

    // Sign out from the narrow form's top bar (the window sized below its
    // desktop limits), then sign in again.
    m_app->window()->setMinimumSize(0, 0);
    m_app->window()->resize(800, 700);
    click(u"narrowSignOutButton"_s);
    click(u"logoutSheetLogout"_s);
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    ASSERT_EQ(m_service.requests("POST", u"/logout"_s).size(), 1);
    m_app->window()->resize(1280, 800);
    typeEmail(kKnownEmail);
    click(u"loginButton"_s);
    ASSERT_TRUE(
        test::waitUntil([&] { return m_service.requests("GET", u"/request-otp"_s).size() == 2; }));
    typeCode(kKnownEmail);
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));

    // Sign out from the company menu.
    click(u"companyPill"_s);
    click(u"signOutRow"_s);
    confirmSignOut();
    const std::optional<test::FakeRequest> logout = m_service.lastRequest("POST", u"/logout"_s);
    ASSERT_TRUE(logout.has_value());
    EXPECT_EQ(logout->header("authorization"),
              std::optional<QByteArray>("Bearer " + kKnownToken.toUtf8()));

    // Register a new user: the company page, which offers a sign-out.
    registerNewcomer();
    const std::optional<test::FakeRequest> registration =
        m_service.lastRequest("POST", u"/register"_s);
    ASSERT_TRUE(registration.has_value());
    EXPECT_EQ(bodyOf(*registration).value(u"name"_s).toString(), u"newcomer"_s);
    EXPECT_EQ(bodyOf(*registration).value(u"email"_s).toString(), kNewEmail);

    click(u"companyPageSignOut"_s);
    confirmSignOut();
    EXPECT_EQ(m_service.requests("POST", u"/logout"_s).size(), 3);
}

TEST_F(AppEndToEnd, SwitchesCompanyOnTheServiceAndKeepsEverythingWhenTheSwitchFails)
{
    m_app->window()->show();
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signIn(kKnownEmail);
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"companyPill"_s) != nullptr; }));
    ASSERT_EQ(currentCompanyId(), std::optional<QString>(u"201"_s));

    // The answer is held a moment, so the progress is seen; the container is
    // rebuilt for the chosen company, on the device and on the service.
    m_companies->switchAnswerDelay = std::chrono::milliseconds(300);
    ProviderContainer *before = currentSessionContainer();
    click(u"companyPill"_s);
    click(u"companyRow_202"_s);
    EXPECT_NE(waitForShown(u"switchCompanyProgress"_s), nullptr);
    ASSERT_TRUE(test::waitUntil([&] {
        return currentSessionContainer() != before &&
               currentCompanyId() == std::optional<QString>(u"202"_s);
    }));
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    const QList<test::FakeRequest> switches = m_service.requests("POST", u"/company/switch"_s);
    ASSERT_EQ(switches.size(), 1);
    EXPECT_EQ(bodyOf(switches.first()).value(u"company_id"_s).toString(), u"202"_s);
    EXPECT_EQ(m_companies->currentCompanyId(u"7"_s), std::optional<QString>(u"202"_s));
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"switchCompanyProgress"_s) == nullptr; }));

    // A refused switch: the toast says why and nothing changes anywhere.
    m_companies->switchAnswerDelay = std::chrono::milliseconds(0);
    m_service.script("POST", u"/company/switch"_s,
                     test::FakeResponse::message(422, u"Switching is closed today."_s));
    before = currentSessionContainer();
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"companyPill"_s) != nullptr; }));
    click(u"companyPill"_s);
    click(u"companyRow_201"_s);
    ASSERT_TRUE(test::waitUntil([&] {
        return AppToast::liveMessage() == std::optional<QString>(u"Switching is closed today."_s);
    }));
    EXPECT_TRUE(test::waitUntil([&] { return shown(u"switchCompanyProgress"_s) == nullptr; }));
    EXPECT_EQ(currentSessionContainer(), before);
    EXPECT_EQ(currentCompanyId(), std::optional<QString>(u"202"_s));
    EXPECT_EQ(m_companies->currentCompanyId(u"7"_s), std::optional<QString>(u"202"_s));
    const QString stored = sharedPrefs().getString(u"current_company"_s).value_or(QString());
    EXPECT_EQ(QJsonDocument::fromJson(stored.toUtf8()).object().value(u"id"_s).toString(),
              u"202"_s);
    signOutFromTheCompanyMenu();
}

TEST_F(AppEndToEnd, CreatesACompanyFromTheRootPageAndTakesAPushedCompany)
{
    m_app->window()->show();
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    registerNewcomer();

    // A blank name is refused before anything is sent.
    click(u"companyPageCreate"_s);
    auto *field = waitForShown(u"companyNameField"_s);
    ASSERT_NE(field, nullptr);
    auto *edit = field->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, u"   "_s);
    auto *confirm = shown<QAbstractButton>(u"companyPageConfirm"_s);
    ASSERT_NE(confirm, nullptr) << "Confirm is shown from the start";
    EXPECT_FALSE(confirm->isEnabled()) << "and cannot be pressed for a blank name";

    edit->clear();
    QTest::keyClicks(edit, u"  Newcomer Works  "_s);
    EXPECT_TRUE(confirm->isEnabled());
    QTest::keyClick(edit, Qt::Key_Return); // Return is Confirm
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    const std::optional<test::FakeRequest> created =
        m_service.lastRequest("POST", u"/company/register"_s);
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(bodyOf(*created).value(u"name"_s).toString(), u"Newcomer Works"_s);
    ASSERT_TRUE(currentCompanyId().has_value());
    EXPECT_EQ(m_companies->currentCompanyId(u"1000"_s), currentCompanyId());

    // Another company adds the user: it joins the company menu at once.
    const QString channel = u"private-App.Models.User.1000"_s;
    ASSERT_TRUE(
        test::waitUntil([&] { return !m_service.pusher().channelSockets(channel).isEmpty(); }));
    test::pushNewCompany(m_service, *m_companies, u"1000"_s, u"202"_s,
                         test::FakeCompanyDirectory::role(u"staff"_s, {u"view_note"_s}));
    ASSERT_TRUE(test::waitUntil([&] {
        ProviderContainer *session = currentSessionContainer();
        if (!session || session->read(sessionProvider).companies.size() != 2)
            return false;
        const QList<Company> *listed = session->read(companyListProvider).value();
        return listed && listed->size() == 2 && !session->read(companyListProvider).isLoading();
    }));
    click(u"companyPill"_s);
    EXPECT_NE(waitForShown(u"companyRow_202"_s), nullptr);
    click(u"signOutRow"_s);
    confirmSignOut();
}

TEST_F(AppEndToEnd, APushedCompanyMovesTheCompanyPageToTheMainLayout)
{
    m_app->window()->show();
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    registerNewcomer();
    const QString channel = u"private-App.Models.User.1000"_s;
    ASSERT_TRUE(test::waitUntil([&] {
        return !m_service.pusher().channelSockets(channel).isEmpty();
    })) << "the company page keeps the new-company notices coming";
    test::pushNewCompany(m_service, *m_companies, u"1000"_s, u"201"_s,
                         test::FakeCompanyDirectory::role(u"staff"_s, {u"view_note"_s}));
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    EXPECT_EQ(currentCompanyId(), std::optional<QString>(u"201"_s));
    signOutFromTheCompanyMenu();
}

TEST_F(AppEndToEnd, TheCompanyListPageSearchesByNameAndDatesOnTheService)
{
    m_companies->putCompany(QJsonObject{{u"id"_s, u"201"_s},
                                        {u"name"_s, u"Mya Studio"_s},
                                        {u"created_at"_s, u"2025-01-10T08:00:00.000Z"_s}});
    m_companies->putCompany(QJsonObject{{u"id"_s, u"202"_s},
                                        {u"name"_s, u"Mya Second"_s},
                                        {u"created_at"_s, u"2025-06-20T08:00:00.000Z"_s}});
    m_app->window()->show();
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signIn(kKnownEmail);
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));

    // Reached from the company menu.
    click(u"companyPill"_s);
    click(u"companyListSettingsRow"_s);
    ASSERT_NE(waitForShown(u"companyListSettingsPage"_s), nullptr);
    ASSERT_TRUE(test::waitUntil([&] {
        return m_app->window()->findChildren<QWidget *>(u"companyListInfo"_s).size() == 2;
    }));

    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    session->read(companyListFilterProvider.notifier()).setStartDate(QDate(2025, 6, 1));
    ASSERT_TRUE(test::waitUntil([&] {
        return m_app->window()->findChildren<QWidget *>(u"companyListInfo"_s).size() == 1;
    })) << "only the company created in June or later";
    std::optional<test::FakeRequest> dated;
    for (const test::FakeRequest &request : m_service.requests("GET", u"/company/list"_s)) {
        if (request.query.hasQueryItem(u"start_date"_s))
            dated = request;
    }
    ASSERT_TRUE(dated.has_value());
    EXPECT_EQ(dated->query.queryItemValue(u"start_date"_s), u"2025-06-01"_s);
    EXPECT_FALSE(dated->query.hasQueryItem(u"search"_s));

    // A search with an end date before both companies: nothing, not an error.
    const CompanyFilterParams params{u"studio"_s, std::nullopt, u"2025-01-09"_s};
    Subscription keep = session->listen(filteredCompanyListProvider(params), [](const auto &) {});
    ASSERT_TRUE(test::waitUntil(
        [&] { return session->read(filteredCompanyListProvider(params)).value() != nullptr; }));
    EXPECT_TRUE(session->read(filteredCompanyListProvider(params)).value()->isEmpty());
    const CompanyFilterParams named{u"studio"_s, std::nullopt, std::nullopt};
    Subscription keepNamed =
        session->listen(filteredCompanyListProvider(named), [](const auto &) {});
    ASSERT_TRUE(test::waitUntil(
        [&] { return session->read(filteredCompanyListProvider(named)).value() != nullptr; }));
    ASSERT_EQ(session->read(filteredCompanyListProvider(named)).value()->size(), 1);
    EXPECT_EQ(session->read(filteredCompanyListProvider(named)).value()->first().id,
              std::optional<QString>(u"201"_s));
    keep = {};
    keepNamed = {};
    chattingPolicyRow(*session)->open(*session, m_app->window());
    EXPECT_NE(waitForShown(u"chattingPolicyPage"_s), nullptr);
    Navigator::root()->pop();
    Navigator::root()->pop();
    signOutFromTheCompanyMenu();
}

TEST_F(AppEndToEnd, ARenameAndASavedPolicyReachThePillTheServiceAndTheNextSession)
{
    m_app->window()->show();
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signIn(kKnownEmail);
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);

    // The rename of the current company shows in the sidebar pill at once.
    ASSERT_TRUE(test::runTask(session->read(companyUpdateProvider.notifier())
                                  .updateCompany(u"201"_s, u"  Mya Renamed  "_s)));
    EXPECT_EQ(m_companies->company(u"201"_s)->value(u"name"_s).toString(), u"Mya Renamed"_s);
    ASSERT_TRUE(test::waitUntil([&] {
        auto *pill = shown<QAbstractButton>(u"companyPill"_s);
        return pill && pill->text() == u"Mya Renamed"_s;
    }));
    session->invalidate(companyListProvider);
    click(u"companyPill"_s);
    ASSERT_TRUE(test::waitUntil([&] {
        auto *row = shown<QAbstractButton>(u"companyRow_201"_s);
        return row && row->text().contains(u"Mya Renamed"_s);
    })) << "the company menu lists the new name";
    QTest::keyClick(m_app->window(), Qt::Key_Escape);

    // The policy saved here is the service's, and the next session's gates follow it.
    chattingPolicyRow(*session)->open(*session, m_app->window());
    ASSERT_TRUE(test::waitUntil([&] {
        return !session->read(chattingPolicyProvider).isFetching &&
               session->read(companySettingsProvider).hasValue();
    }));
    EXPECT_FALSE(session->read(isChattingRestrictedProvider));
    session->read(chattingPolicyProvider.notifier()).selectMode(u"restrict"_s);
    test::runTask(session->read(chattingPolicyProvider.notifier()).confirmUpdate());
    EXPECT_EQ(m_companies->setting(u"201"_s, u"chatting_policy"_s),
              std::optional<QString>(u"restrict"_s));

    // Fresh session containers (a switch away and back) read both anew.
    const auto switchTo = [&](const QString &id) {
        ProviderContainer *from = currentSessionContainer();
        const std::optional<Company> chosen =
            Company::fromJson(m_companies->companyFor(u"7"_s, id).value_or(QJsonObject()));
        ASSERT_TRUE(chosen.has_value());
        from->read(shellMenuActionsProvider)->switchCompany(*from, *chosen, m_app->window());
        ASSERT_TRUE(test::waitUntil([&] {
            return currentCompanyId() == std::optional<QString>(id) &&
                   currentSessionContainer() != from && shown(u"companyPill"_s) != nullptr;
        }));
    };
    switchTo(u"202"_s);
    switchTo(u"201"_s);
    ProviderContainer *next = currentSessionContainer();
    ASSERT_NE(next, nullptr);
    {
        Subscription gate = next->listen(isChattingRestrictedProvider, [](bool) {});
        ASSERT_TRUE(
            test::waitUntil([&] { return next->read(companySettingsProvider).hasValue(); }));
        EXPECT_TRUE(next->read(isChattingRestrictedProvider))
            << "the next session reads the saved policy";
    }
    std::optional<Company> renamed;
    for (const Company &company : next->read(sessionProvider).companies) {
        if (company.id == std::optional<QString>(u"201"_s))
            renamed = company;
    }
    ASSERT_TRUE(renamed.has_value());
    EXPECT_EQ(renamed->name, std::optional<QString>(u"Mya Renamed"_s))
        << "the stored list kept the rename";

    // After a restart the pill still names the renamed company.
    m_app.reset();
    startProgram(m_service);
    m_app->window()->show();
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    ASSERT_TRUE(test::waitUntil([&] {
        auto *pill = shown<QAbstractButton>(u"companyPill"_s);
        return pill && pill->text() == u"Mya Renamed"_s;
    }));
    signOutFromTheCompanyMenu();
}

TEST_F(AppEndToEnd, ACancelledRegistrationSignsOutAlsoWhenTheSwitcherClosedMeanwhile)
{
    m_companies->putCompany(QJsonObject{{u"id"_s, u"203"_s}, {u"name"_s, u"Pending Hall"_s}});
    m_companies->addMember(u"7"_s, u"203"_s,
                           test::FakeCompanyDirectory::role(u"staff"_s, {u"view_note"_s}), true);
    m_app->window()->show();
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signIn(kKnownEmail);
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    QCoro::connect(CompanySwitcherDialog::show(*session, m_app->window()), m_app->window(), [] {});
    ASSERT_TRUE(test::waitUntil([&] {
        return shown(u"companySwitcher"_s) &&
               m_app->window()->findChildren<QWidget *>(u"cancelRegistrationPill"_s).size() == 1;
    }));
    click(u"cancelRegistrationPill"_s);
    click(u"confirmButton"_s);
    // Closed before the service answers: the withdrawn registration still ends the session.
    click(u"companySwitcherClose"_s);
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    EXPECT_EQ(m_service.requests("DELETE", u"/company/203"_s).size(), 1);
}

TEST_F(AppEndToEnd, TheSessionReadsItsConversationsFromTheServiceAndKeepsTheirCursor)
{
    auto chat = std::make_shared<test::FakeChatModel>();
    chat->putConversation(QJsonObject{{u"id"_s, u"31"_s},
                                      {u"slug"_s, u"studio-room"_s},
                                      {u"name"_s, u"Studio"_s},
                                      {u"company_id"_s, u"201"_s},
                                      {u"ai_action"_s, u"none"_s},
                                      {u"is_external_enabled"_s, false}},
                          {u"7"_s});
    test::installChatRoutes(m_service, chat);
    m_app->window()->show();
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signIn(kKnownEmail);
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));

    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    std::shared_ptr<ConversationRepository> repository =
        session->read(conversationRepositoryProvider);
    EXPECT_EQ(session->read(conversationRepositoryProvider), repository);
    const ConversationRepository::ListScope chats{u"none"_s, u"201"_s, false};
    const auto listed = test::runTask(repository->getConversations(chats, 1, 30, {}));
    ASSERT_TRUE(listed.isSuccess()) << listed.error().value_or(QString()).toStdString();
    ASSERT_EQ(listed.data()->size(), 1);
    EXPECT_EQ(listed.data()->first().slug, u"studio-room"_s);
    const std::optional<test::FakeRequest> sent =
        m_service.lastRequest("GET", u"/conversation/list"_s);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->bearerToken(), std::optional<QString>(kKnownToken));

    // The synced page lands in the session's database; the socket's check port reads its cursor.
    const auto synced = test::runTask(repository->syncConversations(chats, 30, {}, {}));
    ASSERT_TRUE(synced.isSuccess()) << synced.error().value_or(QString()).toStdString();
    test::runTask(repository->reconcileCachedConversations(u"201"_s, synced.data()->conversations,
                                                           true, u"chat"_s));
    const ConversationCheckPort port = session->read(conversationCheckPortProvider);
    ASSERT_TRUE(port.cachedCursor);
    const std::optional<SyncCursor> cursor = test::runTask(port.cachedCursor(u"201"_s, u"chat"_s));
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(cursor->sinceId, u"31"_s);
    EXPECT_EQ(port.aiAction(ConversationListType::Report), u"feed"_s);
    EXPECT_EQ(AppComposition::unsetRequiredProviders(*session), QStringList());

    // A send whose answer was lost is sent again with the bubble's id: one message.
    std::shared_ptr<MessageRemoteDataSource> messages =
        session->read(messageRemoteDataSourceProvider);
    MessageRepository::SendRequest hello;
    hello.slug = u"studio-room"_s;
    hello.message = u"hello"_s;
    const auto first = test::runTask(messages->sendMessage(hello, u"temp_e2e"_s));
    ASSERT_TRUE(first.isSuccess()) << first.error().value_or(QString()).toStdString();
    const auto again = test::runTask(messages->sendMessage(hello, u"temp_e2e"_s));
    ASSERT_TRUE(again.isSuccess());
    EXPECT_EQ(again.data()->id, first.data()->id);
    EXPECT_EQ(chat->messages(u"studio-room"_s).size(), 1);
    const auto page = test::runTask(messages->getMessageList(
        MessageRepository::HistoryQuery{u"studio-room"_s, 1, {}, {}, false, {}, {}, {}, {}}));
    ASSERT_TRUE(page.isSuccess());
    ASSERT_EQ(page.data()->messages.size(), 1);
    EXPECT_EQ(page.data()->messages.first().id, first.data()->id);

    // The session's message repository writes the newest page through to the device cache.
    std::shared_ptr<MessageRepository> messageRepository = session->read(messageRepositoryProvider);
    const auto viaRepository = test::runTask(messageRepository->getMessageList(
        MessageRepository::HistoryQuery{u"studio-room"_s, {}, {}, {}, false, {}, {}, {}, {}}));
    ASSERT_TRUE(viaRepository.isSuccess());
    const QList<ChatMessage> cached = test::runTask(
        messageRepository->getCachedMessages(u"studio-room"_s, 30, u"7"_s, std::nullopt));
    ASSERT_EQ(cached.size(), 1);
    EXPECT_EQ(cached.first().id, first.data()->id);

    signOutFromTheCompanyMenu();
}

TEST_F(AppEndToEnd, TheSessionsMessageRepositoryReachesPinsMembersEditsAndTheRewrite)
{
    auto chat = std::make_shared<test::FakeChatModel>();
    chat->putConversation(QJsonObject{{u"id"_s, u"32"_s}, {u"slug"_s, u"ops-room"_s}}, {u"7"_s});
    chat->mentionCandidates[u"ops-room"_s] = {
        QJsonObject{{u"id"_s, u"7"_s}, {u"name"_s, u"Known User"_s}}};
    chat->rewrites = {u"A clearer note."_s};
    test::installChatRoutes(m_service, chat);
    m_app->window()->show();
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signIn(kKnownEmail);
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(AppComposition::unsetRequiredProviders(*session), QStringList());

    // Sends go through the session's use case: blank text never leaves.
    std::shared_ptr<SendMessageUseCase> sending = session->read(sendMessageUseCaseProvider);
    MessageRepository::SendRequest blank;
    blank.slug = u"ops-room"_s;
    blank.message = u"   "_s;
    EXPECT_EQ(test::runTask(sending->call(blank)).error(),
              std::optional<QString>(u"Message cannot be empty"_s));
    MessageRepository::SendRequest note = blank;
    note.message = u"  note  "_s;
    note.clientId = u"temp_ops"_s;
    const auto sent = test::runTask(sending->call(note));
    ASSERT_TRUE(sent.isSuccess()) << sent.error().value_or(QString()).toStdString();
    EXPECT_EQ(sent.data()->message, u"note"_s);

    // The repository's new operations reach the service and the session's stores.
    std::shared_ptr<MessageRepository> messages = session->read(messageRepositoryProvider);
    ASSERT_TRUE(test::runTask(messages->getPinnedMessages(1, u"ops-room"_s)).isSuccess());
    ASSERT_TRUE(test::runTask(messages->pinMessage(sent.data()->id, u"ops-room"_s)).isSuccess());
    const auto pinned = test::runTask(messages->getCachedPinnedMessages(u"ops-room"_s, u"7"_s));
    ASSERT_TRUE(pinned.has_value());
    ASSERT_EQ(pinned->messages.size(), 1);
    EXPECT_EQ(pinned->messages.first().id, sent.data()->id);
    const auto members =
        test::runTask(session->read(getMentionableUsersUseCaseProvider)->call(u"ops-room"_s));
    ASSERT_TRUE(members.isSuccess());
    ASSERT_EQ(members.data()->size(), 1);
    EXPECT_EQ(members.data()->first().name, u"Known User"_s);
    const auto edited =
        test::runTask(session->read(editMessageUseCaseProvider)
                          ->call({sent.data()->id, u"ops-room"_s, u"final"_s, {}, {}}));
    ASSERT_TRUE(edited.isSuccess()) << edited.error().value_or(QString()).toStdString();
    EXPECT_EQ(test::runTask(messages->getEditLogs(sent.data()->id)).data()->size(), 1);

    // The rewrite goes out trimmed; the active-now question needs a peer.
    const auto rewritten =
        test::runTask(session->read(refactorMessageUseCaseProvider)->call(u"  a note  "_s));
    ASSERT_TRUE(rewritten.isSuccess()) << rewritten.error().value_or(QString()).toStdString();
    EXPECT_EQ(*rewritten.data(), u"A clearer note."_s);
    const std::optional<test::FakeRequest> rewrite =
        m_service.lastRequest("POST", u"/message/refactor"_s);
    ASSERT_TRUE(rewrite.has_value());
    EXPECT_EQ(rewrite->body, R"({"message":"a note"})");
    EXPECT_EQ(test::runTask(
                  session->read(activeNowRepositoryProvider)->sendActiveNowCheck(QString(), u"7"_s))
                  .error(),
              std::optional<QString>(u"Active-now check not sent — no peer id"_s));
    EXPECT_EQ(session->read(checkConversationsUseCaseProvider),
              session->read(checkConversationsUseCaseProvider));

    signOutFromTheCompanyMenu();
}

TEST_F(AppEndToEnd, TheActiveConversationsRoomLoadsItsMessagesAndShowsAMembersMessageLive)
{
    auto chat = std::make_shared<test::FakeChatModel>();
    chat->putConversation(QJsonObject{{u"id"_s, u"32"_s},
                                      {u"slug"_s, u"studio-room"_s},
                                      {u"name"_s, u"Studio"_s},
                                      {u"company_id"_s, u"201"_s}},
                          {u"7"_s, u"8"_s});
    chat->putMessage(u"studio-room"_s, QJsonObject{{u"sender_id"_s, u"8"_s},
                                                   {u"message"_s, u"earlier"_s},
                                                   {u"message_type"_s, u"text"_s}});
    test::installChatRoutes(m_service, chat);
    test::installRoomRoutes(m_service, chat);
    m_app->window()->show();
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signIn(kKnownEmail);
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);

    // The chat page makes a conversation active; the session opens its room.
    session->read(activeConversationProvider.notifier())
        .setState(std::optional<QString>(u"studio-room"_s));
    MessageNotifier &room = session->read(messageListProvider(u"studio-room"_s).notifier());
    // Live only once the service confirmed the room's channel: the room holds
    // its channel while the socket still connects and the channel is being
    // authorised, and a message posted then reaches no subscriber.
    const std::shared_ptr<ReverbService> reverb = session->read(reverbServiceProvider);
    ASSERT_TRUE(test::waitUntil([&] {
        return room.state().messages.size() == 1 && room.events().isSubscribed() &&
               reverb->isChannelConfirmed(u"presence-chat.studio-room"_s);
    }));
    EXPECT_EQ(room.state().messages.first().message, u"earlier"_s);

    const QJsonObject live =
        test::postRoomMessage(m_service, *chat, u"studio-room"_s, u"8"_s, u"live hello"_s);
    ASSERT_TRUE(test::waitUntil([&] { return room.state().messages.size() == 2; }));
    EXPECT_EQ(room.state().messages.last().id, live.value(u"id"_s).toString());
    EXPECT_FALSE(room.state().messages.last().isMe);

    // A message of the room exported as Markdown lands in the downloads' Files.
    auto exporting = session->listen(messageMarkdownExportProvider(u"studio-room"_s),
                                     [](const MessageMarkdownExportState &) {});
    auto &exporter = session->read(messageMarkdownExportProvider(u"studio-room"_s).notifier());
    test::runTask(exporter.exportMessage(u"Attachments"_s, room.state().messages.first().id),
                  std::chrono::seconds(10));
    EXPECT_TRUE(exporter.state().justSaved);
    EXPECT_EQ(exporter.state().failure, std::nullopt);
    QStringList exported;
    QDirIterator files(SaveFileUtil::defaultBaseFolder(), {u"*.md"_s}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains("earlier"))
            exported.append(file.fileName());
    }
    ASSERT_EQ(exported.size(), 1);
    EXPECT_TRUE(exported.first().contains(u"/Files/"_s)) << exported.first().toStdString();
    QFile::remove(exported.first());

    // Leaving the conversation releases the room's channel.
    session->read(activeConversationProvider.notifier()).setState(std::optional<QString>());
    EXPECT_TRUE(test::waitUntil([&] { return !room.events().isSubscribed(); }));
    signOutFromTheCompanyMenu();
}

TEST_F(AppEndToEnd, MessageBodiesFollowTheSignedInMember)
{
    m_app->window()->show();
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    EXPECT_EQ(deltaContentContext().selfId(), std::nullopt);
    signIn(kKnownEmail);
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    const std::optional<User> &user = session->read(sessionProvider).user;
    ASSERT_TRUE(user.has_value());
    // A body mentioning the member draws their chip as their own.
    EXPECT_EQ(deltaContentContext().selfId(), std::optional<QString>(user->id));
    DeltaContentInputs inputs;
    inputs.text = u"@[Me](%1)"_s.arg(user->id);
    DeltaContent body(inputs);
    ASSERT_NE(body.currentLayout(), nullptr);
    ASSERT_EQ(body.currentLayout()->chips().size(), 1);
    EXPECT_TRUE(body.currentLayout()->chips().first().own);
    signOutFromTheCompanyMenu();
    EXPECT_TRUE(test::waitUntil([] { return !deltaContentContext().selfId().has_value(); }));
}

} // namespace
} // namespace tavrin
