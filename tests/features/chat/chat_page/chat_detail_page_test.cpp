/*
 * Runs a whole chat page against a fake message service and follows user actions from the menu, a
 * button or a call on the page, through the shared providers and the requests sent, to the room's
 * state and what the page then shows. Tests seed the conversation before opening the page, and
 * script a refusal before the action that is to meet it. Answers arrive over several turns of the
 * event loop, so results are awaited by pumping, while timers move only with the manual clock and
 * can be checked to the millisecond. Later suites repeat one flow with parameters: deleting during
 * an edit, the buttons of a failed message, and the height of the list.
 */
#include "chat_page_fixture.h"

#include "fake_service/fake_gate.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/pinned_messages_notifier.h"
#include "features/chat/presentation/room_view_state.h"
#include "shared/emoji/common_emoji_picker.h"
#include "shared/overlay/overlay_host.h"
#include "support/case_name.h"

#include <QClipboard>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

class ChatPage : public ChatPageFixture {
protected:
    /// Answers the confirmation dialog with `button` ("confirmButton" or "cancelButton").
    void confirmDialog(const QString &button)
    {
        // The dialog appears some turns after the action that asks for it, so its button is
        // awaited first. A failed assertion here ends only this helper, not the test that called
        // it.
        ASSERT_TRUE(waitUntil([&] {
            pump();
            return shown(button) != nullptr;
        }));
        ASSERT_NE(shown<QLabel>(u"dialogTitle"_s), nullptr);
        // The title is noted before the click, because the dialog closes with it. Tests compare
        // the collected titles to learn how often, and with what question, the user was asked.
        m_dialogTitles.append(shown<QLabel>(u"dialogTitle"_s)->text());
        click(shown(button));
    }

    /// Right-clicks `messageId`'s bubble at `fraction` of its width and height.
    void openMenuAt(const QString &messageId, QPointF fraction)
    {
        const std::optional<int> index = indexOf(messageId);
        ASSERT_TRUE(index);
        MessageListView *list = m_page->pane()->list();
        const QRect row = list->rowRect(*index);
        // The row's centre is asked only to learn the bubble's rectangle, which the hit carries
        // relative to the row.
        const auto hit = list->hitAt(row.center());
        ASSERT_TRUE(hit && !hit->second.bubble.isEmpty());
        // Moved by the row's corner, the rectangle is in viewport coordinates, as the event below
        // needs it.
        const QRect bubble = hit->second.bubble.translated(row.topLeft());
        // A fraction of (0.1, 0.9) on a bubble 200 px wide and 50 px high gives a point 20 px from
        // its left and 45 px from its top.
        const QPoint at = bubble.topLeft() + QPoint(int(bubble.width() * fraction.x()),
                                                    int(bubble.height() * fraction.y()));
        // Kept in global coordinates, so a test can map it into another widget, such as the
        // overlay's host.
        m_lastBubble = QRect(list->viewport()->mapToGlobal(bubble.topLeft()), bubble.size());
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &event);
        pump();
    }

    // The titles of the dialogs answered so far, in the order they were shown.
    QStringList m_dialogTitles;
    // The bubble of the latest `openMenuAt`, on the screen; each call replaces it.
    QRect m_lastBubble;
};

TEST_F(ChatPage, SendsWithTheReplyTargetAndAFailedEditKeepsItsText)
{
    seedService(kChatPageRoom, 3, /*own=*/true);
    ChatDetailPage &page = openPage();
    const ChatMessage replied = room().state().messages.first();
    // Sets the reply target the way the page does it, which brings up the preview above the
    // composer.
    page.replyTo(replied);
    pump();
    ASSERT_NE(shown(u"replyPreview"_s), nullptr);

    EXPECT_TRUE(runTask(page.send(u"hello"_s, MessageType::Text, {})));
    // Right after the send the list may hold a bubble of its own with the same text. Only a
    // message that is no longer optimistic shows that the service has taken it.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        const QList<ChatMessage> &list = room().state().messages;
        return std::any_of(list.cbegin(), list.cend(), [](const ChatMessage &m) {
            return m.message == u"hello"_s && !m.isOptimistic();
        });
    }));
    EXPECT_EQ(m_service.lastRequest("POST", u"/message/send"_s)->json().value(u"reply_to_id"_s),
              replied.id);
    // The target is used up by the send; left in place, it would turn the next message into a
    // reply as well.
    EXPECT_EQ(m_container->read(replyToMessageProvider(kChatPageRoom)), std::nullopt);
    EXPECT_EQ(shown(u"replyPreview"_s), nullptr);

    // A refused edit keeps the edit open (the composer keeps its text).
    const ChatMessage edited = room().state().messages.first();
    page.startEdit(edited);
    pump();
    ASSERT_TRUE(m_container->read(editingMessageProvider));
    // The script answers one edit request. The refused edit below uses it up, which is why the
    // second edit at the end goes through.
    m_service.script("POST", u"/message/{id}/edit"_s, FakeResponse::message(500, u"Busy"_s));
    EXPECT_FALSE(runTask(page.send(u"fixed"_s, MessageType::Text, {})));
    pump();
    ASSERT_TRUE(m_container->read(editingMessageProvider));
    EXPECT_EQ(m_container->read(editingMessageProvider)->id, edited.id);
    EXPECT_NE(shown(u"errorBanner"_s), nullptr);
    EXPECT_EQ(AppToast::liveMessage(), std::optional<QString>(u"Busy"_s));
    // The refused text must not stay in the list: the message reads as it did before.
    EXPECT_EQ(room().state().messages.first().message, edited.message);
    click(shown(u"dismissError"_s)); // the banner goes; the edit stays
    EXPECT_EQ(shown(u"errorBanner"_s), nullptr);
    EXPECT_TRUE(m_container->read(editingMessageProvider));

    // A voice clip while editing is a new message; the edit stays open.
    const int before = int(m_service.requests("POST", u"/message/send"_s).size());
    // An empty text of type audio, sent while the edit is open. The edit count of 1 below is the
    // refused one from before, so the clip was not sent as an edit.
    EXPECT_TRUE(runTask(page.send(QString(), MessageType::Audio, {})));
    pump();
    EXPECT_TRUE(m_container->read(editingMessageProvider));
    EXPECT_EQ(m_service.requests("POST", u"/message/{id}/edit"_s).size(), 1);
    (void)before;

    // Taken this time: the edit closes.
    EXPECT_TRUE(runTask(page.send(u"fixed"_s, MessageType::Text, {})));
    pump();
    EXPECT_FALSE(m_container->read(editingMessageProvider));
    EXPECT_EQ(room().state().messages.first().message, u"fixed"_s);
}

