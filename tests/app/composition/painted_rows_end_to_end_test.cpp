/*
 * Opens conversations in the running program and works their message rows with the pointer: link
 * tooltips, reactions, link cards and the countdown of a disappearing message. The base fixture
 * fills a chat model, lets a derived suite add to it through beforeStart, then starts the program
 * and signs in. The rows are painted and not built from widgets, so tests ask for a point on a
 * bubble or for the texts painted in the viewport. The second suite puts the session on a clock
 * that moves when the test advances it, so its waits have to pump that clock along with Qt's
 * events.
 */
#include "bubble_points.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_http_server.h"
#include "fake_service/fake_service.h"
#include "fake_service/media_routes.h"
#include "fake_service/room_routes.h"
#include "fake_service/wait_until.h"
#include "features/chat/presentation/chat_page/chat_detail_page.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/chat_page/message_list_view.h"
#include "features/chat/presentation/message_expiry_notifier.h"
#include "features/chat/presentation/message_view/message_reactions.h"
#include "features/chat/presentation/room_providers.h"
#include "features/conversations/presentation/conversation_opener.h"
#include "fresh_machine.h"
#include "shared/emoji/common_emoji_picker.h"
#include "shared/theme/theme_controller.h"
#include "support/painted_texts.h"
#include "support/run_task.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kRowsReaderEmail = u"nandar@example.test"_s;
const QString kRowsReaderId = u"84"_s;

