/*
 * Drives the chat page's painted message bubbles with synthetic mouse and key events, and checks
 * what clicks, hovers, drags and multiple clicks do. Links, chips, copy buttons and quotes are
 * painted parts rather than widgets, so the helpers search a row's viewport pixels for a point
 * whose hit or text position matches, and the event is sent there. Messages are seeded into the
 * fake service before the page opens, and results are read from room state, recorded requests, the
 * clipboard and the list's selection. Delays run on the fixture's manual clock, so a test must
 * advance it before it can say that nothing happened later. The copy button suite needs no page
 * and inspects a computed bubble layout directly.
 */
#include "chat_page_fixture.h"
#include "features/chat/presentation/message_view/bubble_layout.h"
#include "features/chat/presentation/message_view/message_bubble_painter.h"
#include "features/chat/presentation/room_providers.h"
#include "features/member/domain/confidentiality_activation.h"
#include "l10n/app_localizations.h"
#include "shared/message_body/delta_content_context.h"
#include "support/case_name.h"
#include "support/next_timer.h"

#include <QClipboard>
#include <QJsonArray>
#include <QMouseEvent>
#include <QStyleHints>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

// Takes the place of the real link opener and keeps a record of what it was asked to open. The
// test holds it by shared pointer, so it can still read the record after handing the launcher to
// the content context.
class RecordingBubbleRowLauncher final : public ExternalLinkLauncher {
public:
    // Says yes to any URL, so a caller that asks first goes on to open().
    [[nodiscard]] bool canOpen(const QUrl &) const override { return true; }
    bool open(const QUrl &url) override
    {
        // The URL is only noted, and success is reported, so the caller sees an ordinary opened
        // link.
        opened.append(url);
        return true;
    }
    // In click order. Its size also shows that a later click opened nothing more.
    QList<QUrl> opened;
};

class BubbleRows : public ChatPageFixture {
protected:
    void TearDown() override
    {
        // Nothing of this binary may reach the desktop's browser.
        deltaContentContext().setLauncher(std::make_shared<RecordingBubbleRowLauncher>());
        // The base teardown runs last, when the test's own launcher has already been replaced by a
        // fresh recorder; a link opened during teardown would still go nowhere.
        ChatPageFixture::TearDown();
    }

    /// A viewport point on the message's row that lands on `kind` (with `key`, when given).
    std::optional<QPoint> pointOn(const QString &messageId, ChatRowHitKind kind,
                                  const QString &key = {}) const
    {
        // An empty key accepts the first hit of the wanted kind; a key narrows it to one part,
        // such as the chip of one emoji. The result is empty when no point matches, so callers
        // assert it before they dereference it.
        return pointOnRow(messageId, [&](const ChatRowHit &hit) {
            return hit.kind == kind && (key.isEmpty() || hit.key == key);
        });
    }

    // The point is in viewport coordinates, so the event goes to the viewport and not to the list
    // itself. The pump afterwards lets the page react before the test looks at the result.
    void clickAt(QPoint point)
    {
        QTest::mouseClick(m_page->pane()->list()->viewport(), Qt::LeftButton, {}, point);
        pump();
    }

    [[nodiscard]] QList<QWidget *> shownHoverActions() const
    {
        QList<QWidget *> out;
        // A hidden hover row may still be a child of the window, so the search by name alone would
        // count too many; only visible ones are answered.
        for (QWidget *w : m_window->findChildren<QWidget *>(u"chatHoverActions"_s))
            if (w->isVisible())
                out.append(w);
        return out;
    }