TEST_F(ChatPage, TheMenuPinsReactsAndDeletesWithToasts)
{
    // The peer's messages come first and the user's own last, so `first()` is a message of theirs
    // and `last()` one of mine.
    seedService(kChatPageRoom, 2, /*own=*/false);
    seedService(kChatPageRoom, 1, /*own=*/true);
    ChatDetailPage &page = openPage();
    const ChatMessage mine = room().state().messages.last();
    const ChatMessage theirs = room().state().messages.first();

    openMenuOn(theirs.id);
    EXPECT_EQ(shown(u"actionDelete"_s), nullptr); // not the user's own
    EXPECT_EQ(shown(u"actionEdit"_s), nullptr);
    click(shown(u"actionPin"_s));
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return AppToast::liveMessage() == std::optional<QString>(u"Message pinned"_s);
    }));
    // Looks at the service's own store, where each pin is a pair that begins with the message id,
    // and not only at the toast.
    ASSERT_EQ(m_chat->pins.value(kChatPageRoom).size(), 1);
    EXPECT_EQ(m_chat->pins.value(kChatPageRoom).first().first, theirs.id);

    // React opens the full picker (no quick tick); its pick reacts.
    openMenuOn(theirs.id);
    click(shown(u"actionReact"_s));
    // Looked up again on each turn: the picker is created some time after the click, and it can be
    // used only once its emojis are loaded.
    CommonEmojiPicker *picker = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        pump();
        picker = m_window->findChild<CommonEmojiPicker *>();
        return picker && picker->isLoaded();
    }));
    EXPECT_EQ(shown(u"messageActionMenu"_s), nullptr) << "the menu closed with its choice";
    // Which emoji sits in the first cell does not matter here; the test only asks that choosing
    // one sends a react request.
    picker->selectCategory(1);
    QTest::mouseClick(picker->grid(), Qt::LeftButton, {}, picker->cellRect(0).center());
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !m_service.requests("POST", u"/message/{id}/react"_s).isEmpty();
    }));

    // A refused delete leaves the list as it was, with its toast.
    m_service.script("DELETE", u"/message/{id}"_s, FakeResponse::message(500, u"No"_s));
    openMenuOn(mine.id);
    click(shown(u"actionDelete"_s));
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return shown(u"confirmButton"_s) != nullptr;
    }));
    click(shown(u"confirmButton"_s));
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !m_service.requests("DELETE", u"/message/{id}"_s).isEmpty() &&
               AppToast::liveMessage();
    }));
    // The message must not be marked as deleted, neither ahead of the answer for good nor after
    // the refusal.
    EXPECT_FALSE(room().state().messages.last().isDeleted);
    (void)page;
}

