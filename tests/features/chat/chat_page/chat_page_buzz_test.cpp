/*
 * Runs a message's Buzz action through the real page: a message is seeded, a menu or sheet entry
 * opens the recipient panel, the peer is picked, and the request recorded by the fake service is
 * checked along with the toast. The three tests differ in how they reach the panel: hover menu,
 * context menu, or sheet in a narrow window. From there they share buzzThePeer(). The service is
 * seeded before openPage(), which waits for a non-empty room, and message ids are read from the
 * room state after that wait.
 */
#include "chat_page_fixture.h"
#include "features/chat/presentation/composer/buzz_recipient_panel.h"
#include "shared/controls/common_button.h"
#include "shared/member_picker/company_member_type_ahead.h"
#include "shared/member_picker/member_picker_menu.h"

#include <QJsonArray>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// The Buzz action of the user's own messages opens the recipient picker; the
// pick goes to the service and the outcome is said in a toast.
class ChatPageBuzz : public ChatPageFixture {
protected:
    void SetUp() override
    {
        ChatPageFixture::SetUp();
        // The viewer is listed beside the peer on purpose: buzzThePeer() expects a roster of the
        // peer alone, which proves something only if the viewer was on offer.
        m_chat->mentionCandidates[kChatPageRoom] = {
            QJsonObject{{u"id"_s, kSocketTestUser}, {u"name"_s, u"Mya"_s}},
            QJsonObject{{u"id"_s, kChatPagePeer}, {u"name"_s, u"Aung"_s}}};
    }

    // Sends a move with no button held to the list's viewport, at the centre of the message's row,
    // so that the row's hover controls can be clicked next.
    void hoverOn(const QString &messageId)
    {
        const std::optional<int> index = indexOf(messageId);
        ASSERT_TRUE(index);
        QWidget *viewport = m_page->pane()->list()->viewport();
        const QPoint at = m_page->pane()->list()->rowRect(*index).center();
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        pump();
    }

    // Searches the window afresh on each call, so the result follows the panel's life. A panel
    // whose deletion is still queued is found too.
    BuzzRecipientPanel *panel() const { return m_window->findChild<BuzzRecipientPanel *>(); }

    /// Chooses the peer in the open panel and presses Buzz.
    void buzzThePeer()
    {
        BuzzRecipientPanel *open = panel();
        ASSERT_NE(open, nullptr);
        // The roster arrives asynchronously, so the ids are read and the peer is toggled after it
        // has a value.
        ASSERT_TRUE(waitUntil([&] {
            pump();
            return open->picker()->roster().hasValue();
        }));
        QStringList ids;
        for (const CompanyMember &member : open->picker()->rosterData())
            ids.append(member.id);
        EXPECT_EQ(ids, QStringList{kChatPagePeer}) << "never the user themself";
        open->picker()->toggleMember(kChatPagePeer);
        pump();
        click(open->buzzButton());
    }

    QList<FakeRequest> buzzes() const
    {
        // Matches by route pattern, so buzzes for different messages are all returned; the caller
        // checks the path to learn which message was meant.
        return m_service.requests("POST", u"/message/{id}/buzz"_s);
    }

    /// Picks the peer, then expects "Buzz sent" after one request for `messageId` to the peer.
    void buzzThePeerAndExpectItSent(const QString &messageId)
    {
        buzzThePeer();
        ASSERT_TRUE(waitUntil([&] {
            pump();
            return AppToast::liveMessage() == std::optional<QString>(u"Buzz sent"_s);
        }));
        // Asserted, not expected: first() below must not run on an empty list.
        ASSERT_EQ(buzzes().size(), 1);
        EXPECT_TRUE(buzzes().first().path.contains(messageId));
        EXPECT_EQ(buzzes().first().json().value(u"user_ids"_s).toArray(),
                  QJsonArray{kChatPagePeer});
    }
};

TEST_F(ChatPageBuzz, TheHoverMenusBuzzFloatsThePickerAndThePickReachesTheService)
{
    seedService(kChatPageRoom, 1, /*own=*/true);
    openPage();
    const ChatMessage mine = room().state().messages.last();
    hoverOn(mine.id);
    click(shown(u"moreButton"_s));
    click(shown(u"menuEntry0"_s)); // Buzz, first of the menu
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->width(), BuzzRecipientPanel::kAnchoredWidth) << "floating, not a sheet";

    buzzThePeerAndExpectItSent(mine.id);
    // processEvents() inside pump() does not deliver deferred deletions, so they are sent by hand;
    // until then findChild() could still return a closed panel.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel(), nullptr);
}

TEST_F(ChatPageBuzz, TheMenusBuzzIsForOwnMessagesAndAFailureSaysTheServicesText)
{
    // The peer's message is seeded before the user's own, which is why first() is theirs and
    // last() is mine below.
    seedService(kChatPageRoom, 1, /*own=*/false);
    seedService(kChatPageRoom, 1, /*own=*/true);
    openPage();
    const ChatMessage theirs = room().state().messages.first();
    const ChatMessage mine = room().state().messages.last();
    openMenuOn(theirs.id);
    EXPECT_EQ(shown(u"actionBuzz"_s), nullptr);

    m_service.script("POST", u"/message/{id}/buzz"_s,
                     FakeResponse::message(422, u"Buzzing is paused"_s));
    openMenuOn(mine.id);
    click(shown(u"actionBuzz"_s));
    buzzThePeer();
    ASSERT_TRUE(waitUntil([&] {
        pump();
        // Waits for any toast instead of the expected one, so a wrong text fails the comparison
        // below and is printed, not lost in a timeout.
        return !buzzes().isEmpty() && AppToast::liveMessage().has_value();
    }));
    EXPECT_EQ(AppToast::liveMessage(), std::optional<QString>(u"Buzzing is paused"_s));
    // The sheet closed with its outcome.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel(), nullptr);
}

TEST_F(ChatPageBuzz, TheActionSheetsBuzzRaisesThePickerAsASheet)
{
    m_window->resize(600, 800); // a narrow window: the long-press sheet
    seedService(kChatPageRoom, 1, /*own=*/true);
    openPage();
    const ChatMessage mine = room().state().messages.last();
    openMenuOn(mine.id);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return shown(u"sheetBuzz"_s) != nullptr;
    }));
    click(shown(u"sheetBuzz"_s));
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return panel() != nullptr;
    }));
    // The same panel class serves both forms, so its width is what tells them apart.
    EXPECT_NE(panel()->width(), BuzzRecipientPanel::kAnchoredWidth) << "a sheet, not floating";

    buzzThePeerAndExpectItSent(mine.id);
}

} // namespace
} // namespace tavrin::test
