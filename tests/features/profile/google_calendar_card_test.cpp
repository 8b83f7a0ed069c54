/*
 * Checks the Google Calendar link from the HTTP answer up to the card the user taps. One group of
 * tests feeds hand-built responses to the repository's status reader; the others run a signed-in
 * session against the in-process service, where the store holds the link, the recording browser
 * holds the opened addresses, and the service's request log shows what was sent. A typical test
 * prepares the store or scripts an answer, opens the tool section, waits for the card to settle,
 * then clicks and compares the card, toasts and request counts. The preparation comes first
 * because opening the section already reads the status.
 */
#include "calendar_test_support.h"
#include "features/auth/auth_service_fixture.h"
#include "support/render_output.h"
#include "support/run_task.h"

#include "core/lifecycle/app_resumed_provider.h"
#include "core/network/http_response.h"
#include "fake_service/calendar_routes.h"
#include "fake_service/fake_gate.h"
#include "fake_service/wait_until.h"
#include "features/calendar/data/google_calendar_repository_impl.h"
#include "features/calendar/domain/google_calendar_notifier.h"
#include "features/profile/presentation/profile_tool_cards.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kCalendarUserEmail = u"mya@example.test"_s;
// Also the key of the user's entry in the store's links, so a test links or unlinks the signed-in
// user by writing under this id.
const QString kCalendarUserId = u"7"_s;
const QString kStatusPath = u"/calendar/integrations/status"_s;
const QString kConnectPath = u"/calendar/google/connect"_s;
const QString kDisconnectPath = u"/calendar/google/disconnect"_s;

// The account that signs in. Its id and email come from the constants above, so the sign-in
// address and the store's link key stay in step with it.
QJsonObject calendarUser()
{
    return QJsonObject{{u"id"_s, kCalendarUserId},
                       {u"name"_s, u"Mya"_s},
                       {u"email"_s, kCalendarUserEmail},
                       {u"active"_s, true}};
}

// The tool section in a side sheet over a root navigator, its link requests
// on the in-process service and a browser that records what it was given.
class GoogleCalendarCardFixture : public test::AuthServiceFixture {
protected:
    void SetUp() override
    {
        // The kit and the fixture share one test clock, so time-based work in the overlays moves
        // only when a test moves it. TearDown sets the pointer back to null because the clock is a
        // member and ends with the fixture.
        setKitClock(&m_clock);
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        AppToast::reset();
        // m_api is filled only once the service runs. The overrides therefore keep the address of
        // the unique_ptr and look through it when the repository is first built.
        m_extraOverrides = test::googleCalendarOverrides(m_api, m_browser);
        startService({test::FakeAccount{calendarUser(), u"token-7"_s, {}}});
        test::installCalendarRoutes(m_service, m_store);
        ASSERT_TRUE(signInByEmail(kCalendarUserEmail));
        m_window = std::make_unique<Navigator>();
        m_window->setAsRoot();
        m_window->resize(1280, 800);
        m_window->show();
        // The page beneath the sheets: only routes above the first one close.
        m_page.emplace(m_window->push(new QWidget));
    }

    void TearDown() override
    {
        // The window goes first because its widgets were built on *m_container. The flush then
        // carries out deletions that closing left in the queue, while the container is still there
        // for them.
        m_window.reset();
        flush();
        m_container.reset();
        AppToast::reset();
        setKitClock(nullptr);
    }