TEST_F(ChatPage, SeenReceiptsGoOnlyWhileTheChatIsVisibleAndTheWindowActive)
{
    // The peer's messages, not yet seen; only such messages give the page a reason to send
    // receipts.
    seedService(kChatPageRoom, 3, /*own=*/false, /*unseen=*/true);
    openPage();
    // 200 ms is short of the 300 ms a row must stay on screen, so timers are running but nothing
    // has been sent.
    m_clock.advance(200ms);
    EXPECT_TRUE(m_service.requests("POST", u"/message/seen/{id}"_s).isEmpty());
    EXPECT_GT(m_page->pane()->pendingSeenTimers(), 0);
    // The window goes to the background: pending receipts are dropped.
    m_container->read(appResumedProvider.notifier()).setState(false);
    pump();
    EXPECT_EQ(m_page->pane()->pendingSeenTimers(), 0);
    // Together with the 200 ms before, this goes well past the delay. A timer that was only hidden
    // from the count would have sent its receipt by now.
    m_clock.advance(500ms);
    pump();
    EXPECT_TRUE(m_service.requests("POST", u"/message/seen/{id}"_s).isEmpty());

    // Back in front: the rows on screen are marked 300 ms later.
    m_container->read(appResumedProvider.notifier()).setState(true);
    pump();
    // 299 ms and then 1 ms more fix the delay at exactly 300 ms. It starts afresh when the window
    // comes back; the time spent before does not count.
    m_clock.advance(299ms);
    pump();
    EXPECT_TRUE(m_service.requests("POST", u"/message/seen/{id}"_s).isEmpty());
    m_clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !m_service.requests("POST", u"/message/seen/{id}"_s).isEmpty();
    }));
}

TEST_F(ChatPage, AJumpFarBackShowsTheSkeletonLateLandsCentredAndFlashes)
{
    // So many messages that the target, the 21st from the start of the service's list, is not in
    // the first load; the assertion below makes sure of it.
    seedService(kChatPageRoom, 520);
    m_window->resize(1100, 480); // the jumped page is taller than the list
    openPage();
    const QString target = m_chat->messages(kChatPageRoom).at(20).value(u"id"_s).toString();
    ASSERT_FALSE(room().knowsMessage(target));
    // The jump is started but not driven to its end. Holding its task lets the clock run while the
    // load is still under way, which is the only time the skeleton can show.
    auto jumping = m_page->pane()->scrollToMessageById(target);
    // Still loading: no skeleton before 350 ms, then it covers the list.
    m_clock.advance(349ms);
    EXPECT_FALSE(m_page->pane()->isSkeletonShown());
    m_clock.advance(1ms);
    EXPECT_TRUE(m_page->pane()->isSkeletonShown());
    // Now the load is driven to its end. The skeleton goes with it, though the scroll has not run
    // yet, so nothing is highlighted so far.
    runTask(std::move(jumping));
    pump();
    EXPECT_FALSE(m_page->pane()->isSkeletonShown());
    EXPECT_EQ(room().state().mode, ChatMode::Jumped);
    ASSERT_TRUE(indexOf(target));
    EXPECT_EQ(m_page->pane()->highlightedMessageId(), std::nullopt);
    // The 600 ms scroll, then the flash and the centring.
    m_clock.advance(620ms);
    QCoreApplication::processEvents(); // the centring step, before the next page lands
    EXPECT_EQ(m_page->pane()->highlightedMessageId(), std::optional<QString>(target));
    MessageListView *list = m_page->pane()->list();
    const QRect row = list->rowRect(*indexOf(target));
    // Its middle sits on the list's middle as far as the content allows.
    const qreal ideal = list->offset() + (list->viewport()->height() / 2.0 - row.center().y());
    EXPECT_NEAR(list->offset(), std::clamp(ideal, 0.0, list->maxOffset()), 2.0);
    // By now the flash is over and the highlight has cleared itself without any action of the
    // user.
    m_clock.advance(1200ms);
    pump();
    EXPECT_EQ(m_page->pane()->highlightedMessageId(), std::nullopt);
    // The scroll-to-latest button leaves the jumped window.
    EXPECT_EQ(m_page->pane()->latestButtonCount(), std::optional<int>(0));
}

TEST_F(ChatPage, OlderPagesKeepComingWhileTheReaderStaysAtTheOldestEnd)
{
    seedService(kChatPageRoom, 45);
    ChatDetailPage &page = openPage();
    MessageListView *list = page.pane()->list();
    // The rows on screen by message, where they are.
    const auto shownRows = [&] {
        QHash<QString, QRect> rows;
        for (const ChatItemPosition &p : list->itemPositions())
            if (const auto *m = std::get_if<ChatMessageItem>(list->itemAtIndex(p.index)))
                rows.insert(m->message.id, list->rowRect(p.index));
        return rows;
    };
    // Up to the oldest row; from there the pointer rests until the page it
    // asked for has landed, above the rows shown, which stay where they were.
    // A page may be asked for and land within one turn of the loop, so its
    // coming counts as well as its loading; and since the pointer still rests
    // there, the next page may follow within the same wait.
    for (int round = 0; room().state().messages.size() < 45; ++round) {
        ASSERT_LT(round, 2) << "two pages beyond the first hold every message";
        const qsizetype before = room().state().messages.size();
        ASSERT_TRUE(waitUntil([&] {
            pump();
            // Goes to the oldest end on every turn, since the end itself moves away when the
            // content grows.
            list->scrollByUser(list->maxOffset() - list->offset());
            return room().state().isLoading || room().state().messages.size() > before;
        }));
        // Taken after the page was asked for, and compared with the rows once it has landed.
        const QHash<QString, QRect> rows = shownRows();
        ASSERT_TRUE(waitUntil([&] {
            pump();
            return !room().state().isLoading && room().state().messages.size() > before;
        }));
        // The rectangles are in the viewport, so equality means the rows did not move under the
        // reader's eyes. A row no longer shown answers an empty rectangle and fails as well.
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            EXPECT_EQ(shownRows().value(it.key()), it.value()) << "round " << round;
    }
    EXPECT_EQ(room().state().messages.size(), 45);
    // Awaited on its own: that there is nothing older may become known only after the last message
    // has arrived.
    EXPECT_TRUE(waitUntil([&] {
        pump();
        return !room().state().hasMore;
    }));
}