// The painted conversation rows as the program assembles them: the opener's
// page over the session's room, reached with the mouse.
class PaintedRowsEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        test::installAuthRoutes(
            m_service, {test::FakeAccount{QJsonObject{{u"id"_s, kRowsReaderId},
                                                      {u"name"_s, u"Nandar"_s},
                                                      {u"email"_s, kRowsReaderEmail}},
                                          u"token-nandar"_s,
                                          QJsonArray{QJsonObject{{u"id"_s, u"402"_s},
                                                                 {u"name"_s, u"Nandar Tea"_s}}}}});
        // The rooms go in before the messages that name them. The second one stays without
        // messages for the test of the empty view.
        putRooms({u"room-81"_s, u"room-82"_s});
        // A link whose text names something else, and a message others reacted to.
        m_chat->putMessage(
            u"room-81"_s,
            QJsonObject{
                {u"sender_id"_s, u"9"_s},
                {u"sender"_s, u"Aung"_s},
                {u"message"_s,
                 uR"([{"insert":"the menu","attributes":{"link":"https://example.org/menu"}},{"insert":"\n"}])"_s},
                {u"message_type"_s, u"text"_s},
                {u"type"_s, u"receive"_s},
                {u"is_seen"_s, true}});
        // One reaction each from Aung and the reader, with different emojis and Aung's first. The
        // equal counts let the reactors panel show how it orders a tie.
        m_chat->putMessage(
            u"room-81"_s,
            QJsonObject{{u"sender_id"_s, u"9"_s},
                        {u"sender"_s, u"Aung"_s},
                        {u"message"_s, u"green or black?"_s},
                        {u"message_type"_s, u"text"_s},
                        {u"type"_s, u"receive"_s},
                        {u"is_seen"_s, true},
                        {u"reacts"_s, QJsonArray{QJsonObject{{u"id"_s, 1},
                                                             {u"type"_s, u"👍"_s},
                                                             {u"user_id"_s, u"9"_s},
                                                             {u"user_name"_s, u"Aung"_s}},
                                                 QJsonObject{{u"id"_s, 2},
                                                             {u"type"_s, u"❤"_s},
                                                             {u"user_id"_s, kRowsReaderId},
                                                             {u"user_name"_s, u"Nandar"_s}}}}});
        test::installChatRoutes(m_service, m_chat);
        test::installRoomRoutes(m_service, m_chat);
        // Runs as late as possible before the start, because the session clock and the page host
        // have to be set by then. The routes share m_chat, so rooms and messages added here are
        // served too. As SetUp makes the call and not a constructor, a derived override is
        // reached.
        beforeStart();
        startProgram(m_service);
        m_app->window()->show();
        ASSERT_TRUE(waitForRoute(kSignInRoute));
        signInWithCode(m_service, kRowsReaderEmail);
    }

    // Stops the program while the service, the chat model and the test clock still exist. They
    // belong to this class and are destroyed before the members of the base.
    void TearDown() override { stopProgram(); }

    /// Opens the room as a desktop window does, beside the chat home's lists,
    /// and waits for its first page.
    ChatDetailPage *showRoom(const QString &slug)
    {
        // Without a session there is nothing to open, and the null result fails the caller's
        // assertion.
        ProviderContainer *session = currentSessionContainer();
        if (!session)
            return nullptr;
        session->read(conversationOpenerProvider).showInChatHome(0, slug);
        ChatDetailPage *page = nullptr;
        // Each round pumps first, since on the test clock a page that waits for a timer would
        // otherwise never finish loading. A room without messages does not meet the last
        // condition, so an empty conversation has to be opened with openRoom.
        test::waitUntil([&] {
            pump();
            // The window can hold other chat pages, so a page counts when it is visible and has
            // the wanted slug.
            for (ChatDetailPage *p : m_app->window()->findChildren<ChatDetailPage *>())
                if (p->isVisible() && p->slug() == slug)
                    page = p;
            return page != nullptr && !session->read(messageListProvider(slug)).isLoading &&
                   page->pane()->list()->displayCount() > 0;
        });
        return page;
    }

    /// Posted work, and the session clock's timers that are due now.
    void pump()
    {
        // Work that was posted can start a timer, and a timer can post new work, so several rounds
        // are needed to let such a chain run out. Advancing by zero fires what is due without
        // moving the time, which keeps the tests' millisecond sums exact.
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            if (m_sessionClock)
                m_testClock.advance(std::chrono::milliseconds(0));
        }
    }

    // Pushes the page over the root instead of showing it beside the lists. It neither pumps the
    // test clock nor asks for a message, so it suits the suite on the ordinary clock and works for
    // an empty room.
    ChatDetailPage *openRoom(const QString &slug)
    {
        ProviderContainer *session = currentSessionContainer();
        if (!session)
            return nullptr;
        session->read(conversationOpenerProvider).pushConversationPage(root(), slug, false);
        ChatDetailPage *page = nullptr;
        test::waitUntil([&] {
            for (ChatDetailPage *p : m_app->window()->findChildren<ChatDetailPage *>())
                if (p->isVisible() && p->slug() == slug)
                    page = p;
            return page != nullptr && !session->read(messageListProvider(slug)).isLoading;
        });
        return page;
    }

    /// A viewport point over the message's `part`.
    static std::optional<QPoint> pointOn(MessageListView *list, const QString &body,
                                         BubblePart part)
    {
        return test::pointOnBubble(list, body, part);
    }

    /// Before SetUp: what a suite sets before the program starts.
    virtual void beforeStart() {}

    /// The reader's and Aung's conversations of the company, without messages.
    void putRooms(const QStringList &slugs)
    {
        // The id is the slug without its first five characters, so room-81 gets the id 81. User 9
        // is the sender of the messages put into these rooms.
        for (const QString &slug : slugs)
            m_chat->putConversation(QJsonObject{{u"id"_s, slug.mid(5)},
                                                {u"slug"_s, slug},
                                                {u"name"_s, u"Tasters"_s},
                                                {u"company_id"_s, u"402"_s},
                                                {u"ai_action"_s, u"none"_s},
                                                {u"is_external_enabled"_s, false}},
                                    {kRowsReaderId, u"9"_s});
    }

    test::FakeService m_service;
    // Shared with the installed routes, so what a test or beforeStart puts here is what the
    // service answers with.
    std::shared_ptr<test::FakeChatModel> m_chat = std::make_shared<test::FakeChatModel>();
    /// The session's clock for the suites that set it as m_sessionClock.
    FakeClock m_testClock;
};

