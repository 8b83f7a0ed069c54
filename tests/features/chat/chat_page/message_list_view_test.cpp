#include "chat_page_fixtures.h"
#include "core/time/fake_clock.h"
#include "features/chat/presentation/chat_page/message_list_view.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

/// Messages "m<first>".."m<first+count-1>" one second apart on one day,
/// each 40 px high unless `height` says otherwise.
QList<ChatMessage> minuteMessages(int first, int count, int height = 40)
{
    QList<ChatMessage> list;
    for (int i = first; i < first + count; ++i) {
        ChatMessage m = chatPageMessage(u"m%1"_s.arg(i), u"a"_s,
                                        u"2024-03-01T10:%1:%2"_s.arg(i / 60, 2, 10, QChar(u'0'))
                                            .arg(i % 60, 2, 10, QChar(u'0')));
        m.message = u"h=%1"_s.arg(height);
        list.append(m);
    }
    return list;
}

/// Rows that wrap: their height falls as the list widens (40 at 400 px).
class WrappingRowRenderer final : public ChatRowRenderer {
public:
    [[nodiscard]] QString contentKey(const ChatDisplayItem &item) const override
    {
        if (const auto *m = std::get_if<ChatMessageItem>(&item))
            return m->message.id;
        return QString();
    }
    [[nodiscard]] int heightForWidth(const ChatDisplayItem &item, const ChatRowContext &,
                                     int width) override
    {
        if (std::holds_alternative<ChatDateItem>(item))
            return 20;
        return 16000 / std::max(1, width);
    }
    void paint(QPainter &, const QRect &, const ChatDisplayItem &, const ChatRowContext &) override
    {
    }
    [[nodiscard]] ChatRowHit hitTest(const ChatDisplayItem &, const ChatRowContext &, QSize,
                                     QPoint) override
    {
        return {};
    }
    [[nodiscard]] QString plainText(const ChatDisplayItem &) const override { return QString(); }
};

class MessageListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto renderer = std::make_unique<FixedHeightRenderer>();
        m_renderer = renderer.get();
        m_view = std::make_unique<MessageListView>(m_clock, std::move(renderer));
        m_view->resize(400, 400);
        m_view->show();
        QCoreApplication::processEvents();
    }

    /// The leading edge of the message's row, or none when it is off screen.
    std::optional<qreal> leadingOf(const QString &id) const
    {
        for (const ChatItemPosition &p : m_view->itemPositions()) {
            const ChatDisplayItem *item = m_view->itemAtIndex(p.index);
            const auto *m = item ? std::get_if<ChatMessageItem>(item) : nullptr;
            if (m && m->message.id == id)
                return p.leading;
        }
        return std::nullopt;
    }

    FakeClock m_clock;
    FixedHeightRenderer *m_renderer = nullptr;
    std::unique_ptr<MessageListView> m_view;
};

TEST_F(MessageListViewTest, ReportsEdgesAsViewportFractionsFromTheBottom)
{
    m_view->setItems(buildDisplayItems(minuteMessages(0, 20)), false); // D + 20 rows of 40
    QList<ChatItemPosition> positions = m_view->itemPositions();
    ASSERT_EQ(positions.size(), 10);
    EXPECT_EQ(positions.first(), (ChatItemPosition{0, 0.0, 0.1}));
    EXPECT_EQ(positions.last().index, 9);
    EXPECT_DOUBLE_EQ(positions.last().trailing, 1.0);

    // The row's lower edge lands on the middle.
    m_view->jumpTo(15, 0.5);
    EXPECT_EQ(leadingOf(u"m4"_s), 0.5);
    // The oldest rows cannot come lower than the content allows (820 - 400).
    m_view->jumpTo(20, 0);
    EXPECT_DOUBLE_EQ(m_view->offset(), 420);
    EXPECT_DOUBLE_EQ(m_view->itemPositions().last().trailing, 1.0);
}

