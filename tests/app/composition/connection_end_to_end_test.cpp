#include "app/app_composition.h"
#include "app/root/live_updates_offline_banner.h"
#include "app/root/root_screen.h"
#include "composition_fixture.h"
#include "core/network/liveness_providers.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/session/app_session_scope.h"
#include "core/socket/reverb_providers.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_gate.h"
#include "fake_service/fake_service.h"
#include "fake_service/role_routes.h"
#include "fake_service/room_routes.h"
#include "fake_service/wait_until.h"
#include "features/chat/presentation/chat_page/chat_detail_page.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/chat_page/message_list_view.h"
#include "features/chat/presentation/message_state.h"
#include "features/chat/presentation/room_providers.h"
#include "features/chat/presentation/room_view_state.h"
#include "features/conversations/presentation/conversation_opener.h"
#include "features/roles/domain/role_providers.h"
#include "fresh_machine.h"
#include "shared/feedback/app_toast.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

const QString kWatcherEmail = u"thant@example.test"_s;
const QString kWatcherId = u"91"_s;
const QString kWatcherCompany = u"501"_s;
const QString kWatcherToken = u"token-thant"_s;

// The program's composition over a service that goes away and comes back, on
// a fake clock for the liveness probes and the connection's re-checks; the
// network itself is real loopback.
class ConnectionEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        m_service.addUser(test::FakeUser{kWatcherId, kWatcherToken, {}});
        m_roles = test::installRoleRoutes(m_service);
        m_roles->assign(kWatcherId, kWatcherCompany, m_roles->seedCompany(kWatcherCompany));
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{
                QJsonObject{
                    {u"id"_s, kWatcherId}, {u"name"_s, u"Thant"_s}, {u"email"_s, kWatcherEmail}},
                kWatcherToken,
                QJsonArray{QJsonObject{{u"id"_s, kWatcherCompany}, {u"name"_s, u"Thant Tea"_s}}}}});
        m_chat->putConversation(QJsonObject{{u"id"_s, u"81"_s},
                                            {u"slug"_s, u"room-81"_s},
                                            {u"name"_s, u"Tasters"_s},
                                            {u"company_id"_s, kWatcherCompany},
                                            {u"ai_action"_s, u"none"_s},
                                            {u"is_external_enabled"_s, false}},
                                {kWatcherId, u"9"_s});
        for (int i = 0; i < 5; ++i)
            m_chat->putMessage(u"room-81"_s, QJsonObject{{u"sender_id"_s, u"9"_s},
                                                         {u"message"_s, u"cup %1"_s.arg(i)},
                                                         {u"message_type"_s, u"text"_s},
                                                         {u"type"_s, u"receive"_s},
                                                         {u"is_seen"_s, true}});
        test::installChatRoutes(m_service, m_chat);
        test::installRoomRoutes(m_service, m_chat);
        m_connectionClock = &m_clock;
        startProgram(m_service);
        m_app->window()->show();
    }

    void TearDown() override { stopProgram(); }

    /// The shown banners' strips that say something now.
    QList<QWidget *> shownStrips() const
    {
        QList<QWidget *> out;
        for (auto *banner : m_app->window()->findChildren<LiveUpdatesOfflineBanner *>())
            if (banner->isVisible() && banner->strip()->isVisible())
                out.append(banner->strip());
        return out;
    }

    QList<QWidget *> shownChatErrors() const
    {
        QList<QWidget *> out;
        for (QWidget *strip : m_app->window()->findChildren<QWidget *>(u"errorBanner"_s))
            if (strip->isVisible())
                out.append(strip);
        return out;
    }

    /// Moves the connection clock on in steps, letting loopback answers in
    /// between, until `done` holds; the time it took, or none within `limit`.
    template <class Done>
    std::optional<std::chrono::milliseconds> advanceUntil(Done done,
                                                          std::chrono::milliseconds limit)
    {
        for (std::chrono::milliseconds spent{0}; spent <= limit; spent += 250ms) {
            if (test::waitUntil(done, 300ms))
                return spent;
            m_clock.advance(250ms);
        }
        return std::nullopt;
    }

    /// Stops the service and lets the probes find it gone on their schedule:
    /// a healthy monitor looks again after 45 s, then 10 s after one failure,
    /// and two failures in a row say it cannot be reached.
    void takeTheServiceAway(ProviderContainer &session)
    {
        m_service.stop();
        std::shared_ptr<PingClient> ping = session.read(pingClientProvider);
        m_clock.advance(45s);
        ASSERT_TRUE(
            test::waitUntil([&] { return ping->failureCount() >= 1 && !ping->isProbing(); }));
        m_clock.advance(10s);
        ASSERT_TRUE(test::waitUntil(
            [&] { return session.read(checkHasInternetProvider) == std::optional<bool>(false); }));
    }

    /// The list index of the room's failed bubble, when the list shows one.
    static std::optional<int> failedRow(MessageListView *list)
    {
        for (int i = 0; i < list->displayCount(); ++i) {
            const auto *item = std::get_if<ChatMessageItem>(list->itemAtIndex(i));
            if (item && isFailedSend(item->message))
                return i;
        }
        return std::nullopt;
    }

    test::FakeService m_service;
    FakeClock m_clock;
    std::shared_ptr<test::FakeRoleStore> m_roles;
    std::shared_ptr<test::FakeChatModel> m_chat = std::make_shared<test::FakeChatModel>();
};