    /// The peer's `quotedText`, `between` messages more, then the peer's reply
    /// to the first; opens the page and answers the reply and the quoted record.
    std::pair<ChatMessage, QJsonObject> seedReply(int between,
                                                  const QString &quotedText = u"the first plan"_s)
    {
        // The service answers the record as it stored it, id included. That same record goes into
        // the reply's `reply_to` below, so the quote points at a message the service really holds.
        const QJsonObject quoted =
            m_chat->putMessage(kChatPageRoom, QJsonObject{{u"sender_id"_s, kChatPagePeer},
                                                          {u"sender"_s, u"Aung"_s},
                                                          {u"message"_s, quotedText},
                                                          {u"message_type"_s, u"text"_s},
                                                          {u"type"_s, u"receive"_s},
                                                          {u"is_seen"_s, true}});
        // With 0 the reply directly follows the quoted message. A larger number pushes the quoted
        // message further back, perhaps out of the first page loaded.
        if (between > 0)
            seedService(kChatPageRoom, between);
        m_chat->putMessage(kChatPageRoom, QJsonObject{{u"sender_id"_s, kChatPagePeer},
                                                      {u"sender"_s, u"Aung"_s},
                                                      {u"message"_s, u"about that"_s},
                                                      {u"message_type"_s, u"text"_s},
                                                      {u"type"_s, u"receive"_s},
                                                      {u"is_seen"_s, true},
                                                      {u"reply_to"_s, quoted}});
        // The page opens after the seeding, so its first load already ends with the reply. That
        // order is what makes `last()` the reply and not a message in between.
        openPage();
        return {room().state().messages.last(), quoted};
    }

    /// Three of the peer's messages: a link, one with a reaction, a reply to the first.
    void seedParts()
    {
        // The address stands between other words, so the link covers only part of the body and a
        // click has to land on that part to open it.
        m_chat->putMessage(kChatPageRoom,
                           QJsonObject{{u"sender_id"_s, kChatPagePeer},
                                       {u"sender"_s, u"Aung"_s},
                                       {u"message"_s, u"see https://example.org/plan now"_s},
                                       {u"message_type"_s, u"text"_s},
                                       {u"type"_s, u"receive"_s},
                                       {u"is_seen"_s, true}});
        // The reaction belongs to the peer and not to the viewer, so the chip is there before the
        // viewer has reacted, and a click on it has to send the viewer's own request.
        m_chat->putMessage(
            kChatPageRoom,
            QJsonObject{{u"sender_id"_s, kChatPagePeer},
                        {u"sender"_s, u"Aung"_s},
                        {u"message"_s, u"lunch at noon"_s},
                        {u"message_type"_s, u"text"_s},
                        {u"type"_s, u"receive"_s},
                        {u"is_seen"_s, true},
                        {u"reacts"_s, QJsonArray{QJsonObject{{u"type"_s, u"👍"_s},
                                                             {u"user_id"_s, kChatPagePeer}}}}});
    }
};

TEST_F(BubbleRows, ClicksOnPaintedPartsReachThePagesActions)
{
    auto launcher = std::make_shared<RecordingBubbleRowLauncher>();
    // The launcher is set before the page opens and before any click, so the link click below can
    // only reach the recorder.
    deltaContentContext().setLauncher(launcher);
    seedParts();
    seedService(kChatPageRoom, 1);
    openPage();
    const QList<ChatMessage> messages = room().state().messages;
    ASSERT_GE(messages.size(), 3);
    // Messages run from oldest to newest. The one seeded last sits at size - 1, so the reacted
    // message is at size - 2 and the link at size - 3; counting from the end holds even if other
    // messages come before them.
    const ChatMessage link = messages.at(messages.size() - 3);
    const ChatMessage reacted = messages.at(messages.size() - 2);

    const std::optional<QPoint> onLink = pointOn(link.id, ChatRowHitKind::Link);
    ASSERT_TRUE(onLink);
    clickAt(*onLink);
    ASSERT_EQ(launcher->opened.size(), 1);
    EXPECT_EQ(launcher->opened.first(), QUrl(u"https://example.org/plan"_s));

    // The copy goes through the painted button, without a selection: the whole message text lands
    // on the clipboard and a toast tells it.
    const std::optional<QPoint> onCopy = pointOn(reacted.id, ChatRowHitKind::Copy);
    ASSERT_TRUE(onCopy);
    clickAt(*onCopy);
    EXPECT_EQ(QApplication::clipboard()->text(), u"lunch at noon"_s);
    EXPECT_EQ(AppToast::liveMessage(), std::optional<QString>(u"Message copied"_s));

    // The key picks the chip of this emoji, not just some reaction part.
    const std::optional<QPoint> onChip = pointOn(reacted.id, ChatRowHitKind::Reaction, u"👍"_s);
    ASSERT_TRUE(onChip);
    clickAt(*onChip);
    // The request travels through the fake service and is recorded some turns of the loop later,
    // so the test pumps until it is there instead of checking right after the click.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !m_service.requests("POST", u"/message/{id}/react"_s).isEmpty();
    }));
    const FakeRequest react = m_service.requests("POST", u"/message/{id}/react"_s).first();
    // The id is taken from the request's path, which shows that the chip acted on its own message
    // and not on a neighbour.
    EXPECT_EQ(react.params.value(u"id"_s), reacted.id);
    EXPECT_TRUE(react.body.contains(u"👍"_s.toUtf8())) << react.body.toStdString();

    // The body of the plain part is no target: a click there does nothing.
    const std::optional<QPoint> onBubble = pointOn(reacted.id, ChatRowHitKind::Bubble);
    ASSERT_TRUE(onBubble);
    clickAt(*onBubble);
    // Both counts stay at 1, the values left by the link click and the chip click above, so this
    // last click reached neither action.
    EXPECT_EQ(launcher->opened.size(), 1);
    EXPECT_EQ(m_service.requests("POST", u"/message/{id}/react"_s).size(), 1);
}

