/*
 * Checks a row that slides aside to uncover an action, then a selectable policy card. The row
 * tests share a page pushed onto the fixture's window and two counters, one for content taps and
 * one for actions, which tell where a click ended up. Drags are either fed straight into the row's
 * drag methods or made with mouse events on its content. The open row is recorded statically, so
 * it is shared between rows and outlives a single test. The card tests build a card from option()
 * and read which values its callback collected.
 */
#include "shared/lists/swipe_action_row.h"
#include "shared/theme/app_colors.h"
#include "support/case_name.h"
#include "ui_kit_fixture.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

class SwipeRowTest : public test::UiKitTest {
protected:
    // The counters are captured as pointers and must outlive the row; the tests pass the fixture's
    // own fields. Calling this twice stacks two rows on the page, and the fixed height of 56 keeps
    // clicks at y = 20 inside the row.
    SwipeActionRow *makeRow(int *contentTaps, int *actions)
    {
        auto *content = new QPushButton(u"conversation"_s);
        QObject::connect(content, &QPushButton::clicked, content,
                         [contentTaps] { ++*contentTaps; });
        SwipeActionRow::Options o;
        o.action = [actions] { ++*actions; };
        o.iconAsset = u"assets/svgs/archive_icon.svg"_s;
        o.color = AppColors::dangerRed();
        auto *row = new SwipeActionRow(content, o, page);
        page->layout()->addWidget(row);
        row->setFixedHeight(56);
        return row;
    }
    // The base set-up runs before the window is used, and the page gets its layout here because
    // makeRow adds rows to it.
    void SetUp() override
    {
        UiKitTest::SetUp();
        page = new QWidget;
        new QVBoxLayout(page);
        test::watch(window->push(page));
    }
    // Skips mouse events and feeds one signed distance in pixels, negative for left. Callers read
    // reveal() right after dragEnded, so the settled value must be there without waiting.
    static void drag(SwipeActionRow *row, int dx)
    {
        row->dragStarted();
        row->dragBy(dx);
        row->dragEnded();
    }
    QWidget *page = nullptr;
    int taps = 0;
    int actions = 0;
};

struct DragCase {
    const char *name;
    int dx;
    // Runs from 0 for closed to 1 for fully open.
    double reveal;
};

class SwipeDrag
    : public SwipeRowTest
    , public ::testing::WithParamInterface<DragCase> {};

TEST_P(SwipeDrag, SettlesOpenOrClosed)
{
    SwipeActionRow *row = makeRow(&taps, &actions);
    drag(row, GetParam().dx);
    EXPECT_DOUBLE_EQ(row->reveal(), GetParam().reveal);
}

// In a left-to-right layout a drag to the left opens the row, and the limit lies between 34 and 35
// px. A drag of 200 px still ends at 1 and not beyond, and 40 px the other way leaves the row
// closed.
INSTANTIATE_TEST_SUITE_P(Distances, SwipeDrag,
                         ::testing::Values(DragCase{"left_34_closes", -34, 0},
                                           DragCase{"left_35_opens", -35, 1},
                                           DragCase{"towards_trailing_stays_closed", 40, 0},
                                           DragCase{"past_full_width_stays_open", -200, 1}),
                         test::CaseName{});

TEST_F(SwipeRowTest, RealMouseDragOpensTheRow)
{
    SwipeActionRow *row = makeRow(&taps, &actions);
    flush();
    QWidget *content = row->findChild<QPushButton *>();
    QTest::mousePress(content, Qt::LeftButton, {}, QPoint(200, 20));
    // Six steps of 10 px go from 200 to 140, 60 px in all and past the 35 px needed to open. The
    // events go to the button inside, so the row must take the drag over from its child; otherwise
    // the release would count as a tap on the content.
    for (int x = 190; x >= 140; x -= 10)
        QTest::mouseMove(content, QPoint(x, 20));
    QTest::mouseRelease(content, Qt::LeftButton, {}, QPoint(140, 20));
    EXPECT_DOUBLE_EQ(row->reveal(), 1);
    EXPECT_TRUE(row->isOpenRow());
    EXPECT_EQ(taps, 0);
}

TEST_F(SwipeRowTest, OnlyOneRowOpen)
{
    SwipeActionRow *a = makeRow(&taps, &actions);
    SwipeActionRow *b = makeRow(&taps, &actions);
    a->open();
    b->open();
    EXPECT_DOUBLE_EQ(a->reveal(), 0);
    EXPECT_EQ(SwipeActionRow::openRow(), b);
    // Starting to drag A closes B even if A is released closed.
    a->dragStarted();
    // 10 px is too short to open, so A settles closed. B was closed when the drag began, which
    // leaves no open row on record.
    a->dragBy(-10);
    a->dragEnded();
    EXPECT_DOUBLE_EQ(b->reveal(), 0);
    EXPECT_EQ(SwipeActionRow::openRow(), nullptr);
}