TEST_F(ChatPage, AJumpToALoadedMessageShowsNoSkeleton)
{
    seedService(kChatPageRoom, 40);
    openPage();
    // Taken from the room's state, so the message is loaded by definition and the jump needs no
    // other window of messages.
    const QString target = room().state().messages.at(2).id;
    runTask(m_page->pane()->scrollToMessageById(target));
    pump();
    // Past the 350 ms after which a slow jump would show its skeleton.
    m_clock.advance(400ms);
    EXPECT_FALSE(m_page->pane()->isSkeletonShown());
    // Now 700 ms in all, beyond the 600 ms scroll, so the highlight is due.
    m_clock.advance(300ms);
    pump();
    EXPECT_EQ(m_page->pane()->highlightedMessageId(), std::optional<QString>(target));
    // The room still follows its newest messages; only a jump that had to load elsewhere changes
    // the mode.
    EXPECT_EQ(room().state().mode, ChatMode::Tail);
}

TEST_F(ChatPage, ASlugSwitchNeverLetsTheOldRoomsAnswerActOnTheNewOne)
{
    seedService(kChatPageRoom, 5);
    seedService(kChatPageOther, 5);
    // Holds the old room's answer back until the test releases it, so the order of the two rooms'
    // answers is fixed and not a matter of speed.
    FakeGate gate;
    // Applies to one request only: the old room's load is held, while the new room's request for
    // the same route is answered normally.
    m_service.script("GET", u"/message/check"_s, FakeAnswer::stallBeforeHeaders(&gate), 1);
    // Built here by hand, because the test needs the page while its first load is still held.
    m_page = new ChatDetailPage(*m_container,
                                ChatDetailPageConfig{kChatPageRoom, false, std::nullopt, {}});
    (void)m_window->push(m_page);
    // One held answer proves that the old room's request is on its way before the switch; without
    // the wait the switch might come first.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return gate.heldCount() == 1;
    }));
    // The old room's target waits while its load is held; the user switches.
    const QString oldTarget = m_chat->messages(kChatPageRoom).first().value(u"id"_s).toString();
    m_page->setConfig(ChatDetailPageConfig{kChatPageOther, false, std::nullopt, {}});
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !room(kChatPageOther).state().isLoading &&
               !room(kChatPageOther).state().messages.isEmpty();
    }));
    // Set after the switch but naming the old room. The page now shows another conversation and
    // has to leave the target alone.
    m_container->read(pendingChatScrollTargetProvider.notifier())
        .setState(std::optional(ChatScrollTarget{oldTarget, kChatPageRoom}));
    // Only now does the old room's answer arrive, long after the new room is on screen.
    gate.release();
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !room(kChatPageRoom).state().isLoading;
    }));
    pump();
    EXPECT_EQ(m_container->read(activeConversationProvider), std::optional(kChatPageOther));
    // Neither room jumped, and the old room's target is still waiting for it.
    EXPECT_EQ(room(kChatPageOther).state().mode, ChatMode::Tail);
    // Still there and still naming its room, so it was neither used nor thrown away by the wrong
    // one.
    EXPECT_EQ(m_container->read(pendingChatScrollTargetProvider)->slug, kChatPageRoom);
    // The list must match the items built from the new room's messages; an answer for the old room
    // put on screen would have to show here.
    EXPECT_EQ(m_page->pane()->list()->items().size(),
              buildDisplayItems(room(kChatPageOther).state().messages).size());
    // The same slug again changes nothing.
    const qsizetype lists = m_service.requests("GET", u"/message/check"_s).size();
    m_page->setConfig(ChatDetailPageConfig{kChatPageOther, false, std::nullopt, {}});
    pump();
    EXPECT_EQ(m_service.requests("GET", u"/message/check"_s).size(), lists);
}