TEST_F(BubbleRows, AReplyQuoteJumpsToTheQuotedMessage)
{
    // Thirty messages stand between the quote and its source, so the jump has a real distance to
    // travel.
    const auto [reply, quoted] = seedReply(30);
    ASSERT_TRUE(reply.replyTo);
    // The id comes from the service's own record and not from the room, which may not have loaded
    // that message yet.
    const QString quotedId = quoted.value(u"id"_s).toString();

    const std::optional<QPoint> onQuote = pointOn(reply.id, ChatRowHitKind::Quote);
    ASSERT_TRUE(onQuote);
    clickAt(*onQuote);
    // The quoted message may lie beyond the first page: the jump loads it first.
    // Time moves to the scroll's frames and the jump's wait, never as far as
    // the load's time-out, however long the load takes.
    EXPECT_TRUE(waitUntil([&] {
        advanceToNextTimerWithin(m_clock, ChatMessagePane::kJumpScrollWait);
        pump();
        return m_page->pane()->highlightedMessageId() == std::optional<QString>(quotedId);
    }));
}

TEST_F(BubbleRows, HoverShowsOneOverlayOverTheHoveredRowAndTheChildBoundHolds)
{
    // With 120 messages a widget made for each one would break the child limit checked below.
    seedService(kChatPageRoom, 120);
    openPage();
    MessageListView *list = m_page->pane()->list();
    const QList<ChatMessage> messages = room().state().messages;
    const ChatMessage newest = messages.last();
    const ChatMessage older = messages.at(messages.size() - 2);

    // The newest row is hovered twice, so the overlay has to move away and come back. Exactly one
    // visible overlay after each move means the former one has gone.
    for (const ChatMessage &m : {newest, older, newest}) {
        const std::optional<QPoint> on = pointOn(m.id, ChatRowHitKind::Bubble);
        ASSERT_TRUE(on);
        hoverAt(*on);
        const QList<QWidget *> shown = shownHoverActions();
        ASSERT_EQ(shown.size(), 1);
        const QRect row = list->rowRect(*indexOf(m.id));
        EXPECT_TRUE(row.intersects(shown.first()->geometry()))
            << "the overlay sits on the hovered row";
    }

    // Scrolling the whole way up keeps a screenful of painted rows and at
    // most the one overlay: no widget per message.
    const qsizetype childBound = list->findChildren<QWidget *>().size();
    EXPECT_LT(childBound, 16);
    // The offset is 0 at the newest message and grows towards the oldest. The loop ends at the
    // oldest end, or after 400 steps of 240 px, which is 96,000 px, so a list that never arrives
    // cannot hang the test.
    for (int step = 0; step < 400 && list->offset() < list->maxOffset(); ++step) {
        list->scrollByUser(240);
        // The repaint happens at once, so children created while painting would already be there
        // when they are counted two lines below.
        list->repaint();
        pump();
        ASSERT_LE(list->findChildren<QWidget *>().size(), childBound) << "step " << step;
        ASSERT_LE(shownHoverActions().size(), 1);
    }

    // Leaving the list takes the overlay away.
    QEvent leave(QEvent::Leave);
    // No real pointer leaves the list in a test, so the leave event is sent by hand.
    QCoreApplication::sendEvent(list, &leave);
    pump();
    EXPECT_TRUE(shownHoverActions().isEmpty());
}