TEST_F(SwipeRowTest, TapOnOpenContentClosesWithoutReachingIt)
{
    SwipeActionRow *row = makeRow(&taps, &actions);
    flush();
    row->open();
    // The first tap on an open row is used up by closing it, so the button underneath must not
    // report a click.
    QTest::mouseClick(row->findChild<QPushButton *>(), Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_EQ(taps, 0);
    EXPECT_DOUBLE_EQ(row->reveal(), 0);
}

TEST_F(SwipeRowTest, ActionTapClosesThenRunsOnce)
{
    SwipeActionRow *row = makeRow(&taps, &actions);
    flush();
    row->open();
    // actionRect() is in the row's coordinates, so the click is sent to the row itself and not to
    // the content.
    QTest::mouseClick(row, Qt::LeftButton, {}, row->actionRect().center());
    EXPECT_EQ(actions, 1);
    EXPECT_DOUBLE_EQ(row->reveal(), 0);
    // Closed: a tap there now reaches the content, not the action.
    QTest::mouseClick(row->findChild<QPushButton *>(), Qt::LeftButton, {},
                      row->actionRect().center());
    EXPECT_EQ(actions, 1);
}

TEST_F(SwipeRowTest, RightToLeftSlidesRightWithActionAtLeft)
{
    SwipeActionRow *row = makeRow(&taps, &actions);
    row->setLayoutDirection(Qt::RightToLeft);
    flush();
    // The same 40 px to the right that leaves a left-to-right row closed opens this one, because
    // directions are mirrored.
    drag(row, 40);
    EXPECT_DOUBLE_EQ(row->reveal(), 1);
    EXPECT_EQ(row->actionRect().left(), 0);
    EXPECT_GT(row->findChild<QPushButton *>()->x(), 0);
}

TEST_F(SwipeRowTest, DisposedOpenRowClearsTheRecord)
{
    SwipeActionRow *row = makeRow(&taps, &actions);
    row->open();
    // The record must be cleared on destruction, or openRow() would hand out a dangling pointer to
    // the next row that opens.
    delete row;
    EXPECT_EQ(SwipeActionRow::openRow(), nullptr);
}

} // namespace
} // namespace tavrin

#include "shared/lists/policy_option_card.h"

#include <QLabel>

namespace tavrin {
namespace {

class PolicyCardTest : public test::UiKitTest {
protected:
    // The list is captured as a pointer and must outlive the card. A card counts as chosen when
    // value equals groupValue, apart from preview mode.
    static PolicyOptionCard::Options option(QString value, QString group, QStringList *picked)
    {
        PolicyOptionCard::Options o;
        o.value = std::move(value);
        o.groupValue = std::move(group);
        o.title = u"Unlimited"_s;
        o.onSelect = [picked](const QString &v) { picked->append(v); };
        return o;
    }
};

// The card only reports the tap. It stays unchosen because its groupValue is still non_restrict;
// changing the choice is up to the owner.
TEST_F(PolicyCardTest, TapReportsValueWithoutChangingTheChoice)
{
    QStringList picked;
    PolicyOptionCard card(option(u"unlimited"_s, u"non_restrict"_s, &picked));
    card.resize(400, 120);
    card.show();
    EXPECT_FALSE(card.isChosen());
    QTest::mouseClick(&card, Qt::LeftButton);
    EXPECT_EQ(picked, QStringList{u"unlimited"_s});
    EXPECT_FALSE(card.isChosen());
}

TEST_F(PolicyCardTest, DisabledCardTakesNoTaps)
{
    QStringList picked;
    PolicyOptionCard::Options o = option(u"unlimited"_s, u"unlimited"_s, &picked);
    o.disabled = true;
    PolicyOptionCard card(o);
    card.resize(400, 120);
    card.show();
    QTest::mouseClick(&card, Qt::LeftButton);
    // The radio is a child widget with mouse events of its own, so it is clicked separately from
    // the card.
    QTest::mouseClick(card.findChild<QWidget *>(u"policyRadio"_s), Qt::LeftButton);
    EXPECT_TRUE(picked.isEmpty());
    EXPECT_NE(card.graphicsEffect(), nullptr);
}

// Preview overrides the comparison: the card is chosen although "a" differs from "b". It also
// ignores taps, and its body text has no left indent, as there is no radio beside it.
TEST_F(PolicyCardTest, PreviewIsChosenWithoutRadioAndFlushBody)
{
    QStringList picked;
    PolicyOptionCard::Options o = option(u"a"_s, u"b"_s, &picked);
    o.preview = true;
    o.body = u"Members may chat with anyone."_s;
    o.bullets = {{u"Best For:"_s, u"open teams"_s}};
    PolicyOptionCard card(o);
    EXPECT_TRUE(card.isChosen());
    EXPECT_FALSE(card.hasRadio());
    EXPECT_EQ(card.findChild<QWidget *>(u"policyRadio"_s), nullptr);
    auto *body = card.findChild<QLabel *>(u"policyBody"_s);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->contentsMargins().left(), 0);
    QTest::mouseClick(&card, Qt::LeftButton);
    EXPECT_TRUE(picked.isEmpty());
}

TEST_F(PolicyCardTest, BulletLeadIsEscaped)
{
    QStringList picked;
    PolicyOptionCard::Options o = option(u"a"_s, u"a"_s, &picked);
    o.bullets = {{u"<b>Lead</b>"_s, u"x & y"_s}};
    PolicyOptionCard card(o);
    auto *bullet = card.findChild<QLabel *>(u"policyBullet"_s);
    ASSERT_NE(bullet, nullptr);
    // The lead must appear as literal text, so its own tags arrive as entities. The check stops
    // before the closing tag and leaves the card free to wrap the lead in markup of its own.
    EXPECT_TRUE(bullet->text().contains(u"&lt;b&gt;Lead"_s));
    EXPECT_TRUE(bullet->text().contains(u"x &amp; y"_s));
}

} // namespace
} // namespace tavrin
