#include "app/app_composition.h"
#include "app/root/root_screen.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/profile_routes.h"
#include "fake_service/room_routes.h"
#include "fake_service/wait_until.h"
#include "features/chat/presentation/room_providers.h"
#include "features/conversations/presentation/conversation_opener.h"
#include "fresh_machine.h"
#include "shared/theme/theme_controller.h"

#include <QJsonArray>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// One account of one service, its company and its rooms.
struct SessionEndAccount {
    QString id;
    QString email;
    QString token;
    QString company;
    QStringList rooms;
};

const SessionEndAccount kLeaving{
    u"61"_s, u"mya@example.test"_s, u"token-mya"_s, u"701"_s, {u"room-61a"_s, u"room-61b"_s}};
const SessionEndAccount kArriving{
    u"62"_s, u"zaw@example.test"_s, u"token-zaw"_s, u"702"_s, {u"room-62"_s}};

// A session's objects end with it: after a sign-out nothing it started (a
// call waiting out a retry's back-off, its rooms, its socket) reaches the
// service it was signed in to, and the next session, on another service,
// works as usual.
class SessionEndEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        m_httpClock = &m_clock;
        ASSERT_TRUE(m_left.start());
        ASSERT_TRUE(m_next.start());
        seed(m_left, m_leftChat, m_leftProfiles, kLeaving);
        seed(m_next, m_nextChat, m_nextProfiles, kArriving);
    }

    void TearDown() override { stopProgram(); }

    static void seed(test::FakeService &service, const std::shared_ptr<test::FakeChatModel> &chat,
                     const std::shared_ptr<test::FakeProfileStore> &profiles,
                     const SessionEndAccount &account)
    {
        const QJsonObject user{
            {u"id"_s, account.id}, {u"name"_s, account.id}, {u"email"_s, account.email}};
        test::installAuthRoutes(
            service,
            {test::FakeAccount{user, account.token,
                               QJsonArray{QJsonObject{{u"id"_s, account.company},
                                                      {u"name"_s, u"Company "_s + account.id}}}}});
        for (const QString &slug : account.rooms) {
            chat->putConversation(QJsonObject{{u"id"_s, slug.mid(5)},
                                              {u"slug"_s, slug},
                                              {u"name"_s, slug},
                                              {u"company_id"_s, account.company}},
                                  {account.id, u"9"_s});
            chat->putMessage(slug, QJsonObject{{u"sender_id"_s, u"9"_s},
                                               {u"message"_s, u"hello "_s + slug},
                                               {u"message_type"_s, u"text"_s}});
        }
        test::installChatRoutes(service, chat);
        test::installRoomRoutes(service, chat);
        profiles->users.insert(account.id, user);
        test::installProfileRoutes(service, profiles);
    }

    /// Opens each room beside the chat home's lists and waits for its messages.
    void openRooms(const QStringList &slugs)
    {
        for (const QString &slug : slugs) {
            ProviderContainer *session = currentSessionContainer();
            ASSERT_NE(session, nullptr);
            session->read(conversationOpenerProvider).showInChatHome(0, slug);
            ASSERT_TRUE(test::waitUntil([&] {
                return !session->read(messageListProvider(slug)).messages.isEmpty();
            })) << slug.toStdString();
        }
    }

    /// Whether `request` is one the leaving session made: about one of its
    /// rooms or with its token.
    static bool isLeavingSessions(const test::FakeRequest &request)
    {
        for (const QString &slug : kLeaving.rooms) {
            if (request.path.contains(slug) || request.query.toString().contains(slug))
                return true;
        }
        return request.bearerToken() == std::optional<QString>(kLeaving.token);
    }

    FakeClock m_clock;
    test::FakeService m_left;
    test::FakeService m_next;
    std::shared_ptr<test::FakeChatModel> m_leftChat = std::make_shared<test::FakeChatModel>();
    std::shared_ptr<test::FakeChatModel> m_nextChat = std::make_shared<test::FakeChatModel>();
    std::shared_ptr<test::FakeProfileStore> m_leftProfiles =
        std::make_shared<test::FakeProfileStore>();
    std::shared_ptr<test::FakeProfileStore> m_nextProfiles =
        std::make_shared<test::FakeProfileStore>();
};

TEST_F(SessionEndEndToEnd, NothingOfASignedOutSessionReachesItsServiceAfterwards)
{
    // The rooms' member lists are busy: their loads wait out retry back-offs
    // on the clients' clock while the session signs out.
    m_left.script("GET", u"/conversation/{conversation}/mentionable-users"_s,
                  test::FakeResponse::message(503, u"Busy"_s), test::FakeHttpServer::kAlways);
    startProgram(m_left);
    m_app->window()->show();
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_left, kLeaving.email);
    openRooms(kLeaving.rooms);
    ASSERT_TRUE(test::waitUntil([&] {
        for (const QString &slug : kLeaving.rooms) {
            if (m_left.requests("GET", u"/conversation/"_s + slug + u"/mentionable-users"_s)
                    .isEmpty())
                return false;
        }
        const std::optional<std::chrono::microseconds> next = m_clock.nextDueIn();
        return next && *next <= 1s;
    }));

    click(u"companyPill"_s);
    click(u"signOutRow"_s);
    click(u"confirmButton"_s);
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    const qsizetype signedOut = m_left.api().requests().size();
    // Longer than every back-off the retries could still wait (1 + 2 + 4 s).
    m_clock.advance(10s);
    ASSERT_TRUE(test::waitUntil([&] { return m_left.pusher().connectionCount() == 0; }));

    // The next session, on another service: the program as it starts again.
    startProgram(m_next);
    m_app->window()->show();
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_next, kArriving.email);
    openRooms(kArriving.rooms);

    QStringList late;
    const QList<test::FakeRequest> seen = m_left.api().requests();
    for (qsizetype i = signedOut; i < seen.size(); ++i) {
        if (isLeavingSessions(seen.at(i)))
            late.append(QString::fromLatin1(seen.at(i).method) + u' ' + seen.at(i).path);
    }
    EXPECT_TRUE(late.isEmpty()) << late.join(u", "_s).toStdString();
    EXPECT_EQ(m_left.pusher().connectionCount(), 0);
}

} // namespace
} // namespace tavrin