TEST_F(BubbleRows, TheOverlaysReplyActsOnTheHoveredMessage)
{
    seedService(kChatPageRoom, 3);
    openPage();
    // The middle one of three, so a reply that wrongly took the newest or the oldest message would
    // fail the id check at the end.
    const ChatMessage target = room().state().messages.at(1);
    const std::optional<QPoint> on = pointOn(target.id, ChatRowHitKind::Bubble);
    ASSERT_TRUE(on);
    hoverAt(*on);
    const QList<QWidget *> shown = shownHoverActions();
    ASSERT_EQ(shown.size(), 1);
    QWidget *replyButton = nullptr;
    for (QWidget *w : shown.first()->findChildren<QWidget *>())
        if (w->objectName() == u"replyButton"_s)
            replyButton = w;
    ASSERT_NE(replyButton, nullptr);
    click(replyButton);
    // The reply target is kept per conversation, hence the slug in the provider. The button's
    // effect is read there and not from the composer.
    const std::optional<ChatMessage> replying =
        m_container->read(replyToMessageProvider(kChatPageRoom));
    ASSERT_TRUE(replying);
    EXPECT_EQ(replying->id, target.id);
}

/// Three bubbles of text, the middle one mentioning a member, for selection.
class BubbleTextSelection : public BubbleRows {
protected:
    void seedThree()
    {
        // The middle text stores its mention as markup with a name and an id. The copy test
        // expects only the name from it: `ask @[Aung](8) today` must come out as `ask Aung today`.
        for (const QString &text : {u"first part"_s, u"ask @[Aung](8) today"_s, u"last one"_s}) {
            m_chat->putMessage(kChatPageRoom, QJsonObject{{u"sender_id"_s, kChatPagePeer},
                                                          {u"sender"_s, u"Aung"_s},
                                                          {u"message"_s, text},
                                                          {u"message_type"_s, u"text"_s},
                                                          {u"type"_s, u"receive"_s},
                                                          {u"is_seen"_s, true}});
        }
    }

    /// The viewport point of the message's body at its lowest (or highest) position.
    std::optional<QPoint> bodyEnd(const QString &messageId, bool last) const
    {
        const std::optional<int> index = indexOf(messageId);
        if (!index)
            return std::nullopt;
        MessageListView *list = m_page->pane()->list();
        // Only the part of the row inside the viewport is searched, since a press on a
        // scrolled-out part could not be delivered.
        const QRect row = list->rowRect(*index) & list->viewport()->rect();
        std::optional<QPoint> best;
        // Means nothing until `best` is set; the comparison below checks that first, so the
        // starting 0 cannot beat a real position.
        int bestPosition = 0;
        // Both passes share `best`, so the fine one can only improve on the coarse one. The
        // comparison is strict: of several points with the same position the first one found
        // stays.
        const auto scan = [&](QRect area, int step) {
            for (int y = area.top(); y <= area.bottom(); y += step)
                for (int x = area.left(); x <= area.right(); x += step) {
                    // A point may belong to another row or to none; its position would count in a
                    // different text.
                    if (list->indexAt(QPoint(x, y)) != index)
                        continue;
                    const std::optional<int> p = list->bodyPositionAt(QPoint(x, y));
                    // For `last one` with `last` set, a point behind the final letter gives 8 and
                    // replaces one that gave 7.
                    if (p && (!best || (last ? *p > bestPosition : *p < bestPosition))) {
                        best = QPoint(x, y);
                        bestPosition = *p;
                    }
                }
        };
        // Coarse, then every point near the best coarse one: each point lays
        // the body out, which the sanitizer build makes slow.
        constexpr int kCoarse = 6;
        scan(row, kCoarse);
        // The fine pass covers a square of 2 * 6 + 1 = 13 pixels a side around the coarse best,
        // cut to the row. When the coarse pass found no text, it is skipped and the result stays
        // empty.
        if (best)
            scan(QRect(*best - QPoint(kCoarse, kCoarse), QSize(2 * kCoarse + 1, 2 * kCoarse + 1)) &
                     row,
                 1);
        return best;
    }