TEST_F(ChatPage, SelectionDeletesTheUsersOwnMessagesInBulk)
{
    // Two of the user's own and then one of the peer's, so indexes 0 and 1 may be deleted and
    // index 2 may not.
    seedService(kChatPageRoom, 2, /*own=*/true);
    seedService(kChatPageRoom, 1, /*own=*/false);
    openPage();
    const QList<ChatMessage> messages = room().state().messages;
    // Starting from the menu selects that message at once; the two clicks below bring the count to
    // 3.
    openMenuOn(messages[0].id);
    click(shown(u"actionSelect"_s));
    ASSERT_NE(shown(u"selectionBar"_s), nullptr);
    // The bar takes the composer's place while the selection lasts; at the end of the test the
    // composer is back.
    EXPECT_EQ(shown(u"composerSlot"_s), nullptr);
    MessageListView *list = m_page->pane()->list();
    // With a selection active, a click on a row adds its message instead of acting on the bubble.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->rowRect(*indexOf(messages[1].id)).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->rowRect(*indexOf(messages[2].id)).center());
    pump();
    EXPECT_EQ(m_container->read(messageSelectionProvider(kChatPageRoom)).ids.size(), 3);
    EXPECT_EQ(shown<QLabel>(u"selectionCount"_s)->text(), u"3 selected"_s);
    click(shown(u"selectionDelete"_s));
    confirmDialog(u"confirmButton"_s);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return AppToast::liveMessage() == std::optional<QString>(u"Message deleted"_s);
    }));
    // Three are selected but only two are asked for: the peer's message is dropped before the
    // request and not left for the service to refuse.
    const QJsonArray asked = m_service.lastRequest("POST", u"/message/delete-bulk"_s)
                                 ->json()
                                 .value(u"message_ids"_s)
                                 .toArray();
    EXPECT_EQ(asked.size(), 2); // only the user's own
    EXPECT_FALSE(m_container->read(messageSelectionProvider(kChatPageRoom)).isActive);
    EXPECT_NE(shown(u"composerSlot"_s), nullptr);
}

TEST_F(ChatPage, SelectionCopiesItsTextsOldestFirstOneLineApart)
{
    seedService(kChatPageRoom, 4);
    ChatDetailPage &page = openPage();
    const QList<ChatMessage> messages = room().state().messages;
    // Chosen newest first; copied in the list's order.
    page.startSelection(messages.at(3).id);
    // The first message opens the selection through the page; this one is added directly in the
    // provider, so two messages that are not neighbours are chosen.
    m_container->read(messageSelectionProvider(kChatPageRoom).notifier()).toggle(messages.at(1).id);
    pump();
    click(shown(u"selectionCopy"_s));
    EXPECT_EQ(QApplication::clipboard()->text(),
              messages.at(1).message + u"\n"_s + messages.at(3).message);
    EXPECT_EQ(AppToast::liveMessage(), std::optional<QString>(u"Message copied"_s));
    EXPECT_FALSE(m_container->read(messageSelectionProvider(kChatPageRoom)).isActive);
}

TEST_F(ChatPage, ASendFromOlderMessagesScrollsToTheUsersOwnMessage)
{
    // Enough messages to scroll away from the newest end, where the offset is 0.
    seedService(kChatPageRoom, 60);
    ChatDetailPage &page = openPage();
    MessageListView *list = page.pane()->list();
    list->scrollByUser(900);
    pump();
    // Makes sure the reader really is far from the newest message; otherwise the scroll down would
    // prove nothing.
    ASSERT_GT(list->offset(), 400);
    // The device's time is past the service's messages: the bubble is the newest.
    m_clock.setNow(Instant::fromMillis(
        QDateTime(QDate(2024, 3, 2), QTime(9, 0), QTimeZone::utc()).toMSecsSinceEpoch()));
    EXPECT_TRUE(runTask(page.send(u"hello"_s, MessageType::Text, {})));
    // The service takes it before the scroll has moved: its message replaces
    // the bubble on the way down.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        const ChatMessage &last = room().state().messages.last();
        return last.message == u"hello"_s && !last.isOptimistic();
    }));
    // Long enough for the scroll to finish. It must arrive although the bubble it set out for has
    // been replaced by the service's message.
    m_clock.advance(450ms);
    pump();
    // Offset 0 is the newest end, and the newest message has display index 0, so the user's own
    // message is the one at the bottom.
    EXPECT_DOUBLE_EQ(list->offset(), 0);
    EXPECT_EQ(indexOf(room().state().messages.last().id), std::optional<int>(0));
}

TEST_F(ChatPage, TheMenusReactRowOpensThePickerAtTheBubblesTopWhereverItWasPressed)
{
    seedService(kChatPageRoom, 2, /*own=*/false);
    openPage();
    const QString theirs = room().state().messages.last().id;
    std::optional<QPoint> first;
    // One press near the bottom left and one near the top right, far enough apart that a picker
    // placed by the pointer would come up in two places.
    for (const QPointF press : {QPointF(0.1, 0.9), QPointF(0.9, 0.2)}) {
        openMenuAt(theirs, press);
        click(shown(u"actionReact"_s));
        CommonEmojiPicker *picker = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            pump();
            picker = nullptr;
            // A picker of the first round may still be a hidden child of the window, so only a
            // visible one is taken.
            for (CommonEmojiPicker *open : m_window->findChildren<CommonEmojiPicker *>())
                picker = open->isVisible() ? open : picker;
            return picker != nullptr;
        }));
        OverlayHost *host = OverlayHost::of(m_page);
        // The middle of the bubble's top edge, mapped from the screen into the overlay's host, in
        // whose coordinates the dialog is placed.
        const QPoint top = host->hostWidget()->mapFromGlobal(
            QPoint(m_lastBubble.left() + m_lastBubble.width() / 2, m_lastBubble.top()));
        EXPECT_EQ(picker->pos(), CommonEmojiPicker::dialogTopLeft(top, host->size()));
        // The first round stores the place, the second is measured against it.
        if (!first)
            first = picker->pos();
        EXPECT_EQ(picker->pos(), *first) << "the same bubble, the same place";
        QWidget *barrier = shown(u"emojiDialogBarrier"_s);
        ASSERT_NE(barrier, nullptr);
        // A corner of the barrier, away from the picker, so the click closes it instead of
        // choosing an emoji.
        QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(2, 2));
        pump();
        // The next round must start without a visible picker, or it could take the old one for its
        // own.
        ASSERT_TRUE(waitUntil([&] {
            pump();
            const QList<CommonEmojiPicker *> open = m_window->findChildren<CommonEmojiPicker *>();
            return std::none_of(open.cbegin(), open.cend(),
                                [](const QWidget *w) { return w->isVisible(); });
        }));
    }
}

