/*
 * Tests where a popover card is placed, when it opens and closes, and how it handles content
 * taller than its maximum. Placement is checked through plain functions with fixed rectangles. The
 * other tests send enter, leave and click events to a label in the fixture's window and move a
 * test clock by hand, so the closing delay is checked to the millisecond without waiting. The last
 * suite writes the card as PNG files in two languages and both themes.
 */
#include "l10n/app_localizations.h"
#include "shared/overlay/hover_popover.h"
#include "shared/overlay/overlay_host.h"
#include "support/case_name.h"
#include "support/render_output.h"
#include "ui_kit_fixture.h"

#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

struct PlaceCase {
    const char *name;
    QRect target;
    QSize card;
    TooltipDirection direction;
    QPoint expected;
};

class PopoverPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PopoverPlacement, StaysInsideAndFlips)
{
    const PlaceCase &c = GetParam();
    EXPECT_EQ(popoverPosition(QSize(800, 600), c.card, c.target, c.direction), c.expected);
}

// The card is centred on the target with a gap of 8. In the first row x is 400 + 20 - 50 = 370 and
// y is 300 - 40 - 8 = 252. Near the top the card would start at 20 - 48 = -28, so it goes below,
// at 20 + 20 + 8 = 48. Near the bottom it would end at 628 of 600, so it goes above, at 560 - 48 =
// 512. At the right edge x is held to 800 - 100 - 8 = 692, and a card wider than the window starts
// at the left margin of 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, PopoverPlacement,
    ::testing::Values(
        PlaceCase{"up_above", {400, 300, 40, 20}, {100, 40}, TooltipDirection::Up, {370, 252}},
        PlaceCase{"up_flips_below_near_top",
                  {400, 20, 40, 20},
                  {100, 40},
                  TooltipDirection::Up,
                  {370, 48}},
        PlaceCase{"down_flips_above_near_bottom",
                  {400, 560, 40, 20},
                  {100, 40},
                  TooltipDirection::Down,
                  {370, 512}},
        PlaceCase{"pushed_left_at_right_edge",
                  {780, 300, 20, 20},
                  {100, 40},
                  TooltipDirection::Up,
                  {692, 252}},
        PlaceCase{
            "wider_than_window", {400, 300, 40, 20}, {900, 40}, TooltipDirection::Up, {8, 252}}),
    test::CaseName{});

TEST(PopoverMaxSize, LeavesEightPixelsEachSide)
{
    EXPECT_EQ(popoverMaxSize(QSize(800, 600)), QSize(784, 584));
    // 10 - 16 and 4 - 16 are negative; the result stops at zero instead of becoming an invalid
    // size.
    EXPECT_EQ(popoverMaxSize(QSize(10, 4)), QSize(0, 0));
}

class HoverPopoverTest : public test::UiKitTest {
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        target = new QLabel(u"target"_s, window.get());
        // Leaves room above and below, so a card opens on the side asked for unless a test moves
        // the target.
        target->setGeometry(300, 300, 80, 30);
        target->show();
    }
    // sendEvent delivers at once, so the popover's state can be checked on the next line. The
    // positions are only fillers that the event's constructor asks for.
    static void enter(QWidget *w)
    {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(w, &e);
    }
    static void leave(QWidget *w)
    {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    }
    QLabel *target = nullptr;
};

TEST_F(HoverPopoverTest, CardSurvivesTripFromTargetToCard)
{
    HoverPopover *popover = attachTooltip(target, u"Edit"_s);
    ASSERT_NE(popover, nullptr);
    enter(target);
    ASSERT_TRUE(popover->isShown());
    // Above the target.
    EXPECT_LT(popover->card()->geometry().bottom(), target->geometry().top());
    leave(target);
    // 30 ms is inside the closing delay of 60 ms. Entering the card has to cancel the pending
    // close, which the next 100 ms prove.
    clock.advance(30ms);
    enter(popover->card());
    clock.advance(100ms);
    EXPECT_TRUE(popover->isShown());
    leave(popover->card());
    // Leaving the card starts a full delay again: still open after 59 ms, closed at 60.
    clock.advance(59ms);
    EXPECT_TRUE(popover->isShown());
    clock.advance(1ms);
    EXPECT_FALSE(popover->isShown());
}