    /// A viewport point whose press begins at `position` of the message's
    /// body or, with `inQuote`, of its reply quote.
    std::optional<QPoint> textPoint(const QString &messageId, int position, bool inQuote) const
    {
        const std::optional<int> index = indexOf(messageId);
        if (!index)
            return std::nullopt;
        MessageListView *list = m_page->pane()->list();
        const QRect row = list->rowRect(*index) & list->viewport()->rect();
        // Tries every pixel from the top left and stops at the first match. One letter may be only
        // a few pixels wide, so a coarser step could miss the position asked for.
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x) {
                const auto hit = list->hitAt(QPoint(x, y));
                // A quote and a body each count their positions from 0, so the position alone is
                // ambiguous. The hit's kind decides between them: anything in the row that is not
                // the quote counts as the body side.
                if (!hit || hit->second.messageId != messageId ||
                    (hit->second.kind == ChatRowHitKind::Quote) != inQuote)
                    continue;
                // A point without text answers no position, and an empty optional never equals a
                // number, so such points drop out here.
                if (list->bodyPositionAt(QPoint(x, y)) == position)
                    return QPoint(x, y);
            }
        return std::nullopt;
    }

    /// Lets a click's double-click interval pass on the clock.
    void letClicksSettle()
    {
        // Forty steps of 50 ms make two seconds. Pumping between the steps also lets a timer run
        // that was only started by an earlier step.
        for (int i = 0; i < 40; ++i) {
            m_clock.advance(50ms);
            pump();
        }
    }

    // Presses, moves once straight to the target and releases there. Both points are in viewport
    // coordinates; the order of the two decides the direction of the drag.
    void drag(QPoint from, QPoint to)
    {
        QWidget *viewport = m_page->pane()->list()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // A move changes no button but happens with one held: the changed button is none, while
        // the held buttons contain the left one. Without the latter the move would look like a
        // hover.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), viewport->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        pump();
    }
};

TEST_F(BubbleTextSelection, ADragOverThreeBubblesCopiesTheirTextInOrderWithMentionNames)
{
    seedThree();
    openPage();
    const QList<ChatMessage> messages = room().state().messages;
    ASSERT_EQ(messages.size(), 3);
    // The lowest position of the oldest body and the highest of the newest, so the drag spans all
    // three texts completely.
    const std::optional<QPoint> start = bodyEnd(messages.at(0).id, false);
    const std::optional<QPoint> end = bodyEnd(messages.at(2).id, true);
    ASSERT_TRUE(start && end);
    ASSERT_EQ(messages.at(2).message, u"last one"_s);
    // Checks the search before the drag depends on it: 0 is before the first letter, and `last
    // one` has 8 characters, so 8 is behind its last.
    EXPECT_EQ(m_page->pane()->list()->bodyPositionAt(*start), 0);
    EXPECT_EQ(m_page->pane()->list()->bodyPositionAt(*end), 8);
    // Emptied first, so the text found there later can only come from the copy key.
    QApplication::clipboard()->clear();

    // Dragged upward from the newest to the oldest: the copy still reads oldest first.
    drag(*end, *start);
    MessageListView *list = m_page->pane()->list();
    ASSERT_TRUE(list->hasTextSelection());
    // The bubbles are joined by one line break each, without sender names or times.
    EXPECT_EQ(list->selectedText(), u"first part\nask Aung today\nlast one"_s);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"first part\nask Aung today\nlast one"_s);

    // A click anywhere clears it.
    clickAt(*start);
    EXPECT_FALSE(list->hasTextSelection());
}