TEST_F(ChatPage, PinningTellsTheServicesReasonAndUnpinningAsksFirst)
{
    seedService(kChatPageRoom, 2, /*own=*/false);
    openPage();
    const QString theirs = room().state().messages.first().id;
    // Reads the pin mark from the room's state, which is what the page draws from. A message that
    // is no longer in the list counts as not pinned.
    const auto pinned = [&] {
        for (const ChatMessage &c : room().state().messages)
            if (c.id == theirs)
                return c.isPinned;
        return false;
    };

    // Pinning never asks; a refusal tells the service's own reason.
    m_service.script("POST", u"/message/{id}/pin"_s,
                     FakeResponse::message(422, u"Only 3 pins per conversation"_s));
    openMenuOn(theirs);
    click(shown(u"actionPin"_s));
    EXPECT_EQ(shown(u"confirmDialog"_s), nullptr);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return AppToast::liveMessage() == std::optional<QString>(u"Only 3 pins per conversation"_s);
    }));
    // The service itself holds no pin after the refusal.
    EXPECT_TRUE(m_chat->pins.value(kChatPageRoom).isEmpty());
    openMenuOn(theirs);
    click(shown(u"actionPin"_s));
    // Waits for the mark in the room as well as for the toast, because the same menu entry pins or
    // unpins depending on that mark.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return AppToast::liveMessage() == std::optional<QString>(u"Message pinned"_s) && pinned();
    }));

    // Unpin asks first: cancelled, nothing goes; confirmed, it goes.
    openMenuOn(theirs);
    click(shown(u"actionPin"_s));
    confirmDialog(u"cancelButton"_s);
    pump();
    // Cancelling must stop before the service is asked, not merely hide the result.
    EXPECT_TRUE(m_service.requests("POST", u"/message/{id}/unpin"_s).isEmpty());
    ASSERT_TRUE(pinned());
    openMenuOn(theirs);
    click(shown(u"actionPin"_s));
    confirmDialog(u"confirmButton"_s);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return AppToast::liveMessage() == std::optional<QString>(u"Message unpinned"_s);
    }));
    EXPECT_EQ(m_service.requests("POST", u"/message/{id}/unpin"_s).size(), 1);
    EXPECT_TRUE(m_chat->pins.value(kChatPageRoom).isEmpty());
    // Two questions, one cancelled and one confirmed, both for unpinning. The two pin attempts
    // have added none.
    EXPECT_EQ(m_dialogTitles, (QStringList{u"Are you sure to unpin message?"_s,
                                           u"Are you sure to unpin message?"_s}));
}

// One way of deleting while an edit is open.
struct EditedDeleteCase {
    const char *name;
    // True goes through the selection bar, false through the message's own menu.
    bool bulk;
    // Whether the deleted message is the one being edited, or another.
    bool deletesTheEditedOne;
};

class ChatPageEditedDelete
    : public ChatPage
    , public ::testing::WithParamInterface<EditedDeleteCase> {};

TEST_P(ChatPageEditedDelete, EndsTheEditOnlyWhenTheEditedMessageGoes)
{
    seedService(kChatPageRoom, 2, /*own=*/true);
    ChatDetailPage &page = openPage();
    const QList<ChatMessage> messages = room().state().messages;
    const ChatMessage edited = messages.at(0);
    // Both messages are the user's own, so either may be deleted, and the only difference is
    // whether the edit's message goes.
    const QString doomed = GetParam().deletesTheEditedOne ? edited.id : messages.at(1).id;
    // The edit is open before the deletion begins, in both ways of deleting.
    page.startEdit(edited);
    pump();
    if (GetParam().bulk) {
        page.startSelection(doomed);
        pump();
        click(shown(u"selectionDelete"_s));
    } else {
        openMenuOn(doomed);
        click(shown(u"actionDelete"_s));
    }
    confirmDialog(u"confirmButton"_s);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return AppToast::liveMessage() == std::optional<QString>(u"Message deleted"_s);
    }));
    EXPECT_EQ(m_dialogTitles, QStringList{u"Delete message"_s});
    // The edit must remain exactly when another message was deleted. In `single_other` the second
    // message goes and the edit of the first stays open; in `single_edited` it closes.
    EXPECT_EQ(bool(m_container->read(editingMessageProvider)), !GetParam().deletesTheEditedOne);
}