// The service goes down with the conversation open and a message sent into
// the outage: one banner says so (the page's own error strip and the
// no-connection toast stay quiet), and once the service is back the banner
// goes within 5 s by itself, the live link and the role with it.
TEST_F(ConnectionEndToEnd, AnOutageShowsOneBannerThatGoesWithinFiveSecondsOfTheReturn)
{
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kWatcherEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    std::shared_ptr<ReverbService> socket = session->read(reverbServiceProvider);
    ASSERT_TRUE(test::waitUntil([&] { return socket->isConnected(); }));
    ASSERT_TRUE(test::waitUntil([&] { return session->read(checkHasInternetProvider) == true; }));
    // Opened as a desktop window opens it: in the chat home, beside the list.
    session->read(conversationOpenerProvider).showInChatHome(0, u"room-81"_s);
    auto *page = waitForShown<ChatDetailPage>(u"chatDetailPage"_s);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return page->pane()->list()->displayCount() >= 5; }));
    EXPECT_TRUE(shownStrips().isEmpty()) << "nothing to say while connected";

    // The socket drops at once; the probes find the service gone on their schedule.
    ASSERT_NO_FATAL_FAILURE(takeTheServiceAway(*session));
    ASSERT_TRUE(test::waitUntil([&] { return shownStrips().size() == 1; }));
    EXPECT_EQ(static_cast<QWidget *>(shownStrips().first())->accessibleName(),
              u"You're offline. What you see may be out of date until the connection is back."_s);

    // A message sent into the outage fails; the window still says it once.
    QWidget *composer = page->findChild<QWidget *>(u"composerField"_s);
    ASSERT_NE(composer, nullptr);
    composer->setFocus();
    QTest::keyClicks(composer, u"still there?"_s);
    QTest::keyClick(composer, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] {
        return session->read(messageListProvider(u"room-81"_s)).error ==
               std::optional(AppToast::kNoConnectionText);
    }));
    EXPECT_EQ(shownStrips().size(), 1);
    EXPECT_TRUE(shownChatErrors().isEmpty()) << "no second, red strip for the same fault";
    EXPECT_NE(AppToast::liveMessage(), std::optional(AppToast::kNoConnectionText)) << "nor a toast";

    ASSERT_TRUE(m_service.resume());
    const std::optional<std::chrono::milliseconds> gone =
        advanceUntil([&] { return shownStrips().isEmpty(); }, 5s);
    ASSERT_TRUE(gone.has_value()) << "the banner stays after the service came back";
    EXPECT_LE(*gone, 5000ms);
    EXPECT_EQ(session->read(checkHasInternetProvider), std::optional<bool>(true));
    EXPECT_TRUE(test::waitUntil([&] { return socket->isConnected(); }))
        << "the live link is back too";
    EXPECT_FALSE(session->read(currentRoleProvider).hasError());
    EXPECT_TRUE(shownChatErrors().isEmpty());
}