    /// Posted work, closed routes' deferred deletions and the container's
    /// disposal checks (on the test clock), as the event loop would.
    void flush()
    {
        // Advancing by zero leaves the test time where it is and only gives work that is already
        // due a chance to run.
        m_clock.advance(std::chrono::milliseconds(0));
        // Several rounds, because handling one event can post another.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // Deferred deletions are asked for by type, since a plain processEvents call outside a
        // running event loop does not deliver them. The last round handles what the destructors
        // posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    /// Opens the tool section in a side sheet, as the profile sheet holds it.
    void openSection()
    {
        auto *sheet = new QWidget;
        sheet->setObjectName(u"toolSectionSheet"_s);
        auto *column = new QVBoxLayout(sheet);
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(buildLinkToolsSection(*m_container, sheet));
        column->addStretch(1);
        openWindowSideSheet(sheet, m_window.get());
        flush();
    }

    // Finds a widget by type and object name, and skips hidden ones, because a closed or covered
    // route can leave a widget of the same name in the tree. Returns null when none is visible, so
    // callers check the result before using it.
    template <class W = QWidget>
    W *shown(const QString &name) const
    {
        for (W *widget : m_window->findChildren<W *>(name)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    ProfileToolCard *card() const { return shown<ProfileToolCard>(u"googleCalendarCard"_s); }

    // True once a visible card is no longer busy, false if the wait runs out. A missing card
    // counts as not settled, so this can be called straight after the section opens.
    bool settled()
    {
        return test::waitUntil([&] { return card() && !card()->isBusy(); });
    }

    // Counts requests since the service started, not since the last check. The expected numbers in
    // the tests are therefore running totals.
    qsizetype requests(QByteArrayView method, const QString &path) const
    {
        return m_service.requests(method, path).size();
    }

    // Sets the flag to false before true, so each call makes a change to true whatever value the
    // provider held.
    void resume()
    {
        m_container->read(appResumedProvider.notifier()).setState(false);
        m_container->read(appResumedProvider.notifier()).setState(true);
        flush();
    }

    // Flushes first so that the picture shows the window after pending layout and paint work.
    // `name` is the file name without its extension.
    void render(const QString &name)
    {
        flush();
        m_window->grab().save(test::renderOutputDir(u"profile_settings"_s) + u"/"_s + name +
                              u".png"_s);
    }

    // The same store is given to the calendar routes, so a link a test inserts here is what the
    // next status request reports, and a removal through the service can be read back here.
    std::shared_ptr<test::FakeCalendarStore> m_store = std::make_shared<test::FakeCalendarStore>();
    std::shared_ptr<test::RecordingBrowser> m_browser = std::make_shared<test::RecordingBrowser>();
    std::unique_ptr<Navigator> m_window;
    // Keeps the base page's task for the length of the test. It is optional because the page is
    // pushed only in SetUp, after the window exists.
    std::optional<QCoro::Task<std::optional<QVariant>>> m_page;
    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
};

// Uses a repository directly and opens no card, so the request log holds only what these calls
// send and each path can be expected exactly once.
TEST_F(GoogleCalendarCardFixture, RequestsGoToTheLinkPathsWithTheSessionToken)
{
    GoogleCalendarRepositoryImpl repository(*m_api);
    m_store->links->insert(kCalendarUserId, true);
    const Result<GoogleCalendarConnection> status = test::runTask(repository.getStatus());
    ASSERT_TRUE(status.isSuccess());
    EXPECT_TRUE(status.data()->connected);
    EXPECT_EQ(status.data()->email, u"7@example.test"_s);
    const Result<QString> address = test::runTask(repository.getConnectUrl());
    ASSERT_TRUE(address.isSuccess());
    EXPECT_TRUE(address.data()->startsWith(u"https://"_s));
    ASSERT_TRUE(test::runTask(repository.disconnect()).isSuccess());
    EXPECT_FALSE(m_store->links->value(kCalendarUserId, false)) << "the link was removed";

    // Runs before the scripted failure below, which sends a second POST to the disconnect path and
    // would break the count of one.
    for (const auto &[method, path] : {std::pair{QByteArrayView("GET"), kStatusPath},
                                       std::pair{QByteArrayView("GET"), kConnectPath},
                                       std::pair{QByteArrayView("POST"), kDisconnectPath}}) {
        const QList<test::FakeRequest> sent = m_service.requests(method, path);
        ASSERT_EQ(sent.size(), 1) << path.toStdString();
        EXPECT_EQ(sent.first().header("Authorization"), QByteArray("Bearer token-7"))
            << path.toStdString();
    }
    EXPECT_TRUE(m_service.requests("POST", kDisconnectPath).first().body.isEmpty())
        << "the removal sends no body";

    m_service.script("POST", kDisconnectPath, test::FakeResponse::message(500, u"down"_s));
    EXPECT_TRUE(test::runTask(repository.disconnect()).isFailure());
}

// One service answer and the reading expected from it. When `connected` is empty the reading must
// fail and `email` is not compared; when it is false the reading must succeed and report no link.
struct StatusCase {
    const char *name;
    int status;
    QJsonValue body;
    std::optional<bool> connected; ///< none: a failure
    std::optional<QString> email;
};

// Needs no service or window, because the reader is a static function that works on a response
// built by hand.
class GoogleCalendarStatusAnswer : public ::testing::TestWithParam<StatusCase> {};

TEST_P(GoogleCalendarStatusAnswer, ReadsTheFirstGoogleEntry)
{
    const StatusCase &row = GetParam();
    HttpResponse response;
    response.statusCode = row.status;
    response.data = row.body;
    const Result<GoogleCalendarConnection> read =
        GoogleCalendarRepositoryImpl::readStatus(response);
    // A failed reading has no data to look into, so the test ends before the checks that
    // dereference it.
    if (!row.connected) {
        EXPECT_TRUE(read.isFailure());
        return;
    }
    ASSERT_TRUE(read.isSuccess());
    EXPECT_EQ(read.data()->connected, *row.connected);
    EXPECT_EQ(read.data()->email, row.email);
}

QJsonObject statusBody(QJsonArray entries)
{
    return QJsonObject{{u"data"_s, entries}};
}

// Takes raw JSON values instead of a bool and a string, so that the cases can put the wrong type
// in either field, such as 1 for `connected` or 5 for the email.
QJsonObject googleEntry(QJsonValue connected, QJsonValue email)
{
    return QJsonObject{
        {u"provider"_s, u"google"_s}, {u"connected"_s, connected}, {u"email"_s, email}};
}

// The cases separate "not linked" from "unreadable". A `connected` of 1 or "true", a `data` that
// is an object, and a 204 without a body all read as not linked, whereas a body that is an array,
// or an email of 5, is a failure. Order matters too: with a false Google entry followed by a true
// one the result is false, while an entry of another provider is passed over.
INSTANTIATE_TEST_SUITE_P(
    Status, GoogleCalendarStatusAnswer,
    ::testing::Values(
        StatusCase{"linked", 200, statusBody({googleEntry(true, u"me@gmail.test"_s)}), true,
                   u"me@gmail.test"_s},
        StatusCase{"connected_one_is_not_true", 200, statusBody({googleEntry(1, QJsonValue())}),
                   false, std::nullopt},
        StatusCase{"connected_text_is_not_true", 200,
                   statusBody({googleEntry(u"true"_s, QJsonValue())}), false, std::nullopt},
        StatusCase{"after_another_provider", 200,
                   statusBody({QJsonObject{{u"provider"_s, u"outlook"_s}, {u"connected"_s, true}},
                               googleEntry(true, u"a@gmail.test"_s)}),
                   true, u"a@gmail.test"_s},
        StatusCase{"first_google_entry_counts", 200,
                   statusBody({googleEntry(false, QJsonValue()), googleEntry(true, u"b"_s)}), false,
                   std::nullopt},
        StatusCase{"data_not_a_list", 200, QJsonObject{{u"data"_s, QJsonObject()}}, false,
                   std::nullopt},
        StatusCase{"no_content", 204, QJsonValue(), false, std::nullopt},
        StatusCase{"body_not_an_object", 200, QJsonArray{}, std::nullopt, std::nullopt},
        StatusCase{"email_not_text", 200, statusBody({googleEntry(true, 5)}), std::nullopt,
                   std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(GoogleCalendarCardFixture, TheCardIsBusyWhileReadingAndATapThenDoesNothing)
{
    test::FakeGate gate;
    // The answer is held at the gate, which keeps the card in its reading state for as long as the
    // test needs. It is scripted before the section opens because opening sends the request.
    m_service.script("GET", kStatusPath, test::FakeAnswer::stallBeforeHeaders(&gate));
    openSection();
    ASSERT_NE(card(), nullptr);
    // Waits until the request has reached the service, so the busy state checked next belongs to
    // the held read.
    ASSERT_TRUE(test::waitUntil([&] { return requests("GET", kStatusPath) == 1; }));
    EXPECT_TRUE(card()->isBusy()) << "busy while the status is read";
    EXPECT_EQ(card()->text(), u"Connect with Google Calendar"_s);
    QTest::mouseClick(card(), Qt::LeftButton);
    flush();
    EXPECT_EQ(requests("GET", kConnectPath), 0) << "a tap while busy does nothing";
    EXPECT_TRUE(m_browser->opened.isEmpty());
    // Lets the held answer go. Nothing was linked in the store, so the card settles as not
    // connected.
    gate.release();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(card()->isConnected());
}

// Follows the running total of status reads: 1 after opening, still 1 after a resume with no
// sign-in, 2 after the resume that ends the sign-in, and still 2 after one more resume.
TEST_F(GoogleCalendarCardFixture, SignInOpensTheBrowserAndTheReturnReadsTheLink)
{
    openSection();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(card()->isConnected());
    resume();
    EXPECT_EQ(requests("GET", kStatusPath), 1) << "no sign-in runs, so a resume reads nothing";

    QTest::mouseClick(card(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return m_browser->opened.size() == 1; }));
    EXPECT_EQ(m_browser->opened.first().scheme(), u"https"_s);
    EXPECT_TRUE(card()->isBusy()) << "busy until the status is read again";
    QTest::mouseClick(card(), Qt::LeftButton);
    flush();
    EXPECT_EQ(requests("GET", kConnectPath), 1) << "no second sign-in while one runs";

    // Stands for the user finishing in the browser: the link appears on the service without the
    // app being told. Only the resume that follows makes the card read it.
    m_store->links->insert(kCalendarUserId, true);
    resume();
    ASSERT_TRUE(settled());
    EXPECT_EQ(requests("GET", kStatusPath), 2);
    EXPECT_TRUE(card()->isConnected());
    EXPECT_EQ(card()->text(), u"Connected with Google Calendar"_s);
    resume();
    EXPECT_EQ(requests("GET", kStatusPath), 2) << "the sign-in ended with that read";
    EXPECT_FALSE(AppToast::liveMessage().has_value());
}

TEST_F(GoogleCalendarCardFixture, TheBrowsersReturnLinkStartsTheShownStateAfresh)
{
    openSection();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(card()->isConnected());
    m_store->links->insert(kCalendarUserId, true);
    // What the return link's listener runs: the caller learns the link, and
    // the card, whose sign-in never ran here, reads it too.
    EXPECT_EQ(test::runTask(reloadGoogleCalendarLink(*m_container)), std::optional<bool>(true));
    // The reload can return before the card has finished its own read, so the card is waited for
    // separately. The total is then 3: one read on opening and two after the reload was asked for.
    ASSERT_TRUE(test::waitUntil([&] { return card()->isConnected() && !card()->isBusy(); }));
    EXPECT_EQ(requests("GET", kStatusPath), 3);
}

struct RefusedAddressCase {
    const char *name;
    QString authUrl;
};

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface. TestWithParam would bring in a second Test base.
class GoogleCalendarRefusedAddress
    : public GoogleCalendarCardFixture
    , public ::testing::WithParamInterface<RefusedAddressCase> {};

TEST_P(GoogleCalendarRefusedAddress, IsNeverOpenedAndShowsTheErrorOnce)
{
    // Replaces the address that the connect request will hand out. The status read is not
    // affected, so the card still settles first and can be tapped.
    m_store->authUrl = GetParam().authUrl;
    openSection();
    ASSERT_TRUE(settled());
    QTest::mouseClick(card(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return AppToast::liveMessage().has_value(); }));
    EXPECT_EQ(AppToast::liveMessage(), u"Something went wrong. Please try again."_s);
    EXPECT_TRUE(m_browser->opened.isEmpty()) << "only an https page is opened";
    ASSERT_TRUE(settled());
    flush();
    EXPECT_FALSE(m_container->read(googleCalendarProvider).error) << "cleared once shown";
    EXPECT_EQ(AppToast::visibleCardCount(), 1) << "one toast, not the browser's as well";
}

INSTANTIATE_TEST_SUITE_P(
    AuthUrl, GoogleCalendarRefusedAddress,
    ::testing::Values(RefusedAddressCase{"plain_http", u"http://accounts.example.test/auth"_s},
                      RefusedAddressCase{"local_file", u"file:///etc/passwd"_s},
                      RefusedAddressCase{"own_scheme", u"miravel://calendar"_s},
                      RefusedAddressCase{"script", u"javascript:alert(1)"_s},
                      RefusedAddressCase{"no_host", u"https:///auth"_s},
                      RefusedAddressCase{"empty", QString()}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(GoogleCalendarCardFixture, ABrowserThatDoesNotOpenSaysSoAndFreesTheCard)
{
    // The browser still records the address before it reports failure, which is why one opened
    // address is expected below along with the error.
    m_browser->opens = false;
    openSection();
    ASSERT_TRUE(settled());
    QTest::mouseClick(card(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return AppToast::liveMessage().has_value(); }));
    EXPECT_EQ(AppToast::liveMessage(), u"Couldn't open Google sign-in. Please try again."_s);
    EXPECT_EQ(m_browser->opened.size(), 1);
    EXPECT_FALSE(card()->isBusy());
    resume();
    EXPECT_EQ(requests("GET", kStatusPath), 1) << "no sign-in is left in progress";
}

TEST_F(GoogleCalendarCardFixture, ALinkedCardOpensTheDisconnectSheetInPlaceOfTheProfileSheet)
{
    m_store->links->insert(kCalendarUserId, true);
    openSection();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(card()->isConnected());
    QTest::mouseClick(card(), Qt::LeftButton);
    flush();
    // Both conditions are polled together, since the new sheet may be visible before the old one
    // has gone.
    ASSERT_TRUE(test::waitUntil([&] {
        return shown(u"googleCalendarDisconnectSheet"_s) && !shown(u"toolSectionSheet"_s);
    })) << "on a desktop window the profile sheet closes first";

    // A refused removal keeps the sheet, shows the failure once, and lets the
    // user try again.
    m_service.script("POST", kDisconnectPath, test::FakeResponse::message(500, u"down"_s));
    QTest::mouseClick(shown<QAbstractButton>(u"googleCalendarDisconnectButton"_s), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return AppToast::liveMessage().has_value(); }));
    flush();
    EXPECT_NE(shown(u"googleCalendarDisconnectSheet"_s), nullptr);
    EXPECT_TRUE(m_store->links->value(kCalendarUserId, false));
    EXPECT_FALSE(m_container->read(googleCalendarProvider).error);
    // Clears the failure toast, so the message read after the second try can only come from that
    // try.
    AppToast::reset();

    QTest::mouseClick(shown<QAbstractButton>(u"googleCalendarDisconnectButton"_s), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] {
        return shown(u"googleCalendarDisconnectSheet"_s) == nullptr;
    })) << "the sheet closes once the link is gone";
    EXPECT_EQ(AppToast::liveMessage(), u"Google Calendar disconnected"_s);
    EXPECT_EQ(requests("POST", kDisconnectPath), 2);
    EXPECT_FALSE(m_store->links->value(kCalendarUserId, false));
}

TEST_F(GoogleCalendarCardFixture, OnANarrowWindowTheProfileSheetStaysBeneath)
{
    // Narrowed before the section opens, so that both sheets are laid out for the small window.
    m_window->resize(500, 800);
    m_store->links->insert(kCalendarUserId, true);
    openSection();
    ASSERT_TRUE(settled());
    QTest::mouseClick(card(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"googleCalendarDisconnectSheet"_s); }));
    // Looks for the sheet without the visibility test that shown() makes: it must still exist
    // beneath, whether or not it is visible there.
    EXPECT_NE(m_window->findChild<QWidget *>(u"toolSectionSheet"_s), nullptr);
}

