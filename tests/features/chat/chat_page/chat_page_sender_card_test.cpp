/*
 * Rests the pointer on avatars in the message list and checks whose card the page shows, where it
 * is anchored and when it stays away. The avatars are painted, so the helpers find them by asking
 * the list what lies under a point, which works after the page is open and laid out. The card
 * itself comes from a factory put in through a provider; it notes each request in a list shared
 * with the test, so the length of that list tells how often a card was asked for.
 */
#include "chat_page_fixture.h"
#include "features/chat/domain/sender_profile_port.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/chat_page/chat_page_sender_card.h"
#include "features/chat/presentation/chat_page/message_list_view.h"
#include "support/point_scan.h"

#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// The member feature's card, as the page sees it through its port.
class ChatPageSenderCardTest : public ChatPageFixture {
protected:
    // The factory holds its own share of the request list and not the fixture, so the list lives
    // as long as the factory does. The card is a plain label made without a parent and handed to
    // the caller.
    std::vector<Override> suiteOverrides() override
    {
        std::shared_ptr<QList<SenderProfileRequest>> asked = m_asked;
        return {senderProfileCardFactoryProvider.overrideWithValue(SenderProfileCardFactory(
            [asked](ProviderContainer &, const SenderProfileRequest &request) -> QWidget * {
                asked->append(request);
                auto *card = new QLabel(request.name);
                card->setObjectName(u"testSenderCard"_s);
                return card;
            }))};
    }

    /// A viewport point over a painted avatar, if any row shows one.
    std::optional<QPoint> avatarPoint()
    {
        MessageListView *list = m_page->pane()->list();
        return scanForPoint(list->viewport()->rect(), [list](QPoint at) {
            const auto hit = list->hitAt(at);
            return hit && hit->second.kind == ChatRowHitKind::Avatar;
        });
    }

    /// One viewport point over each painted avatar, by the message whose row shows it.
    QHash<QString, QPoint> avatarPointsByRow()
    {
        // Scans from the top in steps of 3 px and keeps the first hit for each message. That hit
        // lies at the avatar's edge, so the stored point is moved inwards: a hit at (12, 300) is
        // kept as (15, 303). Messages that paint no avatar have no entry.
        MessageListView *list = m_page->pane()->list();
        const QRect area = list->viewport()->rect();
        QHash<QString, QPoint> out;
        for (int y = area.top(); y <= area.bottom(); y += 3)
            for (int x = area.left(); x <= area.right(); x += 3) {
                const auto hit = list->hitAt(QPoint(x, y));
                if (hit && hit->second.kind == ChatRowHitKind::Avatar &&
                    !out.contains(hit->second.messageId))
                    out.insert(hit->second.messageId, QPoint(x, y) + QPoint(3, 3));
            }
        return out;
    }