// One double click to try: the message text, where to press and the word that must end up
// selected.
struct DoubleClickWordCase {
    const char *name;
    QString body;
    /// Body positions inside the expected word, tried in turn.
    QList<int> inside;
    QString word;
};

// Adds a parameter to the selection fixture, so that the words of both languages go through the
// same steps.
class BubbleDoubleClickWord
    : public BubbleTextSelection
    , public ::testing::WithParamInterface<DoubleClickWordCase> {};

TEST_P(BubbleDoubleClickWord, SelectsTheWordUnderThePointer)
{
    const DoubleClickWordCase &c = GetParam();
    m_chat->putMessage(kChatPageRoom, QJsonObject{{u"sender_id"_s, kChatPagePeer},
                                                  {u"sender"_s, u"Aung"_s},
                                                  {u"message"_s, c.body},
                                                  {u"message_type"_s, u"text"_s},
                                                  {u"type"_s, u"receive"_s},
                                                  {u"is_seen"_s, true}});
    openPage();
    const ChatMessage message = room().state().messages.last();
    std::optional<QPoint> point;
    // The first listed position that some pixel answers is used. In `lunch at noon` the word
    // `noon` covers 9 to 12, so 11 and 12 both lie inside it; in the Burmese text the expected
    // word starts at 2 and is three characters long, so 3 and 4 do.
    for (int position : c.inside)
        if (!point)
            point = textPoint(message.id, position, false);
    ASSERT_TRUE(point) << "a point inside the word";
    MessageListView *list = m_page->pane()->list();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, *point);
    pump();
    ASSERT_TRUE(list->hasTextSelection());
    EXPECT_EQ(list->selectedText(), c.word);
    // Cleared so that the copied word is checked on its own, not only the selection.
    QApplication::clipboard()->clear();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), c.word);
}

// Burmese runs its words together: the boundaries come from the text's own
// word segmentation, never from spaces.
INSTANTIATE_TEST_SUITE_P(
    Words, BubbleDoubleClickWord,
    ::testing::Values(
        DoubleClickWordCase{"english_last_word", u"lunch at noon"_s, {11, 12}, u"noon"_s},
        DoubleClickWordCase{"english_first_word", u"lunch at noon"_s, {2, 3}, u"lunch"_s},
        DoubleClickWordCase{"burmese_without_spaces", u"နေကောင်းလားခင်ဗျား"_s, {3, 4}, u"ကော"_s}),
    test::CaseName{});

TEST_F(BubbleTextSelection, ADragInsideAReplyQuoteSelectsTheQuotedTextWithoutJumping)
{
    const ChatMessage reply = seedReply(0).first;
    ASSERT_TRUE(reply.replyTo);
    // Positions 0 and 9 of `the first plan` enclose `the first`, which is nine characters long.
    const std::optional<QPoint> start = textPoint(reply.id, 0, true);
    const std::optional<QPoint> end = textPoint(reply.id, 9, true);
    ASSERT_TRUE(start && end) << "the quote's text takes a selection";

    drag(*start, *end);
    MessageListView *list = m_page->pane()->list();
    ASSERT_TRUE(list->hasTextSelection());
    EXPECT_EQ(list->selectedText(), u"the first"_s);
    QApplication::clipboard()->clear();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"the first"_s);

    // Dragged on past the reply's own body: the selection stays in its quote.
    const std::optional<QPoint> body = textPoint(reply.id, 5, false);
    ASSERT_TRUE(body);
    const QRect row = list->rowRect(*indexOf(reply.id));
    // The drag ends near the row's right edge at the height of the reply's own text, outside the
    // quote. The selection then runs to the quote's end, all 14 characters, and takes nothing of
    // `about that`.
    drag(*start, QPoint(row.right() - 2, body->y()));
    EXPECT_EQ(list->selectedText(), u"the first plan"_s);

    // A jump may be waiting for the double-click interval to pass. Without letting the time run,
    // the check would pass even if the jump were still to come.
    letClicksSettle();
    EXPECT_FALSE(m_page->pane()->highlightedMessageId()) << "a selection is no click";
}