INSTANTIATE_TEST_SUITE_P(Deletes, ChatPageEditedDelete,
                         ::testing::Values(EditedDeleteCase{"single_edited", false, true},
                                           EditedDeleteCase{"single_other", false, false},
                                           EditedDeleteCase{"bulk_edited", true, true},
                                           EditedDeleteCase{"bulk_other", true, false}),
                         CaseName{});

TEST_F(ChatPage, ARefusedBulkDeleteKeepsTheSelectionAndShowsNoToast)
{
    seedService(kChatPageRoom, 2, /*own=*/true);
    ChatDetailPage &page = openPage();
    const QList<ChatMessage> messages = room().state().messages;
    page.startSelection(messages.at(0).id);
    // With two messages selected, the count at the end also shows that the refusal kept the whole
    // selection and not just one entry.
    m_container->read(messageSelectionProvider(kChatPageRoom).notifier()).toggle(messages.at(1).id);
    pump();

    // Cancelled: nothing is asked of the service.
    click(shown(u"selectionDelete"_s));
    confirmDialog(u"cancelButton"_s);
    pump();
    EXPECT_TRUE(m_service.requests("POST", u"/message/delete-bulk"_s).isEmpty());

    // Scripted only now, after the cancelled round, so that it meets the confirmed request.
    m_service.script("POST", u"/message/delete-bulk"_s, FakeResponse::message(500, u"Down"_s));
    click(shown(u"selectionDelete"_s));
    confirmDialog(u"confirmButton"_s);
    // The request is recorded before its answer has been handled. The selection no longer being
    // busy marks the point at which the refusal has been dealt with.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !m_service.requests("POST", u"/message/delete-bulk"_s).isEmpty() &&
               !m_container->read(messageSelectionProvider(kChatPageRoom)).isBusy;
    }));
    pump();
    const MessageSelectionState &selection =
        m_container->read(messageSelectionProvider(kChatPageRoom));
    EXPECT_TRUE(selection.isActive);
    EXPECT_EQ(selection.ids.size(), 2);
    // Only the room tells its error, in its own words; the page adds no toast.
    const std::optional<QString> toast = AppToast::liveMessage();
    // No toast at all is fine, and so is the service's own `Down`; a text of the page's own making
    // is not.
    EXPECT_TRUE(!toast || *toast == u"Down"_s) << toast->toStdString();
    EXPECT_FALSE(room().state().messages.at(0).isDeleted);
}

// One button of a failed message's hover row, and what its click must lead to.
struct FailedHoverCase {
    const char *name;
    // The button's object name, by which it is found in the hover row.
    const char *button;
    // True when the click sends the message again, false when it removes it from the list.
    bool retries;
};

class ChatPageFailedHover
    : public ChatPage
    , public ::testing::WithParamInterface<FailedHoverCase> {};