// Hovering alone opens the card without pinning it; the first click pins the open card instead of
// closing it, and only the second click closes it.
TEST_F(HoverPopoverTest, TapPinsAndSecondTapCloses)
{
    HoverPopover::Options o;
    o.tapToToggle = true;
    auto *popover = new HoverPopover(
        target, [] { return new QLabel(u"seen by"_s); }, o);
    enter(target);
    EXPECT_TRUE(popover->isShown());
    QTest::mouseClick(target, Qt::LeftButton);
    EXPECT_TRUE(popover->isPinned());
    clock.advance(100ms);
    EXPECT_TRUE(popover->isShown());
    QTest::mouseClick(target, Qt::LeftButton);
    EXPECT_FALSE(popover->isShown());
}

TEST_F(HoverPopoverTest, PinnedCardClosesOnTapOutside)
{
    HoverPopover::Options o;
    o.tapToToggle = true;
    // With hover switched off, the click alone has to both open and pin the card.
    o.showOnHover = false;
    auto *popover = new HoverPopover(
        target, [] { return new QLabel(u"card"_s); }, o);
    QTest::mouseClick(target, Qt::LeftButton);
    ASSERT_TRUE(popover->isPinned());
    // The catcher covers the window under the card.
    QWidget *catcher = window->childAt(20, 700);
    ASSERT_NE(catcher, nullptr);
    QTest::mouseClick(catcher, Qt::LeftButton, {}, QPoint(20, 700));
    EXPECT_FALSE(popover->isShown());
}

TEST_F(HoverPopoverTest, ResolverDecidesTheSide)
{
    HoverPopover::Options o;
    o.directionResolver = [](QPoint topLeft, QSize window) {
        return topLeft.y() < window.height() / 2 ? TooltipDirection::Down : TooltipDirection::Up;
    };
    // Moves the target into the upper half of the window, where the resolver answers Down; the
    // card must then lie below it.
    target->move(300, 40);
    auto *popover = new HoverPopover(
        target, [] { return new QLabel(u"card"_s); }, o);
    enter(target);
    EXPECT_EQ(popover->currentDirection(), TooltipDirection::Down);
    EXPECT_GT(popover->card()->geometry().top(), target->geometry().bottom());
}

QLabel *manyLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << u"Seen by member %1"_s.arg(i);
    auto *label = new QLabel(lines.join(u'\n'));
    // The scroll area may hold other labels, so the tests find this one by its name.
    label->setObjectName(u"cardLines"_s);
    return label;
}

TEST_F(HoverPopoverTest, MaxHeightScrollsTheContentInsteadOfCuttingIt)
{
    HoverPopover::Options o;
    o.maxHeight = 120;
    auto *popover = new HoverPopover(
        target, [] { return manyLines(30); }, o);
    // Opens the card directly, without hover; flush then lets the layout settle before heights are
    // read.
    popover->show();
    flush();
    QWidget *card = popover->card();
    ASSERT_NE(card, nullptr);
    EXPECT_LE(card->height(), 120 + 3) << "the card keeps to the maximum (plus its frame)";
    auto *scroll = card->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    auto *lines = card->findChild<QLabel *>(u"cardLines"_s);
    // A label squeezed below its size hint would lose lines that no scrolling could bring back.
    EXPECT_GE(lines->height(), lines->sizeHint().height()) << "every line is laid out";
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // With the bar at its end, the label's bottom pixel row is mapped into the viewport; a row
    // inside it means that the last line isn't cut off.
    const QPoint lastLine = lines->mapTo(scroll->viewport(), QPoint(0, lines->height() - 1));
    EXPECT_LT(lastLine.y(), scroll->viewport()->height()) << "the last line can be reached";
}

// The maximum is a limit, not a fixed height: two lines stay under 150 although 300 is allowed,
// and the bar has nothing to scroll.
TEST_F(HoverPopoverTest, ShortContentUnderTheMaximumTakesItsOwnHeight)
{
    HoverPopover::Options o;
    o.maxHeight = 300;
    auto *popover = new HoverPopover(
        target, [] { return manyLines(2); }, o);
    popover->show();
    flush();
    auto *scroll = popover->card()->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_LT(popover->card()->height(), 150);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "nothing to scroll";
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
}

