/*
 * Opens a room with a read-only page config and checks that it shows its messages and a notice but
 * offers no way to write, and that looking at it sends no seen receipt. The room is seeded before
 * the page is pushed, and the checks wait until the four rows have loaded, since before that a
 * missing widget would prove nothing.
 */
#include "chat_page_fixture.h"
#include "features/chat/presentation/room_view_state.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

class ChatPageReadOnly : public ChatPageFixture {};

// An archived conversation: read, never written, and never the open chat.
TEST_F(ChatPageReadOnly, ReadsTheRoomWithoutComposerActionsOrReceipts)
{
    // The three peer rows are left unseen, so the check for seen requests has something that could
    // set one off; with the own row they make the 4 awaited below.
    seedService(kChatPageRoom, 3, /*own=*/false, /*unseen=*/true);
    seedService(kChatPageRoom, 1, /*own=*/true);
    ChatDetailPageConfig config{kChatPageRoom, false, std::nullopt, {}};
    config.readOnly = true;
    m_page = static_cast<ChatDetailPage *>(buildChatDetailPage(*m_container, config));
    (void)m_window->push(m_page);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !room().state().isLoading && room().state().messages.size() == 4;
    }));
    pump();
    EXPECT_EQ(m_page->findChild<QWidget *>(u"composerField"_s), nullptr);
    EXPECT_EQ(shown(u"composerSlot"_s), nullptr);
    EXPECT_EQ(shown(u"chatHeader"_s), nullptr);
    ASSERT_NE(shown<QLabel>(u"bannedNotice"_s), nullptr);
    EXPECT_EQ(shown<QLabel>(u"bannedNotice"_s)->text(),
              u"This conversation is no longer active."_s);
    EXPECT_EQ(m_container->read(activeConversationProvider), std::nullopt);

    // Only copying is offered, on anyone's message.
    const ChatMessage mine = room().state().messages.last();
    openMenuOn(mine.id);
    EXPECT_NE(shown(u"actionCopy"_s), nullptr);
    for (const QString &action :
         {u"actionReply"_s, u"actionPin"_s, u"actionEdit"_s, u"actionDelete"_s, u"actionSelect"_s,
          u"actionForward"_s, u"actionReact"_s})
        EXPECT_EQ(shown(action), nullptr) << action.toStdString();

    // Hovering a row shows no actions; the unseen rows are never marked seen.
    MessageListView *list = m_page->pane()->list();
    const QRect row = list->rowRect(0);
    QTest::mouseMove(list->viewport(), row.center());
    pump();
    EXPECT_EQ(m_page->hoverActions(), nullptr);
    // The test clock is moved by hand, so a report put off by up to a second would be out before
    // the requests are read.
    m_clock.advance(1s);
    pump();
    EXPECT_TRUE(m_service.requests("POST", u"/message/seen/{id}"_s).isEmpty());
    EXPECT_EQ(m_page->pane()->pendingSeenTimers(), 0);
}

} // namespace
} // namespace tavrin::test