    // Sends the move straight to the viewport, so the real pointer's place does not matter and the
    // list has handled it before the pump. The pump then lets the page act on it.
    void moveTo(QPoint point)
    {
        QWidget *viewport = m_page->pane()->list()->viewport();
        QMouseEvent move(QEvent::MouseMove, QPointF(point), viewport->mapToGlobal(QPointF(point)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        pump();
    }

    // Three messages in a row from one sender form a single run, which ends with its avatar.
    void seedPeer()
    {
        for (int i = 0; i < 3; ++i)
            m_chat->putMessage(kChatPageRoom, QJsonObject{{u"sender_id"_s, kChatPagePeer},
                                                          {u"sender"_s, u"Aung"_s},
                                                          {u"message"_s, u"note %1"_s.arg(i)},
                                                          {u"message_type"_s, u"text"_s},
                                                          {u"type"_s, u"receive"_s},
                                                          {u"is_seen"_s, true}});
    }

    // Made with the fixture, so it is there by the time suiteOverrides shares it with the factory.
    std::shared_ptr<QList<SenderProfileRequest>> m_asked =
        std::make_shared<QList<SenderProfileRequest>>();
};

TEST_F(ChatPageSenderCardTest, RestingOnAPaintedAvatarShowsThatSendersCardInTheOverlay)
{
    seedPeer();
    openPage();
    const std::optional<QPoint> onAvatar = avatarPoint();
    ASSERT_TRUE(onAvatar) << "the peer's run ends with its avatar";

    moveTo(*onAvatar);
    ChatPageSenderCard *card = m_page->senderCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->shownMemberId(), kChatPagePeer);
    // One rest on the avatar asks for one card; a second request would mean the card had been
    // built twice.
    ASSERT_EQ(m_asked->size(), 1);
    EXPECT_EQ(m_asked->first().conversationSlug, kChatPageRoom);
    EXPECT_EQ(m_asked->first().name, u"Aung"_s);
    ASSERT_NE(card->card(), nullptr);
    EXPECT_TRUE(card->card()->isVisible());

    // Moving on the same avatar keeps the one card where it stands.
    const QRect anchored = card->anchorRect();
    EXPECT_TRUE(anchored.contains(*onAvatar));
    // A move of one pixel is a new event on the same avatar. The count must stay at 1 and the
    // anchor unchanged, or the card would be rebuilt under a pointer that hardly moves.
    moveTo(*onAvatar + QPoint(1, 0));
    EXPECT_EQ(m_asked->size(), 1);
    EXPECT_EQ(card->anchorRect(), anchored);
    EXPECT_FALSE(m_page->pane()->list()->viewport()->isAncestorOf(card->card()))
        << "the card lives in the overlay, not in the list";
}

// Both avatars belong to one member, so the member id cannot tell whether the card moved; the
// anchor has to be compared as well. A page that looked at the id alone would leave the card at
// the older row.
TEST_F(ChatPageSenderCardTest, TheSameSendersAvatarOnAnotherRowMovesTheCardThere)
{
    // Two runs of the peer's messages, the user's own between them: two avatars of one member.
    for (const bool own : {false, true, false})
        m_chat->putMessage(kChatPageRoom,
                           QJsonObject{{u"sender_id"_s, own ? kSocketTestUser : kChatPagePeer},
                                       {u"sender"_s, own ? u"Mya"_s : u"Aung"_s},
                                       {u"message"_s, own ? u"mine"_s : u"theirs"_s},
                                       {u"message_type"_s, u"text"_s},
                                       {u"type"_s, own ? u"send"_s : u"receive"_s},
                                       {u"is_seen"_s, true}});
    openPage();
    const QHash<QString, QPoint> avatars = avatarPointsByRow();
    ASSERT_EQ(avatars.size(), 2) << "each run of the peer ends with its avatar";
    const QList<ChatMessage> messages = room().state().messages;
    ASSERT_EQ(messages.size(), 3);
    const QPoint older = avatars.value(messages.at(0).id);
    const QPoint newer = avatars.value(messages.at(2).id);
    // Were the two points close together, one anchor could hold both and the checks on it would
    // say nothing.
    ASSERT_GT(newer.y() - older.y(), 30);

    ChatPageSenderCard *card = m_page->senderCard();
    moveTo(older);
    ASSERT_EQ(card->shownMemberId(), kChatPagePeer);
    EXPECT_TRUE(card->anchorRect().contains(older));

    moveTo(newer);
    EXPECT_EQ(card->shownMemberId(), kChatPagePeer);
    EXPECT_TRUE(card->anchorRect().contains(newer))
        << "the card stands by the avatar under the pointer";
    EXPECT_FALSE(card->anchorRect().contains(older));
    ASSERT_NE(card->card(), nullptr);
    EXPECT_TRUE(card->card()->isVisible());
}

TEST_F(ChatPageSenderCardTest, NarrowWindowsShowNoCard)
{
    seedPeer();
    openPage();
    // Resized before the scan, because the new width lays the rows out again and points found
    // earlier could miss. The avatar is still found, so the missing card is down to the width.
    m_window->resize(480, 760);
    pump();
    const std::optional<QPoint> onAvatar = avatarPoint();
    ASSERT_TRUE(onAvatar);
    moveTo(*onAvatar);
    // The factory is not called at all, so no card is built and then hidden.
    EXPECT_TRUE(m_asked->isEmpty());
    EXPECT_EQ(m_page->senderCard()->shownMemberId(), QString());
}

} // namespace
} // namespace tavrin::test