TEST_F(PaintedRowsEndToEnd, HoveringALinkShowsItsTargetAndTheMenuShowsWhoReacted)
{
    ChatDetailPage *page = openRoom(u"room-81"_s);
    ASSERT_NE(page, nullptr);
    MessageListView *list = page->pane()->list();
    // Loading has ended by now, but the list may not have laid out both rows yet, and a point can
    // be found only on a row that is there.
    ASSERT_TRUE(test::waitUntil([&] { return list->displayCount() >= 2; }));

    const std::optional<QPoint> onLink = pointOn(list, u"the menu"_s, BubblePart::BodyLink);
    ASSERT_TRUE(onLink);
    QTest::mouseMove(list->viewport(), *onLink);
    // The tooltip event is sent by hand, so the test does not have to sit out Qt's hover delay. It
    // carries the same point in viewport and in screen coordinates.
    QHelpEvent help(QEvent::ToolTip, *onLink, list->viewport()->mapToGlobal(*onLink));
    QCoreApplication::sendEvent(list->viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), u"https://example.org/menu"_s);

    const std::optional<QPoint> onBody = pointOn(list, u"green or black"_s, BubblePart::Bubble);
    ASSERT_TRUE(onBody);
    // Sent straight to the viewport as a mouse-made request for the menu, at a point on the bubble
    // of the message with reactions.
    QContextMenuEvent press(QContextMenuEvent::Mouse, *onBody,
                            list->viewport()->mapToGlobal(*onBody));
    QCoreApplication::sendEvent(list->viewport(), &press);
    QWidget *row = waitForShown(u"actionReactors"_s);
    ASSERT_NE(row, nullptr) << "\"Show who reacted\" in the message's menu";
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    auto *panel = waitForShown<ReactorsPanel>(u"reactorsPanel"_s);
    ASSERT_NE(panel, nullptr);
    // The title counts reactions over all emojis, here one and one.
    EXPECT_EQ(panel->title(), u"Reactions 2"_s);
    // Equal counts keep the order of the list, the reader first.
    EXPECT_EQ(panel->chipLabels(), (QStringList{u"All"_s, u"❤"_s, u"👍"_s}));
    // With an empty list value(0) gives a default entry, so the check fails instead of reading out
    // of range.
    EXPECT_EQ(panel->visibleReactors().value(0).name, u"Nandar"_s) << "the reader first";
}

// The pointer rests on a received bubble, its hover row's emoji button opens
// the picker, and the emoji picked there reaches the service as the reaction.
TEST_F(PaintedRowsEndToEnd, TheHoverRowsEmojiButtonSendsThePickedReaction)
{
    ChatDetailPage *page = openRoom(u"room-81"_s);
    ASSERT_NE(page, nullptr);
    MessageListView *list = page->pane()->list();
    ASSERT_TRUE(test::waitUntil([&] { return list->displayCount() >= 2; }));
    const std::optional<QPoint> onBody = pointOn(list, u"green or black"_s, BubblePart::Bubble);
    ASSERT_TRUE(onBody);
    QApplication::setActiveWindow(m_app->window());
    // The hover row belongs to the bubble under the pointer, so it is asked for after this move
    // and not before.
    moveThroughWindow(list->viewport(), *onBody);
    ASSERT_NE(page->hoverActions(), nullptr);
    QWidget *emoji = page->hoverActions()->findChild<QWidget *>(u"emojiButton"_s);
    ASSERT_NE(emoji, nullptr);
    // The pointer leaves the bubble for the button before it clicks, as a hand would. The row has
    // to survive that move for the click to land.
    moveThroughWindow(emoji, emoji->rect().center());
    clickThroughWindow(emoji, emoji->rect().center());
    CommonEmojiPicker *picker = nullptr;
    // A visible picker may still be loading its emojis, and the list read below would then be
    // empty.
    ASSERT_TRUE(test::waitUntil([&] {
        picker = m_app->window()->findChild<CommonEmojiPicker *>();
        return picker && picker->isVisible() && picker->isLoaded();
    }));
    picker->selectCategory(1);
    // Read before the click, while the picker is sure to be there. Cell 0 of the grid has to show
    // the first entry of this list, or the comparison at the end fails.
    const QString chosen = picker->shownEmojis().value(0);
    ASSERT_FALSE(chosen.isEmpty());
    QTest::mouseClick(picker->grid(), Qt::LeftButton, {}, picker->cellRect(0).center());
    ASSERT_TRUE(test::waitUntil(
        [&] { return !m_service.requests("POST", u"/message/{id}/react"_s).isEmpty(); }));
    const QList<test::FakeRequest> reacts = m_service.requests("POST", u"/message/{id}/react"_s);
    // One pick has to make exactly one request.
    ASSERT_EQ(reacts.size(), 1);
    EXPECT_EQ(reacts.first().json().value(u"type"_s).toString(), chosen);
}