TEST_F(HoverPopoverTest, OpensWithTheCardAnimation)
{
    // Motion has to be on before the card opens, since that is when the animation is created.
    themeController().setMotionEnabled(true);
    HoverPopover *popover = attachTooltip(target, u"Edit"_s);
    enter(target);
    QWidget *card = popover->card();
    ASSERT_NE(card, nullptr);
    auto *rise = card->findChild<QVariantAnimation *>();
    ASSERT_NE(rise, nullptr);
    EXPECT_EQ(rise->duration(), int(theme().motion.popoverCard.count()));
    EXPECT_EQ(rise->duration(), 200);
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(card->graphicsEffect());
    ASSERT_NE(fade, nullptr) << "the card starts faded out";
    EXPECT_LT(fade->opacity(), 0.5);
    // Jumps to the end of the animation instead of waiting 200 ms; reaching it must remove the
    // opacity effect.
    rise->setCurrentTime(rise->duration());
    EXPECT_EQ(card->graphicsEffect(), nullptr) << "fully shown at the end";
    themeController().setMotionEnabled(false);

    leave(target);
    // Waits out the closing delay, so that the next enter opens the card afresh, now with motion
    // off.
    clock.advance(60ms);
    enter(target);
    EXPECT_EQ(popover->card()->findChild<QVariantAnimation *>(), nullptr)
        << "without motion the card is shown at once";
    EXPECT_EQ(popover->card()->graphicsEffect(), nullptr);
}

struct PopoverRenderCase {
    const char *name;
    const char *language;
    ThemeMode mode;
};

// The base fixture takes no parameter, so the parameter interface is added beside it; TEST_P needs
// both.
class PopoverRender
    : public HoverPopoverTest
    , public ::testing::WithParamInterface<PopoverRenderCase> {};

TEST_P(PopoverRender, WritesPng)
{
    const PopoverRenderCase &c = GetParam();
    themeController().setMode(c.mode);
    const AppLocalizations &l10n =
        AppLocalizations::forLanguageCode(QString::fromLatin1(c.language));
    HoverPopover::Options o;
    o.maxHeight = 110;
    o.maxWidth = 260;
    o.direction = TooltipDirection::Down;
    auto *popover = new HoverPopover(
        target,
        [&l10n] {
            return popoverTextLabel(QStringList{l10n.shellOfflineBanner(),
                                                l10n.shellReconnectingBanner(),
                                                l10n.uiKitSearchHint(), l10n.shellOfflineBanner()}
                                        .join(u"\n\n"_s));
        },
        o);
    popover->show();
    flush();
    ASSERT_NE(popover->card(), nullptr);
    // The height limit of 110 may be passed only by the 3 pixels granted to the frame.
    EXPECT_LE(popover->card()->height(), 110 + 3);
    // Covers card and target together with a margin of 16, so the picture shows how the two lie to
    // each other.
    const QRect area =
        popover->card()->geometry().united(target->geometry()).adjusted(-16, -16, 16, 16);
    const QString path = test::renderOutputDir(u"ui_kit"_s) + u"/popover_scroll_"_s +
                         QString::fromLatin1(c.name) + u".png"_s;
    EXPECT_TRUE(window->grab(area).save(path));
    // The theme controller is shared, so a dark row must not leave its mode to the next test.
    themeController().setMode(ThemeMode::Light);
}

INSTANTIATE_TEST_SUITE_P(HoverPopover, PopoverRender,
                         ::testing::Values(PopoverRenderCase{"en_light", "en", ThemeMode::Light},
                                           PopoverRenderCase{"en_dark", "en", ThemeMode::Dark},
                                           PopoverRenderCase{"my_light", "my", ThemeMode::Light},
                                           PopoverRenderCase{"my_dark", "my", ThemeMode::Dark}),
                         test::CaseName{});

} // namespace
} // namespace tavrin
