#include "app/app_composition.h"
#include "app/company_menu/shell_menu_actions.h"
#include "app/root/root_screen.h"
#include "composition_fixture.h"
#include "core/config/app_config.h"
#include "core/session/app_session_scope.h"
#include "core/socket/routing/chat_list_signals.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/profile_routes.h"
#include "fake_service/room_routes.h"
#include "fake_service/wait_until.h"
#include "features/auth/domain/session_providers.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/chat_repositories.h"
#include "features/chat/presentation/chat_page/chat_detail_page.h"
#include "features/chat/presentation/room_providers.h"
#include "features/conversations/presentation/conversation_list_notifier.h"
#include "features/conversations/presentation/conversation_list_providers.h"
#include "features/conversations/presentation/conversation_opener.h"
#include "features/conversations/presentation/home/chat_home_providers.h"
#include "features/profile/domain/profile_providers.h"
#include "fresh_machine.h"
#include "shared/theme/theme_controller.h"

#include <QJsonArray>
#include <QMainWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kResilientEmail = u"nandar@example.test"_s;
const QString kResilientId = u"84"_s;
const QString kResilientRoom = u"room-81"_s;

class ChatResilienceEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        test::installAuthRoutes(
            m_service, {test::FakeAccount{QJsonObject{{u"id"_s, kResilientId},
                                                      {u"name"_s, u"Nandar"_s},
                                                      {u"email"_s, kResilientEmail}},
                                          u"token-nandar"_s,
                                          QJsonArray{QJsonObject{{u"id"_s, u"403"_s},
                                                                 {u"name"_s, u"Nandar Tea"_s}}}}});
        m_chat->putConversation(
            QJsonObject{{u"id"_s, u"81"_s},
                        {u"slug"_s, kResilientRoom},
                        {u"name"_s, u"Tea shop"_s},
                        {u"company_id"_s, u"403"_s},
                        {u"ai_action"_s, u"none"_s},
                        {u"is_external_enabled"_s, false},
                        {u"latest_message"_s,
                         QJsonObject{{u"id"_s, u"m-old"_s},
                                     {u"sender_id"_s, u"9"_s},
                                     {u"message"_s, u"note 4"_s},
                                     {u"created_at"_s, u"2024-03-01T08:00:00.000000Z"_s}}}},
            {kResilientId, u"9"_s});
        for (int i = 0; i < 5; ++i)
            m_chat->putMessage(kResilientRoom, QJsonObject{{u"sender_id"_s, u"9"_s},
                                                           {u"message"_s, u"note %1"_s.arg(i)},
                                                           {u"message_type"_s, u"text"_s},
                                                           {u"type"_s, u"receive"_s},
                                                           {u"is_seen"_s, true}});
        test::installChatRoutes(m_service, m_chat);
        test::installRoomRoutes(m_service, m_chat);
        m_profiles->users.insert(kResilientId, QJsonObject{{u"id"_s, kResilientId},
                                                           {u"name"_s, u"Nandar"_s},
                                                           {u"email"_s, kResilientEmail}});
        test::installProfileRoutes(m_service, m_profiles);
        if (m_startsInSetUp) {
            startProgram(m_service);
            m_app->window()->show();
        }
    }

    void TearDown() override { stopProgram(); }

    ChatDetailPage *openRoomPage()
    {
        ProviderContainer *session = currentSessionContainer();
        if (!session)
            return nullptr;
        // As the desktop window shows it: beside the lists of the chat home.
        session->read(conversationOpenerProvider).showInChatHome(0, kResilientRoom);
        return waitForShown<ChatDetailPage>(u"chatDetailPage"_s);
    }

    /// The program again over the same data folder, its saved user's key as given.
    void startProgramWithKey(const QString &key)
    {
        m_app.reset();
        auto parsed = parseEnvText(QString::fromUtf8(m_service.envFileText()));
        ASSERT_TRUE(std::holds_alternative<AppConfig>(parsed));
        AppConfig config = std::get<AppConfig>(std::move(parsed));
        config.shEncryptKey = key;
        m_app = std::make_unique<AppComposition>(
            AppComposition::Options{std::move(config), test::testPluginDir(), m_sounds});
        ASSERT_EQ(test::runTask(m_app->start(), std::chrono::seconds(20)), std::nullopt);
        m_app->window()->resize(1280, 800);
        m_app->window()->show();
    }

    /// Whether the program starts before the test body (a test that picks
    /// its own configuration starts it itself).
    bool m_startsInSetUp = true;
    test::FakeService m_service;
    std::shared_ptr<test::FakeChatModel> m_chat = std::make_shared<test::FakeChatModel>();
    std::shared_ptr<test::FakeProfileStore> m_profiles = std::make_shared<test::FakeProfileStore>();
};

