#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/room_routes.h"
#include "fake_service/wait_until.h"
#include "features/chat/presentation/chat_page/chat_detail_page.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/chat_page/message_list_view.h"
#include "features/chat/presentation/message_view/message_reactions.h"
#include "features/chat/presentation/room_providers.h"
#include "features/conversations/presentation/conversation_opener.h"
#include "fresh_machine.h"
#include "shared/theme/theme_controller.h"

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
        for (const QString &slug : {u"room-81"_s, u"room-82"_s})
            m_chat->putConversation(QJsonObject{{u"id"_s, slug.mid(5)},
                                                {u"slug"_s, slug},
                                                {u"name"_s, u"Tasters"_s},
                                                {u"company_id"_s, u"402"_s},
                                                {u"ai_action"_s, u"none"_s},
                                                {u"is_external_enabled"_s, false}},
                                    {kRowsReaderId, u"9"_s});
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
        startProgram(m_service);
        m_app->window()->show();
        ASSERT_TRUE(waitForRoute(kSignInRoute));
        signInWithCode(m_service, kRowsReaderEmail);
    }

    void TearDown() override { m_app.reset(); }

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
        const QRect area = list->viewport()->rect();
        for (int y = area.top(); y <= area.bottom(); y += 2)
            for (int x = area.left(); x <= area.right(); x += 2) {
                const auto hit = list->hitAt(QPoint(x, y));
                if (!hit || hit->second.part != part)
                    continue;
                const auto *item = std::get_if<ChatMessageItem>(list->itemAtIndex(hit->first));
                if (item && item->message.message.contains(body))
                    return QPoint(x, y);
            }
        return std::nullopt;
    }

    test::FakeService m_service;
    std::shared_ptr<test::FakeChatModel> m_chat = std::make_shared<test::FakeChatModel>();
};

TEST_F(PaintedRowsEndToEnd, HoveringALinkShowsItsTargetAndTheMenuShowsWhoReacted)
{
    ChatDetailPage *page = openRoom(u"room-81"_s);
    ASSERT_NE(page, nullptr);
    MessageListView *list = page->pane()->list();
    ASSERT_TRUE(test::waitUntil([&] { return list->displayCount() >= 2; }));

    const std::optional<QPoint> onLink = pointOn(list, u"the menu"_s, BubblePart::BodyLink);
    ASSERT_TRUE(onLink);
    QTest::mouseMove(list->viewport(), *onLink);
    QHelpEvent help(QEvent::ToolTip, *onLink, list->viewport()->mapToGlobal(*onLink));
    QCoreApplication::sendEvent(list->viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), u"https://example.org/menu"_s);

    const std::optional<QPoint> onBody = pointOn(list, u"green or black"_s, BubblePart::Bubble);
    ASSERT_TRUE(onBody);
    QContextMenuEvent press(QContextMenuEvent::Mouse, *onBody,
                            list->viewport()->mapToGlobal(*onBody));
    QCoreApplication::sendEvent(list->viewport(), &press);
    QWidget *row = waitForShown(u"actionReactors"_s);
    ASSERT_NE(row, nullptr) << "\"Show who reacted\" in the message's menu";
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    auto *panel = waitForShown<ReactorsPanel>(u"reactorsPanel"_s);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->title(), u"Reactions 2"_s);
    // Equal counts keep the order of the list, the reader first.
    EXPECT_EQ(panel->chipLabels(), (QStringList{u"All"_s, u"❤"_s, u"👍"_s}));
    EXPECT_EQ(panel->visibleReactors().value(0).name, u"Nandar"_s) << "the reader first";
}

TEST_F(PaintedRowsEndToEnd, AnEmptyConversationShowsItsView)
{
    ChatDetailPage *page = openRoom(u"room-82"_s);
    ASSERT_NE(page, nullptr);
    QWidget *view = waitForShown(u"emptyMessagesView"_s);
    ASSERT_NE(view, nullptr);
    const auto *title = view->findChild<QLabel *>(u"emptyTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), u"No messages yet"_s);
    EXPECT_FALSE(page->pane()->list()->isVisible());
}

} // namespace
} // namespace tavrin