TEST_F(BubbleTextSelection, ADoubleClickInAReplyQuoteSelectsAWordAndDoesNotJump)
{
    const ChatMessage reply = seedReply(0).first;
    // In `the first plan` the word `first` covers 4 to 8, so 6 is in its middle.
    const std::optional<QPoint> inFirst = textPoint(reply.id, 6, true);
    ASSERT_TRUE(inFirst);
    MessageListView *list = m_page->pane()->list();
    // A plain click comes first, as with a real double click. On a quote such a click alone means
    // a jump, which the double click after it has to prevent.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, *inFirst);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, *inFirst);
    pump();
    EXPECT_EQ(list->selectedText(), u"first"_s);
    letClicksSettle();
    EXPECT_FALSE(m_page->pane()->highlightedMessageId());
    // Asked again after two seconds, so neither a late jump nor a late click handler has dropped
    // the word.
    EXPECT_EQ(list->selectedText(), u"first"_s);
}

TEST_F(BubbleTextSelection, ATripleClickSelectsTheWholeTextOnlyRightAfterADoubleClick)
{
    const ChatMessage reply = seedReply(0).first;
    // Position 2 lies in `about`, the first word of the reply, and position 6 in `first`, within
    // the quote. Both points are found while nothing is selected yet.
    const std::optional<QPoint> inBody = textPoint(reply.id, 2, false);
    const std::optional<QPoint> inQuote = textPoint(reply.id, 6, true);
    ASSERT_TRUE(inBody && inQuote);
    MessageListView *list = m_page->pane()->list();
    QWidget *viewport = list->viewport();

    QTest::mouseDClick(viewport, Qt::LeftButton, {}, *inBody);
    ASSERT_EQ(list->selectedText(), u"about"_s);
    // The clock has not moved since the double click, so this press counts as the third one and
    // widens the selection from the word to the whole body.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, *inBody);
    EXPECT_EQ(list->selectedText(), u"about that"_s);

    // In a quote the whole quoted text, and no jump.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, *inQuote);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, *inQuote);
    EXPECT_EQ(list->selectedText(), u"the first plan"_s);
    letClicksSettle();
    EXPECT_FALSE(m_page->pane()->highlightedMessageId());

    // Once the double-click interval has passed a press is a plain click again.
    const std::optional<QPoint> later = textPoint(reply.id, 2, false);
    // The point is looked up anew and compared, so that a failure below cannot come from pressing
    // on a different spot.
    ASSERT_TRUE(later);
    EXPECT_EQ(*later, *inBody) << "the row has not moved";
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, *inBody);
    ASSERT_EQ(list->selectedText(), u"about"_s);
    // The interval is the platform's own and not a fixed number; one millisecond more puts the
    // press clearly outside it. With an interval of 400 ms the clock moves by 401.
    m_clock.advance(
        std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, *inBody);
    EXPECT_FALSE(list->hasTextSelection());
}

TEST_F(BubbleTextSelection, AConfidentialConversationRefusesTextSelection)
{
    seedThree();
    openPage();
    const QList<ChatMessage> messages = room().state().messages;
    ASSERT_EQ(messages.size(), 3);
    // Both points have to be found before the conversation turns confidential: afterwards the list
    // answers no text position, as checked below.
    const std::optional<QPoint> start = bodyEnd(messages.at(0).id, false);
    const std::optional<QPoint> end = bodyEnd(messages.at(2).id, true);
    ASSERT_TRUE(start && end);

    // Marks this conversation as confidential while its page is open, so the list has to follow
    // the change and not only the state it was opened with.
    m_container->read(memberConfidentialSlugsProvider.notifier())
        .setState(QSet<QString>{kChatPageRoom});
    pump();
    // A known text instead of an empty clipboard: a copy and a mere clearing would both show up as
    // a change.
    QApplication::clipboard()->setText(u"before"_s);
    drag(*start, *end);
    MessageListView *list = m_page->pane()->list();
    EXPECT_FALSE(list->hasTextSelection());
    EXPECT_FALSE(list->bodyPositionAt(*start).has_value());
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"before"_s);
    EXPECT_FALSE(pointOn(messages.at(1).id, ChatRowHitKind::Copy))
        << "no copy button in a confidential conversation";
}