// Send A, delete A, send B, edit B, delete B, through the session's own
// room: no state the room ever shows, a catch-up, nor the next start brings
// either back, or B with its words from before the edit.
TEST_F(ChatResilienceEndToEnd, DeletedMessagesStayDeletedThroughEditsSyncsAndARestart)
{
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kResilientEmail);
    ASSERT_NE(openRoomPage(), nullptr);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_TRUE(test::waitUntil(
        [&] { return session->read(messageListProvider(kResilientRoom)).messages.size() >= 5; }));
    MessageNotifier &room = session->read(messageListProvider(kResilientRoom).notifier());
    QSet<QString> deleted;
    QStringList comeBack;
    Subscription watching =
        session->listen(messageListProvider(kResilientRoom), [&](const MessageState &now) {
            for (const ChatMessage &m : now.messages) {
                if (deleted.contains(m.id) && (!m.isDeleted || m.message == u"B"_s))
                    comeBack.append(m.id + u':' + m.message);
            }
        });
    const auto idOf = [&](const QString &text) {
        for (const QJsonObject &m : m_chat->messages(kResilientRoom)) {
            if (m.value(u"message"_s).toString() == text)
                return m.value(u"id"_s).toString();
        }
        return QString();
    };
    ASSERT_TRUE(test::runTask(room.outbox().sendMessage(u"A"_s, MessageType::Text, {})));
    const QString a = idOf(u"A"_s);
    ASSERT_TRUE(test::runTask(room.changes().deleteMessage(a)));
    deleted.insert(a);
    ASSERT_TRUE(test::runTask(room.outbox().sendMessage(u"B"_s, MessageType::Text, {})));
    const QString b = idOf(u"B"_s);
    ASSERT_TRUE(test::runTask(room.changes().editMessage(b, u"B, edited"_s)));
    ASSERT_TRUE(test::runTask(room.changes().deleteMessage(b)));
    deleted.insert(b);

    // The program's refresh: a repaint from the device, then the catch-up,
    // which the service sends to a sync: whether the room's own events have
    // already brought its cursor up to date depends on the order they came in.
    m_service.script("GET", u"/message/check"_s,
                     test::FakeResponse::json(QJsonObject{
                         {u"data"_s, QJsonObject{{u"need_to_sync"_s, true}, {u"reset"_s, false}}}}),
                     test::FakeHttpServer::kAlways);
    session->read(messageRefreshSignalProvider.notifier()).update([](quint64 n) { return n + 1; });
    const auto tombstonesIn = [&](const QList<ChatMessage> &messages) {
        int found = 0;
        for (const ChatMessage &m : messages) {
            if (m.id == a)
                found += m.isDeleted && m.message == u"A"_s ? 1 : 100;
            if (m.id == b)
                found += m.isDeleted && m.message == u"B, edited"_s ? 1 : 100;
        }
        return found == 2;
    };
    const auto tombstones = [&](ProviderContainer *in) {
        return tombstonesIn(in->read(messageListProvider(kResilientRoom)).messages);
    };
    // The restart paints from the device, and ending the program ends its
    // calls: the catch-up's rows must be stored by then.
    const std::shared_ptr<MessageRepository> repository = session->read(messageRepositoryProvider);
    const auto onDevice = [&] {
        return tombstonesIn(test::runTask(
            repository->getCachedMessages(kResilientRoom, 50, kResilientId, std::nullopt)));
    };
    const auto synced = [&] { return m_service.requests("GET", u"/message/sync"_s).size(); };
    ASSERT_TRUE(test::waitUntil(
        [&] { return synced() >= 1 && tombstones(session) && onDevice(); },
        // The catch-up's HTTP fallback waits out the check's whisper on the real clock.
        test::kDefaultHangGuard + RoomCatchUp::kCheckAnswerWait))
        << "syncs " << synced() << ", shown " << tombstones(session) << ", stored " << onDevice();
    EXPECT_TRUE(comeBack.isEmpty()) << comeBack.join(u", "_s).toStdString();
    watching = Subscription();

    // The next start paints the room from the device.
    m_service.api().clearScripts();
    m_service.script("GET", u"/message/check"_s, test::FakeResponse::message(503, u"Busy"_s),
                     test::FakeHttpServer::kAlways);
    startProgram(m_service);
    m_app->window()->show();
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    ASSERT_NE(openRoomPage(), nullptr);
    session = currentSessionContainer();
    ASSERT_TRUE(test::waitUntil([&] { return tombstones(session); }))
        << "the device brought a deleted message back";
    m_service.api().clearScripts();
}