// The service goes down and comes back while the user writes in an open
// conversation. The role is read again each time the connection changes, and
// no stored role with permissions stands in meanwhile, so the loader covers
// the window while it reads; the window the user comes back to is the one
// they left: the same conversation, the unsent text in its composer.
TEST_F(ConnectionEndToEnd, TheServicesReturnKeepsTheOpenConversationAndItsUnsentText)
{
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kWatcherEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return session->read(checkHasInternetProvider) == true; }));
    session->read(conversationOpenerProvider).showInChatHome(0, u"room-81"_s);
    const QPointer<ChatDetailPage> page = waitForShown<ChatDetailPage>(u"chatDetailPage"_s);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return page->pane()->list()->displayCount() >= 5; }));
    auto *field = page->findChild<QTextEdit *>(u"composerField"_s);
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, u"half a thought"_s);
    const QPointer<QWidget> layout = root()->page();
    const qsizetype roleReads = m_service.requests("GET", u"/role/current"_s).size();
    QStringList routes;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, &watcher, [&] {
        const QString now = root() ? QString::number(int(root()->route().kind())) : u"none"_s;
        if (routes.isEmpty() || routes.last() != now)
            routes.append(now);
    });
    watcher.start(0);

    ASSERT_NO_FATAL_FAILURE(takeTheServiceAway(*session));
    ASSERT_TRUE(m_service.resume());
    ASSERT_TRUE(advanceUntil(
        [&] {
            return session->read(checkHasInternetProvider) == std::optional<bool>(true) &&
                   !session->read(currentRoleProvider).isLoading() &&
                   root()->route() == RootRoute::mainLayout;
        },
        10s));
    watcher.stop();
    EXPECT_GT(m_service.requests("GET", u"/role/current"_s).size(), roleReads)
        << "the role is read again on the return";
    EXPECT_TRUE(routes.contains(QString::number(int(RootRoute::Kind::loading))))
        << "the loader covers the window while the role is read";

    ASSERT_FALSE(page.isNull()) << "the conversation's page was torn down";
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->slug(), u"room-81"_s);
    EXPECT_EQ(root()->page(), layout.data()) << "the main layout was built again";
    EXPECT_EQ(field->toPlainText(), u"half a thought"_s);
}