TEST_F(GoogleCalendarCardFixture, TheOtherToolsAreNotOfferedYetAndSaySo)
{
    openSection();
    ASSERT_TRUE(settled());
    for (const auto &[name, title] :
         {std::pair{u"zoomToolCard"_s, u"Zoom integration coming soon!"_s},
          std::pair{u"microsoftTeamToolCard"_s, u"Microsoft Team integration coming soon!"_s}}) {
        auto *tool = shown<ProfileToolCard>(name);
        ASSERT_NE(tool, nullptr);
        EXPECT_FALSE(tool->isConnected());
        EXPECT_FALSE(tool->isBusy());
        QTest::mouseClick(tool, Qt::LeftButton);
        QWidget *dialog = nullptr;
        // The assignment inside the condition is intended: it keeps the dialog that ended the wait
        // for the label search below.
        ASSERT_TRUE(test::waitUntil([&] { return (dialog = shown(u"toolComingSoonDialog"_s)); }));
        bool titled = false;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            titled = titled || label->text() == title;
        EXPECT_TRUE(titled) << title.toStdString();
        // Closes the dialog and the section down to the base page. The section is then opened
        // again, so the next tool's card is looked up in a fresh one.
        m_window->popUntilFirst();
        flush();
        openSection();
    }
    EXPECT_EQ(requests("GET", kConnectPath) + requests("POST", kDisconnectPath), 0)
        << "nothing is linked or unlinked";
}