// A member's message moves the conversation's row live; the conversation
// check that follows sees nothing newer (the service's own time did not
// move) and the row keeps what the socket gave it.
TEST_F(ChatResilienceEndToEnd, ALiveRowSurvivesAConversationCheckThatSawNothingNew)
{
    m_chat->pushesConversationOnMessage = true;
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kResilientEmail);
    ProviderContainer *session = currentSessionContainer();
    const ConversationListKey chats{u"403"_s, ConversationListType::Chat};
    const auto rowText = [&]() -> QString {
        for (const ConversationModel &row :
             session->read(conversationListProvider(chats)).conversations) {
            if (row.slug == kResilientRoom)
                return row.lastMessage;
        }
        return QString();
    };
    ASSERT_TRUE(test::waitUntil([&] { return !rowText().isEmpty(); }));
    const QString userChannel = u"private-App.Models.User."_s + kResilientId;
    ASSERT_TRUE(test::waitUntil([&] {
        for (const QString &socket : m_service.pusher().socketIds()) {
            if (m_service.pusher().isSubscribed(socket, userChannel))
                return true;
        }
        return false;
    }));
    test::postRoomMessage(m_service, *m_chat, kResilientRoom, u"9"_s, u"fresh news"_s);
    ASSERT_TRUE(test::waitUntil([&] { return rowText() == u"fresh news"_s; }));
    QStringList shownSince;
    Subscription watching =
        session->listen(conversationListProvider(chats),
                        [&](const ConversationListState &) { shownSince.append(rowText()); });

    // Two silent refreshes (a check, or the first page where the device
    // keeps no cursor): the second goes out only once the first has ended,
    // its repaint from the device included.
    const auto checks = [&] {
        return m_service.requests("GET", u"/conversation/check"_s).size() +
               m_service.requests("GET", u"/conversation/list"_s).size();
    };
    for (int pass = 0; pass < 2; ++pass) {
        const qsizetype before = checks();
        session->read(conversationListSilentRefreshSignalProvider.notifier()).update([](quint64 n) {
            return n + 1;
        });
        ASSERT_TRUE(test::waitUntil([&] { return checks() > before; }));
    }
    ASSERT_TRUE(
        test::waitUntil([&] { return !session->read(conversationListProvider(chats)).isLoading; }));
    EXPECT_FALSE(shownSince.contains(u"note 4"_s))
        << "the row fell back to its old last message: " << shownSince.join(u", "_s).toStdString();
    EXPECT_EQ(rowText(), u"fresh news"_s);
}