TEST_F(PaintedRowsEndToEnd, AnEmptyConversationShowsItsView)
{
    // The helper returns once loading has ended, even though no row will ever appear in this room.
    ChatDetailPage *page = openRoom(u"room-82"_s);
    ASSERT_NE(page, nullptr);
    QWidget *view = waitForShown(u"emptyMessagesView"_s);
    ASSERT_NE(view, nullptr);
    const auto *title = view->findChild<QLabel *>(u"emptyTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), u"No messages yet"_s);
    // The list has to be hidden, not merely empty, so that the view stands in its place.
    EXPECT_FALSE(page->pane()->list()->isVisible());
}

// What the rows show besides their text as the program assembles them, on a
// session clock the test moves: a received link's card, read by the session's
// page reader from a page host of this test (which the program's own reader
// would refuse), and the countdown of a disappearing message.
class PaintedRowsOnTheTestClock : public PaintedRowsEndToEnd {
protected:
    void beforeStart() override
    {
        // Listening comes first: the port is needed for the host entry below and for the address
        // inside the message.
        ASSERT_TRUE(m_pages.listen());
        m_pageSet->put(u"menu"_s,
                       "<html><head><meta property=\"og:title\" content=\"Autumn tea menu\">"
                       "<meta property=\"og:site_name\" content=\"Tasters\"></head></html>");
        test::installPreviewPageRoutes(m_pages, m_pageSet);
        // Host name and port have to agree with pageUrl(), or the link in the message would not
        // point to the host named here.
        m_linkPageHost = LoopbackPageHost{u"pages.example"_s, m_pages.port()};
        // Has to be set before the program starts, so that the session is built on the test's
        // clock.
        m_sessionClock = &m_testClock;
        putRooms({u"room-83"_s, u"room-84"_s});
        m_chat->putMessage(u"room-83"_s,
                           QJsonObject{{u"sender_id"_s, u"9"_s},
                                       {u"sender"_s, u"Aung"_s},
                                       {u"message"_s, u"this season's list: "_s + pageUrl()},
                                       {u"message_type"_s, u"text"_s},
                                       {u"type"_s, u"receive"_s},
                                       {u"is_seen"_s, true}});
        // The model hands back the stored message, and its id is kept to start the countdown and
        // to find the message again. The 90 seconds are the window that the countdown test does
        // its sums with.
        m_expiringId = m_chat
                           ->putMessage(u"room-84"_s, QJsonObject{{u"sender_id"_s, u"9"_s},
                                                                  {u"sender"_s, u"Aung"_s},
                                                                  {u"message"_s, u"gone soon"_s},
                                                                  {u"message_type"_s, u"text"_s},
                                                                  {u"type"_s, u"receive"_s},
                                                                  {u"is_seen"_s, true},
                                                                  {u"auto_delete_seconds"_s, 90}})
                           .value(u"id"_s)
                           .toString();
    }

    QString pageUrl() const { return u"http://pages.example:%1/page/menu"_s.arg(m_pages.port()); }

    // Collects the texts drawn in the viewport at this moment, so a change shows up after the
    // program has handled it, which is why callers pump first.
    static QStringList painted(ChatDetailPage *page)
    {
        return test::paintedTexts(page->pane()->list()->viewport());
    }

    test::FakeHttpServer m_pages;
    std::shared_ptr<test::FakePreviewPages> m_pageSet = std::make_shared<test::FakePreviewPages>();
    QString m_expiringId;
};

TEST_F(PaintedRowsOnTheTestClock, AReceivedLinksCardShowsThePagesTitle300msAfterItsRowIsShown)
{
    // This way of opening the room pumps with zero steps, so the clock has not moved when the row
    // is first shown and the 300 ms count from there.
    ChatDetailPage *page = showRoom(u"room-83"_s);
    ASSERT_NE(page, nullptr);
    // One millisecond short of the delay: 299 ms must not cause a request, and the single
    // millisecond added below makes it 300.
    m_testClock.advance(std::chrono::milliseconds(299));
    pump();
    EXPECT_TRUE(m_pages.requests().isEmpty()) << "read before its row was shown 300 ms";
    m_testClock.advance(std::chrono::milliseconds(1));
    // The clock is at its mark, but the page still travels over a real connection, so the wait
    // spends real time and keeps pumping.
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return painted(page).contains(u"Autumn tea menu"_s);
    })) << painted(page).join(u" | "_s).toStdString();
    EXPECT_TRUE(painted(page).contains(u"Tasters"_s));
    // The many rounds of painting during the wait must not fetch the page again.
    EXPECT_EQ(m_pages.requests("GET", u"/page/menu"_s).size(), 1);
}