// The path of a crash once seen in the field: a send fails while the service
// is down, the service comes back, the failed bubble is retried from its
// hover row and taken,
// the user signs out and in again, and later, while the service stalls, the
// pointer crosses the list's hover row and clicks into the composer. Every
// pointer event goes through the window, as the system delivers it; the
// sanitizer run is where a widget freed inside its own event would show.
TEST_F(ConnectionEndToEnd, AStallAfterARetriedSendAndASecondSignInLeavesTheComposerUsable)
{
    const QString room = u"room-81"_s;
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kWatcherEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    session->read(conversationOpenerProvider).showInChatHome(0, room);
    auto *page = waitForShown<ChatDetailPage>(u"chatDetailPage"_s);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return page->pane()->list()->displayCount() >= 5; }));

    // Down: the send fails and stays as a failed bubble.
    m_service.stop();
    auto *field = page->findChild<QWidget *>(u"composerField"_s);
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, u"into the outage"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return failedRow(page->pane()->list()).has_value(); },
                                std::chrono::seconds(15)));

    // Back: the failed bubble is retried from its menu and the service takes it.
    ASSERT_TRUE(m_service.resume());
    ASSERT_TRUE(advanceUntil([&] { return shownStrips().isEmpty(); }, 10s));
    // The page the return may have replaced is opened again, as a user would.
    session->read(conversationOpenerProvider).showInChatHome(0, room);
    page = waitForShown<ChatDetailPage>(u"chatDetailPage"_s);
    ASSERT_NE(page, nullptr);
    // Once the catch-up after the return has landed: rows it adds would move
    // the bubble from under the pointer.
    ASSERT_TRUE(test::waitUntil([&] {
        const MessageState &state = session->read(messageListProvider(room));
        return !state.isLoading && !state.isSilentRefreshing &&
               state.syncStatus != MessageSyncStatus::Syncing &&
               failedRow(page->pane()->list()).has_value();
    }));
    MessageListView *list = page->pane()->list();
    // The pointer rests on the failed bubble and clicks its hover row's retry;
    // as a user would, again while the bubble still shows failed (a click a
    // loaded machine let slip), never once it is sending.
    QApplication::setActiveWindow(m_app->window());
    ASSERT_TRUE(test::waitUntil([&] {
        if (!m_service.requests("POST", u"/message/send"_s).isEmpty())
            return true;
        const std::optional<int> row = failedRow(list);
        if (!row)
            return false;
        moveThroughWindow(list->viewport(), list->rowRect(*row).center());
        QWidget *actions = page->hoverActions();
        QWidget *retry = actions ? actions->findChild<QWidget *>(u"retryButton"_s) : nullptr;
        if (!retry)
            return false;
        moveThroughWindow(retry, retry->rect().center());
        clickThroughWindow(retry, retry->rect().center());
        return test::waitUntil(
            [&] { return !m_service.requests("POST", u"/message/send"_s).isEmpty(); },
            std::chrono::seconds(2));
    }));
    ASSERT_TRUE(test::waitUntil([&] {
        for (const ChatMessage &m : session->read(messageListProvider(room)).messages) {
            if (m.message == u"into the outage"_s)
                return !m.isOptimistic();
        }
        return false;
    }));
    EXPECT_EQ(m_service.requests("POST", u"/message/send"_s).size(), 1);

    // Out and in again: a new session and a new page.
    click(u"companyPill"_s);
    click(u"signOutRow"_s);
    click(u"confirmButton"_s);
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kWatcherEmail);
    session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    session->read(conversationOpenerProvider).showInChatHome(0, room);
    page = waitForShown<ChatDetailPage>(u"chatDetailPage"_s);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return page->pane()->list()->displayCount() >= 6; }));
    list = page->pane()->list();
    field = page->findChild<QWidget *>(u"composerField"_s);
    ASSERT_NE(field, nullptr);

    // The service stalls; its probes and re-checks run on for 15 s.
    test::FakeGate stall;
    m_service.api().stallEverything(&stall);
    for (int step = 0; step < 60; ++step) {
        m_clock.advance(250ms);
        QCoreApplication::processEvents();
    }
    // The pointer rests on the newest row (its hover row comes), then on
    // that row's buttons, and clicks into the composer.
    const QRect newest = list->rowRect(0);
    moveThroughWindow(list->viewport(), newest.center());
    if (QWidget *hover = page->hoverActions())
        moveThroughWindow(hover, hover->rect().center());
    QApplication::setActiveWindow(m_app->window());
    auto *input = qobject_cast<QAbstractScrollArea *>(field);
    QWidget *target = input ? input->viewport() : field;
    clickThroughWindow(target, QPoint(8, target->height() / 2));
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClicks(focused, u"hello"_s);
    for (int step = 0; step < 8; ++step) {
        m_clock.advance(250ms);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(field->hasFocus() || field->isAncestorOf(QApplication::focusWidget()));
    m_service.api().stallEverything(nullptr);
    stall.release();
    ASSERT_TRUE(test::waitUntil([&] { return stall.heldCount() == 0; }));
    EXPECT_NE(currentSessionContainer(), nullptr);
    EXPECT_TRUE(page->isVisible());
}

} // namespace
} // namespace tavrin