TEST_F(GoogleCalendarCardFixture, TheToolSectionRendersLinkedAndNotInBothThemesAndLanguages)
{
    // Two link states, two themes and two languages give 8 pictures of the section. The disconnect
    // sheet exists only for a linked card and adds 4, with names such as
    // google_calendar_disconnect_dark_my.
    for (const bool linked : {false, true}) {
        m_store->links->insert(kCalendarUserId, linked);
        for (const bool dark : {false, true}) {
            themeController().setMode(dark ? ThemeMode::Dark : ThemeMode::Light);
            for (const QString &language : {u"en"_s, u"my"_s}) {
                m_scope.setLanguageCode(language);
                openSection();
                ASSERT_TRUE(settled());
                EXPECT_EQ(card()->isConnected(), linked);
                const QString expected = language == u"en"_s
                                             ? (linked ? u"Connected with Google Calendar"_s
                                                       : u"Connect with Google Calendar"_s)
                                             : (linked ? u"Google Calendar နှင့် ချိတ်ဆက်ထားသည်"_s
                                                       : u"Google Calendar နှင့် ချိတ်ဆက်ရန်"_s);
                EXPECT_EQ(card()->text(), expected);
                render(u"link_tools_"_s + (linked ? u"connected"_s : u"not_connected"_s) +
                       (dark ? u"_dark_"_s : u"_light_"_s) + language);
                if (linked) {
                    QTest::mouseClick(card(), Qt::LeftButton);
                    ASSERT_TRUE(test::waitUntil(
                        [&] { return shown(u"googleCalendarDisconnectSheet"_s) != nullptr; }));
                    render(u"google_calendar_disconnect"_s + (dark ? u"_dark_"_s : u"_light_"_s) +
                           language);
                }
                // Without this the next pass would open its section over the old one, and card()
                // could find the card of the previous state.
                m_window->popUntilFirst();
                flush();
            }
        }
    }
    // The theme controller is reached through a function and is not part of the fixture, so the
    // light theme is put back for whatever runs next.
    themeController().setMode(ThemeMode::Light);
    m_scope.setLanguageCode(u"en"_s);
}

} // namespace
} // namespace tavrin