TEST_F(PaintedRowsOnTheTestClock, ADisappearingMessageCountsDownAndGoesWhenItsClockRunsOut)
{
    ChatDetailPage *page = showRoom(u"room-84"_s);
    ASSERT_NE(page, nullptr);
    ProviderContainer *session = currentSessionContainer();
    // 90 seconds show as 1m, with the rest of the minute left out. No time is counted down before
    // the start below.
    EXPECT_TRUE(painted(page).contains(u"1m"_s)) << "the whole window before its clock runs";

    // Its clock starts on the service as a recipient's opening starts it.
    MessageExpiryNotifier &expiry =
        session->read(messageExpiryNotifierProvider(u"room-84"_s).notifier());
    // Runs the start to its end before the clock moves, so the 90 seconds count from the present
    // test time.
    ASSERT_TRUE(test::runTask(expiry.start(m_expiringId, 90)));
    EXPECT_EQ(m_service.requests("POST", u"/message/{id}/auto-delete/start"_s).size(), 1);
    // 90 - 31 = 59, which falls below a minute and is therefore painted in seconds.
    m_testClock.advance(std::chrono::seconds(31));
    pump();
    EXPECT_TRUE(painted(page).contains(u"59s"_s)) << painted(page).join(u" | "_s).toStdString();
    m_testClock.advance(std::chrono::seconds(1));
    pump();
    EXPECT_TRUE(painted(page).contains(u"58s"_s)) << "the row ticks with the session's clock";

    // Run out: deleted on the service for good, and its row says so.
    m_testClock.advance(std::chrono::seconds(58));
    // 31 + 1 + 58 seconds make up the whole window of 90. The message has to stay in the list with
    // its deleted mark: if it were missing, the loop would find nothing and the wait would fail.
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        for (const ChatMessage &m : session->read(messageListProvider(u"room-84"_s)).messages)
            if (m.id == m_expiringId)
                return m.isDeleted;
        return false;
    }));
    // The room lets it go before the service has answered.
    EXPECT_TRUE(test::waitUntil([&] {
        pump();
        return m_service.requests("DELETE", u"/message/{id}/auto-delete"_s).size() == 1;
    }));
    pump();
    const QStringList after = painted(page);
    // The text names the length of the window, not the time left, and 90 seconds again come out as
    // one minute.
    EXPECT_TRUE(after.contains(u"Message deleted after 1 minute"_s))
        << after.join(u" | "_s).toStdString();
    EXPECT_FALSE(after.contains(u"58s"_s)) << "no countdown on a deleted message";
}

} // namespace
} // namespace tavrin