// A restart of the program while signed in, with the saved user's key as
// the deployment gives it: the same one, one of a length the cipher does not
// take, or another one than the first run's (the saved user no longer reads).
struct RestartCase {
    const char *name;
    QString firstKey;
    QString secondKey;
};

class ChatRestartEndToEnd
    : public ChatResilienceEndToEnd
    , public ::testing::WithParamInterface<RestartCase> {
protected:
    void SetUp() override
    {
        m_startsInSetUp = false;
        ChatResilienceEndToEnd::SetUp();
    }
};

TEST_P(ChatRestartEndToEnd, ARestartWhileSignedInKeepsTheUserAsTheSignInMadeThem)
{
    startProgramWithKey(GetParam().firstKey);
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kResilientEmail);
    ChatDetailPage *page = openRoomPage();
    ASSERT_NE(page, nullptr);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_TRUE(test::waitUntil(
        [&] { return session->read(messageListProvider(kResilientRoom)).messages.size() >= 5; }));
    ASSERT_TRUE(test::runTask(session->read(messageListProvider(kResilientRoom).notifier())
                                  .outbox()
                                  .sendMessage(u"mine"_s, MessageType::Text, {})));
    const RoomViewer fresh = session->read(roomViewerProvider);
    EXPECT_EQ(fresh.id, std::optional<QString>(kResilientId));

    startProgramWithKey(GetParam().secondKey);
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return session->read(roomViewerProvider).id.has_value(); }));
    EXPECT_EQ(session->read(roomViewerProvider), fresh);
    EXPECT_EQ(session->read(chatHomeUserIdProvider), std::optional<QString>(kResilientId));
    EXPECT_EQ(session->read(sessionProvider).user->name, u"Nandar"_s);
    // The company menu's user row, when the profile cannot be read.
    m_service.script("GET", u"/users/profile"_s, test::FakeResponse::message(500, u"Down"_s),
                     test::FakeHttpServer::kAlways);
    session->invalidate(fetchProfileProvider);
    ASSERT_TRUE(test::waitUntil([&] { return !session->read(fetchProfileProvider).isLoading(); }));
    EXPECT_EQ(menuUserName(*session), u"Nandar"_s);
    m_service.api().clearScripts();
    page = openRoomPage();
    ASSERT_NE(page, nullptr);
    // The first run may have ended before its copy of "mine" reached the
    // device: the room's catch-up brings it from the service then.
    session->read(messageRefreshSignalProvider.notifier()).update([](quint64 n) { return n + 1; });
    ASSERT_TRUE(test::waitUntil(
        [&] {
            for (const ChatMessage &m :
                 session->read(messageListProvider(kResilientRoom)).messages) {
                if (m.message == u"mine"_s)
                    return m.isMe;
            }
            return false;
        },
        std::chrono::seconds(15)))
        <<
        [&] {
            QStringList shown;
            for (const ChatMessage &m : session->read(messageListProvider(kResilientRoom)).messages)
                shown.append(m.id + u'/' + m.message + (m.isMe ? u"/me"_s : u"/other"_s));
            return shown.join(u", "_s).toStdString();
        }();
}

INSTANTIATE_TEST_SUITE_P(
    SavedUserKeys, ChatRestartEndToEnd,
    ::testing::Values(RestartCase{"the_same_key", u"restart-key-0123456789abcdefghij"_s,
                                  u"restart-key-0123456789abcdefghij"_s},
                      RestartCase{"a_key_of_another_length",
                                  u"a deployment key of forty characters ok"_s,
                                  u"a deployment key of forty characters ok"_s},
                      RestartCase{"another_key_than_the_first_run",
                                  u"first-key-0123456789abcdefghijkl"_s,
                                  u"later-key-0123456789abcdefghijkl"_s}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace tavrin