// One bubble to lay out: whose it is and how long its text runs.
struct CopyButtonCase {
    const char *name;
    bool own;
    // Points at a UTF-16 literal, which lives as long as the program and ends in a zero, as
    // `fromUtf16` needs when it is given no length.
    const char16_t *text;
};

// The copy button sits at the right of its own bubble, above the text: for a
// bubble narrower than the widest allowed as much as for a full one, on either
// side of the list.
class BubbleCopyButton : public ::testing::TestWithParam<CopyButtonCase> {};

TEST_P(BubbleCopyButton, SitsAtTheRightEdgeOfItsOwnBubble)
{
    ChatMessage message;
    message.id = u"m-1"_s;
    // The sender matches the context's viewer id exactly when the message is the user's own, and
    // `isMe` below says the same, so the two can't contradict each other.
    message.senderId = GetParam().own ? u"me"_s : u"peer"_s;
    message.senderName = u"Aung"_s;
    message.message = QString::fromUtf16(GetParam().text);
    message.isMe = GetParam().own;
    BubbleInputs inputs;
    // The test is about the copy button, so copying has to be allowed for it.
    inputs.canCopy = true;
    BubbleLayoutContext context;
    context.window = QSize(1280, 800);
    context.viewerId = u"me"_s;
    context.texts = &AppLocalizations::forLanguageCode(u"en");
    const MessageBubblePainter painter;
    const std::shared_ptr<const BubbleLayout> layout =
        painter.layoutFor(message, inputs, context, 900);
    ASSERT_TRUE(layout);
    std::optional<QRect> copy;
    // The layout lists its clickable parts with their rectangles; the copy button is picked out by
    // its part, wherever it stands in that list.
    for (const BubbleHitItem &hit : layout->hits)
        if (hit.part == BubblePart::CopyButton)
            copy = hit.rect;
    ASSERT_TRUE(copy);
    const QRect box = layout->geometry.box;
    // The body's rectangle is optional and is dereferenced below, so its presence is asserted
    // first.
    ASSERT_TRUE(layout->geometry.body);
    EXPECT_TRUE(box.contains(*copy)) << "the button lies outside its bubble";
    // Together with the check above, which keeps the button inside the box, this leaves a gap of 0
    // to 16 px at the right.
    EXPECT_LE(box.right() - copy->right(), 16) << "the button is not at the bubble's right edge";
    // `QRect::bottom()` is the last pixel row inside the button, so the button and the text may
    // share one row at most.
    EXPECT_LE(copy->bottom(), layout->geometry.body->top()) << "the button is not above the text";
}

// The two-letter text gives a bubble far narrower than the widest. A button placed by the widest
// width would still pass for the long texts but fall outside the short bubbles.
INSTANTIATE_TEST_SUITE_P(
    ChatPage, BubbleCopyButton,
    ::testing::Values(
        CopyButtonCase{"short_others", false, u"ok"}, CopyButtonCase{"short_own", true, u"ok"},
        CopyButtonCase{"long_others", false,
                       u"A longer message that runs well past one line of the bubble, so that "
                       u"the bubble grows to the widest it may be and wraps its text"},
        CopyButtonCase{"long_own", true,
                       u"A longer message that runs well past one line of the bubble, so that "
                       u"the bubble grows to the widest it may be and wraps its text"}),
    CaseName{});

} // namespace
} // namespace tavrin::test