// In the middle, and at the oldest end, where the day's separator is on
// screen: older messages of the same day move it up to them, while the rows
// shown stay where they were.
TEST_F(MessageListViewTest, OlderPagesArrivingLeaveTheViewportWhereItIs)
{
    const struct {
        int index;
        qreal alignment;
        QString watched;
    } places[] = {{12, 0.3, u"m27"_s}, {20, 0, u"m22"_s}};
    for (const auto &place : places) {
        m_view->setItems({}, false);
        m_view->setItems(buildDisplayItems(minuteMessages(20, 20)), true);
        m_view->jumpTo(place.index, place.alignment);
        const std::optional<qreal> before = leadingOf(place.watched);
        ASSERT_TRUE(before) << place.index;
        m_view->setItems(buildDisplayItems(minuteMessages(0, 40)), true);
        EXPECT_EQ(leadingOf(place.watched), before) << place.index;
    }
}

// A placement puts the row exactly where asked, even when too few older
// rows lie above it: the room left above the oldest row is filled by older
// rows as they come and goes as the view moves toward newer rows; the row
// stays put through rows that come until the user scrolls.
TEST_F(MessageListViewTest, APlacementLeavesRoomAboveTheOldestRowUntilItIsFilled)
{
    m_view->setItems(buildDisplayItems(minuteMessages(20, 20)), false); // D + 20 rows of 40
    m_view->placeAt(18, 0); // m21 on the bottom edge: only D and m20 above it
    EXPECT_EQ(leadingOf(u"m21"_s), 0.0);
    EXPECT_DOUBLE_EQ(m_view->maxOffset(), m_view->offset()) << "nothing scrolls into the room";
    m_view->setItems(buildDisplayItems(minuteMessages(20, 21)), false);
    EXPECT_EQ(leadingOf(u"m21"_s), 0.0) << "a new row at the tail leaves it placed";
    m_view->setItems(buildDisplayItems(minuteMessages(15, 26)), false);
    EXPECT_EQ(leadingOf(u"m21"_s), 0.0) << "older rows fill the room above";
    // 120 px of room are left; a scroll of 200 toward newer rows takes them.
    m_view->scrollByUser(-200);
    EXPECT_EQ(leadingOf(u"m21"_s), 0.5);
    m_view->scrollByUser(1000);
    const QList<ChatItemPosition> top = m_view->itemPositions();
    EXPECT_DOUBLE_EQ(top.last().trailing, 1.0) << "the room went: the oldest row ends on the top";
}

TEST_F(MessageListViewTest, NewMessagesAtTheTailAreHeldUnlessAtTheBottom)
{
    m_view->setItems(buildDisplayItems(minuteMessages(0, 30)), false);
    // Resting on the newest row: a new one shows at the bottom.
    m_view->setItems(buildDisplayItems(minuteMessages(0, 31)), false);
    EXPECT_EQ(leadingOf(u"m30"_s), 0.0);

    // Reading older rows: the rows read stay put, as they do when asked to
    // hold the top row at the bottom too.
    m_view->jumpTo(10, 0.5);
    const std::optional<qreal> reading = leadingOf(u"m20"_s);
    ASSERT_TRUE(reading);
    m_view->setItems(buildDisplayItems(minuteMessages(0, 34, 40)), false);
    EXPECT_NEAR(*leadingOf(u"m20"_s), *reading, 1e-9);

    // A little way up with the newest row still on screen is the end too:
    // the new row comes into view, the offset from the bottom kept.
    m_view->jumpTo(0, 0);
    m_view->scrollByUser(20);
    ASSERT_TRUE(leadingOf(u"m33"_s));
    m_view->setItems(buildDisplayItems(minuteMessages(0, 35)), false);
    ASSERT_TRUE(leadingOf(u"m34"_s));
    EXPECT_DOUBLE_EQ(*leadingOf(u"m34"_s), -20.0 / 400);
    EXPECT_DOUBLE_EQ(m_view->offset(), 20);

    // Held by its top row, the list keeps the topmost message shown where it is.
    m_view->jumpTo(0, 0);
    QString topId;
    for (const ChatItemPosition &p : m_view->itemPositions()) {
        const ChatDisplayItem *item = m_view->itemAtIndex(p.index);
        if (const auto *m = item ? std::get_if<ChatMessageItem>(item) : nullptr)
            topId = m->message.id;
    }
    const std::optional<qreal> top = leadingOf(topId);
    ASSERT_TRUE(top);
    m_view->setItems(buildDisplayItems(minuteMessages(0, 36)), false,
                     MessageListView::Hold::TopRow);
    ASSERT_TRUE(leadingOf(topId));
    EXPECT_NEAR(*leadingOf(topId), *top, 1e-9);
}

