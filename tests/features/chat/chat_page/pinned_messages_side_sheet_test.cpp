/*
 * Takes the sheet of pinned messages through one long course: open it from the banner, cancel an
 * unpin, confirm one, then jump to the message that is left. Each step starts from the state the
 * step before left behind, so their order matters. Both the widgets and what the fake service
 * received are checked.
 */
#include "chat_page_fixture.h"
#include "features/chat/presentation/chat_page/pinned_messages_side_sheet.h"
#include "support/next_timer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

class PinnedSheet : public ChatPageFixture {
protected:
    // Looked up on each call instead of kept, because the sheet goes away during the test; null
    // means that it is not shown.
    PinnedMessagesSideSheet *sheet() const
    {
        return shown<PinnedMessagesSideSheet>(u"pinnedMessagesSheet"_s);
    }

    QWidget *unpinButtonOf(const QString &messageId) const
    {
        // The buttons share one object name, so the message id in the accessible description tells
        // them apart.
        for (QWidget *button : m_window->findChildren<QWidget *>(u"pinnedUnpin"_s))
            if (button->isVisible() && button->accessibleDescription() == messageId)
                return button;
        return nullptr;
    }
};

TEST_F(PinnedSheet, UnpinAsksFirstRemovesTheItemAndAJumpClosesOnTheMessage)
{
    seedService(kChatPageRoom, 40);
    const QList<QJsonObject> stored = m_chat->messages(kChatPageRoom);
    const QString older = stored.at(5).value(u"id"_s).toString();
    const QString newer = stored.at(30).value(u"id"_s).toString();
    m_chat->pins[kChatPageRoom] = {{newer, u"2024-03-02T10:00:00Z"_s},
                                   {older, u"2024-03-01T10:00:00Z"_s}};
    openPage();
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return shown(u"pinnedBanner"_s) != nullptr;
    }));
    click(shown(u"pinnedBanner"_s));
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return sheet() && sheet()->body() == PinnedMessagesSideSheet::Body::List;
    }));
    EXPECT_EQ(sheet()->itemCount(), 2);

    // Cancelling leaves the pin and sends nothing.
    click(unpinButtonOf(newer));
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return shown(u"cancelButton"_s) != nullptr;
    }));
    click(shown(u"cancelButton"_s));
    // Gives a request that was merely delayed time to go out before the check that none did.
    m_clock.advance(1s);
    pump();
    EXPECT_TRUE(m_service.requests("POST", u"/message/{id}/unpin"_s).isEmpty());
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->itemCount(), 2);

    click(unpinButtonOf(newer));
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return shown(u"confirmButton"_s) != nullptr;
    }));
    click(shown(u"confirmButton"_s));
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return AppToast::liveMessage() == std::optional<QString>(u"Message unpinned"_s);
    }));
    EXPECT_EQ(m_service.requests("POST", u"/message/{id}/unpin"_s).size(), 1);
    EXPECT_EQ(m_chat->pins.value(kChatPageRoom).size(), 1);
    ASSERT_NE(sheet(), nullptr); // the sheet stays open
    EXPECT_EQ(sheet()->itemCount(), 1);

    // With the newer message unpinned, the jump button left in the sheet belongs to the older one,
    // whose highlight is awaited below.
    click(m_window->findChild<QWidget *>(u"pinnedJump"_s));
    m_clock.advance(700ms);
    pump();
    EXPECT_EQ(sheet(), nullptr);
    // Time moves to the scroll's frames and the jump's wait, never as far as a
    // load's time-out.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        advanceToNextTimerWithin(m_clock, ChatMessagePane::kJumpScrollWait);
        return m_page->pane()->highlightedMessageId() == std::optional<QString>(older);
    }));
}

} // namespace
} // namespace tavrin::test