// The failed bubble's own buttons change the list at once (the bubble goes
// back to sending, or away): the hover row they sit in must outlive their
// click, which a free inside it would not (the sanitizers see the read).
TEST_P(ChatPageFailedHover, TheHoverRowOutlivesTheClickOfItsOwnButton)
{
    seedService(kChatPageRoom, 3);
    ChatDetailPage &page = openPage();
    // Refuses each send until the scripts are cleared, so the message ends as failed however often
    // it is tried before that.
    m_service.script("POST", u"/message/send"_s, FakeResponse::message(500, u"Down"_s),
                     FakeHttpServer::kAlways);
    // The send answers true although the service refuses it: the failure shows on the bubble in
    // the list and not in this result.
    EXPECT_TRUE(runTask(page.send(u"lost"_s, MessageType::Text, {})));
    QString failed;
    ASSERT_TRUE(waitUntil([&] {
        pump();
        for (const ChatMessage &m : room().state().messages)
            failed = isFailedSend(m) ? m.id : failed;
        return !failed.isEmpty();
    }));
    // From here the service takes messages again, so that a retry can succeed.
    m_service.api().clearScripts();
    // Counted after the failure has settled, so the difference at the end belongs to the button
    // alone.
    const qsizetype triedBefore = m_service.requests("POST", u"/message/send"_s).size();
    MessageListView *list = page.pane()->list();
    const QPoint on = list->rowRect(*indexOf(failed)).center();
    // A move without any button held is a hover; it brings up the row of buttons over the failed
    // bubble.
    QMouseEvent move(QEvent::MouseMove, on, list->viewport()->mapToGlobal(on), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &move);
    pump();
    ASSERT_NE(page.hoverActions(), nullptr);
    // A `QPointer` turns null when its widget is destroyed. It can therefore tell that the button
    // was alive after its click and gone later, without touching freed memory.
    QPointer<QWidget> button =
        page.hoverActions()->findChild<QWidget *>(QString::fromLatin1(GetParam().button));
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_TRUE(button) << "freed inside its own click";
    ASSERT_TRUE(waitUntil([&] {
        pump();
        const QList<ChatMessage> &now = room().state().messages;
        // Discarding has worked when no message with the text is left; retrying has worked when
        // the service's own message stands in its place.
        if (!GetParam().retries)
            return std::none_of(now.cbegin(), now.cend(),
                                [&](const ChatMessage &m) { return m.message == u"lost"_s; });
        return std::any_of(now.cbegin(), now.cend(), [](const ChatMessage &m) {
            return m.message == u"lost"_s && !m.isOptimistic();
        });
    }));
    // A retry sends exactly one request, a discard none.
    EXPECT_EQ(m_service.requests("POST", u"/message/send"_s).size() - triedBefore,
              GetParam().retries ? 1 : 0);
    // Widgets given to `deleteLater` are freed only when such an event is handled; this handles
    // the waiting ones now instead of relying on the loop to get to them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(button) << "gone once the event was done";
    int shownRows = 0;
    // The list changed under the pointer, so a new hover row may have come up, but the old one
    // must not be left standing beside it.
    for (QWidget *row : m_window->findChildren<QWidget *>(u"chatHoverActions"_s))
        shownRows += row->isVisible() ? 1 : 0;
    EXPECT_LE(shownRows, 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ChatPageFailedHover,
                         ::testing::Values(FailedHoverCase{"retry", "retryButton", true},
                                           FailedHoverCase{"discard", "discardButton", false}),
                         CaseName{});

// The language a page opens in, the one it changes to while open, and the window's size.
struct PageHeightCase {
    const char *name;
    const char *language;
    const char *switchedTo;
    QSize window;
};

// The message list fills the page between its header and whatever is shown
// below it, whenever those change height: the bars that come and go, and a
// header whose subtitle is taller in Burmese. A list that kept its old height
// left a blank band above the composer, or hid its last rows under a bar.
class ChatPageHeight
    : public ChatPageFixture
    , public ::testing::WithParamInterface<PageHeightCase> {
protected:
    void TearDown() override
    {
        // The test leaves another language set; English is put back before the fixture is taken
        // down.
        m_scope.setLanguageCode(u"en"_s);
        ChatPageFixture::TearDown();
    }

    void expectListFillsTheArea(ChatDetailPage &page, const char *step)
    {
        // Layout changes are applied by posted events, so they are let through before measuring.
        pump();
        const QWidget *area = page.findChild<QWidget *>(u"messageArea"_s);
        ASSERT_NE(area, nullptr);
        // The area's `rect()` starts at (0, 0), so equality asks for both the pane's position at
        // the area's corner and its full size. The message names the step, since the test calls
        // this after each one.
        EXPECT_EQ(page.pane()->geometry(), area->rect())
            << step << ": a list " << page.pane()->height() << " px high in an area "
            << area->height() << " px high";
    }
};

TEST_P(ChatPageHeight, TheListFillsWhatTheBarsAroundItLeave)
{
    const PageHeightCase &c = GetParam();
    // Set before the page is built, so the header has its height in this language from the start.
    m_scope.setLanguageCode(QString::fromLatin1(c.language));
    m_window->resize(c.window);
    seedService(kChatPageRoom, 6);
    seedService(kChatPageRoom, 2, /*own=*/true);
    Conversation group = designTeamGroup(5);
    ChatDetailPage &page = openPage(kChatPageRoom, group);
    expectListFillsTheArea(page, "opened");

    // Each bar is brought up and taken away again with a check after both, so the list has to
    // shrink as well as grow back.
    page.startSelection(room().state().messages.first().id);
    expectListFillsTheArea(page, "selecting");
    m_container->read(messageSelectionProvider(kChatPageRoom).notifier()).clear();
    expectListFillsTheArea(page, "selection over");

    page.startEdit(room().state().messages.last());
    expectListFillsTheArea(page, "editing");
    // Closes the edit through the provider, without sending or discarding anything in the
    // composer.
    m_container->read(editingMessageProvider.notifier()).setState(std::optional<ChatMessage>());
    expectListFillsTheArea(page, "edit over");

    // The texts change while the page is open, so the header may change its height without any
    // resize of the window.
    m_scope.setLanguageCode(QString::fromLatin1(c.switchedTo));
    expectListFillsTheArea(page, "language switched");
    // Only the height grows, by 120 px, and the list has to take up its share.
    m_window->resize(c.window + QSize(0, 120));
    expectListFillsTheArea(page, "window taller");
}

// Two cases go from Burmese to English and one the other way, so the header's change is tested in
// both directions.
INSTANTIATE_TEST_SUITE_P(
    ChatPage, ChatPageHeight,
    ::testing::Values(PageHeightCase{"burmese_desktop", "my", "en", QSize(1100, 760)},
                      PageHeightCase{"burmese_wide", "my", "en", QSize(1440, 900)},
                      PageHeightCase{"english_to_burmese", "en", "my", QSize(1280, 800)}),
    CaseName{});

} // namespace
} // namespace tavrin::test