TEST_F(MessageListViewTest, AnimatedScrollRunsOnTheClock)
{
    m_view->setItems(buildDisplayItems(minuteMessages(0, 60)), false);
    QSignalSpy finished(m_view.get(), &MessageListView::animationFinished);
    QSignalSpy ended(m_view.get(), &MessageListView::scrollEnded);
    m_view->animateTo(40, 0.5, 600ms);
    m_clock.advance(300ms);
    EXPECT_TRUE(m_view->isAnimating());
    EXPECT_GT(m_view->offset(), 0);
    EXPECT_LT(m_view->offset(), 40 * 40 - 200);
    EXPECT_EQ(finished.count(), 0);
    m_clock.advance(320ms);
    EXPECT_FALSE(m_view->isAnimating());
    EXPECT_DOUBLE_EQ(m_view->offset(), 40 * 40 - 200);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(MessageListViewTest, AScrollToTheNewestFollowsItWhenTheNewestRowIsReplaced)
{
    QList<ChatMessage> messages = minuteMessages(0, 60);
    m_view->setItems(buildDisplayItems(messages), false);
    m_view->jumpTo(40, 0.5);
    // A sent bubble arrives and the list is asked to its end ...
    messages.append(minuteMessages(60, 1).first());
    messages.last().id = u"temp_1"_s;
    m_view->setItems(buildDisplayItems(messages), false);
    m_view->animateTo(0, 0, 400ms);
    m_clock.advance(100ms);
    ASSERT_TRUE(m_view->isAnimating());
    // ... and the service's message takes the bubble's place on the way.
    messages.last().id = u"m60"_s;
    m_view->setItems(buildDisplayItems(messages), false);
    EXPECT_TRUE(m_view->isAnimating());
    m_clock.advance(320ms);
    EXPECT_FALSE(m_view->isAnimating());
    EXPECT_DOUBLE_EQ(m_view->offset(), 0);
    EXPECT_EQ(leadingOf(u"m60"_s), 0.0);
}

TEST_F(MessageListViewTest, UserScrollsComeToRestAfterAQuietMoment)
{
    m_view->setItems(buildDisplayItems(minuteMessages(0, 60)), false);
    QSignalSpy user(m_view.get(), &MessageListView::userScrolled);
    QSignalSpy ended(m_view.get(), &MessageListView::scrollEnded);
    QWheelEvent wheel(QPointF(200, 200), m_view->mapToGlobal(QPointF(200, 200)), QPoint(0, 120),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_view->viewport(), &wheel);
    EXPECT_EQ(user.count(), 1);
    EXPECT_GT(m_view->offset(), 0); // wheel up shows older rows
    m_clock.advance(100ms);
    EXPECT_EQ(ended.count(), 0);
    m_clock.advance(60ms);
    EXPECT_EQ(ended.count(), 1);

    QTest::keyClick(m_view.get(), Qt::Key_End);
    EXPECT_EQ(m_view->offset(), 0);
    QTest::keyClick(m_view.get(), Qt::Key_Home);
    EXPECT_EQ(m_view->offset(), m_view->maxOffset());
}

TEST_F(MessageListViewTest, MeasuresOnlyTheRowsNearTheScreen)
{
    m_view->setItems(buildDisplayItems(minuteMessages(0, 600)), false);
    EXPECT_LT(m_renderer->measured, 60);
    m_renderer->painted = 0;
    m_view->repaint();
    EXPECT_EQ(m_renderer->painted, 10);
    // No widget per message: only the scroll area's own parts.
    EXPECT_LT(m_view->findChildren<QWidget *>().size(), 8);
}

TEST_F(MessageListViewTest, ClicksReportTheRowUnderThePointer)
{
    m_view->setItems(buildDisplayItems(minuteMessages(0, 5)), false);
    QSignalSpy clicked(m_view.get(), &MessageListView::rowClicked);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, QPoint(100, 380));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.first().at(0).toInt(), 0);
    EXPECT_EQ(clicked.first().at(1).value<ChatRowHit>().messageId, u"m4"_s);
}

TEST_F(MessageListViewTest, EveryPixelOfARowHitsThatRow)
{
    m_view->setItems(buildDisplayItems(minuteMessages(0, 20)), false);
    // A scroll by a part of a pixel: rows sit where rowRect() rounds them.
    m_view->scrollByUser(57.4);
    for (const ChatItemPosition &p : m_view->itemPositions()) {
        const QRect row = m_view->rowRect(p.index) & m_view->viewport()->rect();
        if (row.isEmpty())
            continue;
        EXPECT_EQ(m_view->indexAt(QPoint(10, row.top())), p.index) << "top pixel of " << p.index;
        EXPECT_EQ(m_view->indexAt(QPoint(10, row.bottom())), p.index)
            << "bottom pixel of " << p.index;
    }
}

// A new width drops every cached height: the row the reader had on the
// bottom edge is still there after the rows were measured again, and a list
// at its end stays at its end.
TEST(MessageListViewRemeasure, ANewWidthKeepsTheBottomRow)
{
    FakeClock clock;
    MessageListView view(clock, std::make_unique<WrappingRowRenderer>());
    view.resize(400, 400);
    view.show();
    QCoreApplication::processEvents();
    view.setItems(buildDisplayItems(minuteMessages(0, 120)), false);
    const auto bottomRow = [&view]() -> std::pair<QString, qreal> {
        const ChatItemPosition first = view.itemPositions().value(0);
        const auto *m = std::get_if<ChatMessageItem>(view.itemAtIndex(first.index));
        return {m ? m->message.id : QString(), first.leading};
    };
    view.jumpTo(60, 0);
    ASSERT_EQ(bottomRow().first, u"m59"_s);
    view.resize(240, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(bottomRow().first, u"m59"_s);
    EXPECT_NEAR(bottomRow().second, 0.0, 1e-9);
    view.resize(400, 400);
    view.relayout();
    EXPECT_EQ(bottomRow().first, u"m59"_s);

    view.jumpTo(0, 0);
    view.resize(300, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(bottomRow().first, u"m119"_s);
    EXPECT_DOUBLE_EQ(view.offset(), 0);
}

// Rows taller than their estimate: measured again at a new width while the
// list rests at its oldest end, the row on the bottom edge stays there,
// rather than the one the estimated heights' total would have stopped at.
TEST(MessageListViewRemeasure, ANewWidthAtTheOldestEndKeepsTheBottomRow)
{
    FakeClock clock;
    MessageListView view(clock, std::make_unique<WrappingRowRenderer>());
    view.resize(200, 400); // rows of 80, estimated at 56
    view.show();
    QCoreApplication::processEvents();
    view.setItems(buildDisplayItems(minuteMessages(0, 20)), false);
    view.jumpTo(20, 0);
    const auto bottomRow = [&view] {
        const auto *m =
            std::get_if<ChatMessageItem>(view.itemAtIndex(view.itemPositions().value(0).index));
        return m ? m->message.id : QString();
    };
    const QString before = bottomRow();
    ASSERT_FALSE(before.isEmpty());
    view.resize(190, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(bottomRow(), before);
}

} // namespace
} // namespace tavrin::test
