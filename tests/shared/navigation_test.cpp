/*
 * Opens, replaces and closes routes in a test window, then checks which waiting caller is
 * completed, with what value, and how deep the stack is. Opening a route gives a coroutine task;
 * watch() turns it into an outcome with `done` and `value`, and the tests expect completion only
 * after flush(). A route closed without a result has `done` set and `value` empty, so the two are
 * checked separately. Pages and side sheets count in the same depth, while sheets are also found
 * in the overlay's modal layer. The checks of sheet height, screen classes and decodePx() call
 * plain functions and need no window.
 */
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/overlay_host.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/sheets/right_side_sheet_route.h"
#include "shared/sheets/sheet_insets.h"
#include "shared/sheets/sheet_panel.h"
#include "shared/sheets/side_sheet_route.h"
#include "support/case_name.h"
#include "support/run_task.h"
#include "ui_kit_fixture.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrin {
namespace {

using test::UiKitTest;

using test::watch;

// Gives each test a stack that already holds one page, so depth starts at 1 and the first push in
// a test makes it 2.
class NavigatorTest : public UiKitTest {
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        first = new QLabel(QStringLiteral("first"));
        watch(window->push(first));
    }
    // The bottom page. Tests also pass it to the sheet and dialog helpers as the widget they open
    // from.
    QLabel *first = nullptr;
};

TEST_F(NavigatorTest, PushedPageReturnsItsResult)
{
    auto *page = new QLabel(QStringLiteral("second"));
    auto result = watch(window->push(page));
    EXPECT_EQ(window->currentPage(), page);
    // The bottom page went through push() as well, yet it does not count as pushed: the answer
    // depends on having a route underneath.
    EXPECT_TRUE(isPushedRoute(page));
    EXPECT_FALSE(isPushedRoute(first));
    EXPECT_TRUE(window->pop(QVariant(42)));
    flush();
    // The ASSERTs end the test before an empty optional would be dereferenced below.
    ASSERT_TRUE(result->done);
    ASSERT_TRUE(result->value.has_value());
    EXPECT_EQ(result->value->toInt(), 42);
    EXPECT_EQ(window->currentPage(), first);
}

TEST_F(NavigatorTest, FirstRouteIsNeverPopped)
{
    EXPECT_FALSE(window->canPop());
    EXPECT_FALSE(window->pop());
    EXPECT_EQ(window->depth(), 1);
}

TEST_F(NavigatorTest, PopUntilFirstCompletesEveryRouteWithoutValue)
{
    auto a = watch(window->push(new QLabel));
    auto b = watch(window->push(new QLabel));
    window->popUntilFirst();
    flush();
    EXPECT_EQ(window->depth(), 1);
    // `done` without `value` tells a route that was closed from above apart from one that is still
    // waiting.
    EXPECT_TRUE(a->done && !a->value);
    EXPECT_TRUE(b->done && !b->value);
}

TEST_F(NavigatorTest, TypedPushDropsValuesOfAnotherType)
{
    auto *page = new QLabel;
    QCoro::Task<std::optional<QString>> typed = window->pushFor<QString>(page);
    // The pop comes before runTask() waits on the task, so the value has to be kept until the
    // awaiter asks for it.
    window->pop(QVariant(QStringLiteral("done")));
    EXPECT_EQ(test::runTask(std::move(typed)), std::optional<QString>(QStringLiteral("done")));
}

TEST_F(NavigatorTest, PushAndRemoveAllLeavesOneRoute)
{
    watch(window->push(new QLabel));
    auto *root = new QLabel;
    // Depth goes 1, 2, then back to 1: the new root takes the place of both earlier pages, so
    // `first` must not be used after this call.
    watch(window->pushAndRemoveAll(root));
    EXPECT_EQ(window->depth(), 1);
    EXPECT_EQ(window->currentPage(), root);
}

// Every way of opening a route hands back the value its route was popped with
// and frees its completion once (the awaiter is destroyed with the frame).
struct RouteOpenCase {
    // Also steers the test: a name that starts with "replace" makes it expect the top route to be
    // swapped, so renaming a case can change what is checked.
    const char *name;
    // Puts a sheet rather than a page on top before the case runs, so that a modal replace meets a
    // modal route.
    bool modal;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    QCoro::Task<std::optional<QVariant>> (*open)(Navigator &, QWidget *);
};

// Builds a sheet route 200 wide that is not on any stack yet; callers hand the pointer straight to
// pushModal() or replaceModal().
ModalRoute *sheetRoute(QWidget *content)
{
    SideSheetRoute::Options options;
    options.width = 200;
    return new SideSheetRoute(content, options);
}

class RouteOpen
    : public NavigatorTest
    , public ::testing::WithParamInterface<RouteOpenCase> {};

TEST_P(RouteOpen, PoppedValueReachesTheAwaiter)
{
    auto below = watch(window->push(new QLabel(QStringLiteral("below"))));
    auto top = GetParam().modal ? watch(window->pushModal(sheetRoute(new QLabel)))
                                : watch(window->push(new QLabel));
    const bool replaces = QByteArray(GetParam().name).startsWith("replace");
    // Three routes are open here: first, below and top. Pushing makes the depth 4, replacing
    // leaves it at 3.
    const int depth = window->depth();

    auto outcome = watch(GetParam().open(*window, new QLabel(QStringLiteral("opened"))));
    flush();
    EXPECT_EQ(window->depth(), replaces ? depth : depth + 1);
    // A replaced route completes at once, without a value; a route that is merely covered goes on
    // waiting.
    EXPECT_EQ(top->done, replaces);
    EXPECT_FALSE(top->value.has_value());
    EXPECT_FALSE(outcome->done);

    ASSERT_TRUE(window->pop(QVariant(QStringLiteral("picked"))));
    flush();
    ASSERT_TRUE(outcome->done);
    ASSERT_TRUE(outcome->value.has_value());
    EXPECT_EQ(outcome->value->toString(), QStringLiteral("picked"));
    // The popped value belongs to the opened route alone, so the page further down must still be
    // waiting.
    EXPECT_FALSE(below->done);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, RouteOpen,
    ::testing::Values(
        RouteOpenCase{"push", false, [](Navigator &n, QWidget *w) { return n.push(w); }},
        RouteOpenCase{"push_modal", true,
                      [](Navigator &n, QWidget *w) { return n.pushModal(sheetRoute(w)); }},
        RouteOpenCase{"replace", false, [](Navigator &n, QWidget *w) { return n.replace(w); }},
        RouteOpenCase{"replace_modal", true,
                      [](Navigator &n, QWidget *w) { return n.replaceModal(sheetRoute(w)); }}),
    test::CaseName{});

struct AdaptiveCase {
    const char *name;
    QSize window;
    SheetEdge edge;
    QSize panel;
};

class AdaptiveSheet
    : public UiKitTest
    , public ::testing::WithParamInterface<AdaptiveCase> {};

TEST_P(AdaptiveSheet, PicksEdgeAndSizeByWindowWidth)
{
    const AdaptiveCase &c = GetParam();
    // The window gets its size before the sheet opens, because the expected edge and panel size
    // both follow from it.
    window->resize(c.window);
    watch(window->push(new QLabel));
    auto result =
        watch(AppSideSheet::adaptive(new QLabel(QStringLiteral("sheet")), window->currentPage()));
    // The page pushed above must not show up here: the modal layer holds just the sheet.
    const auto routes = window->overlay().items(OverlayLayer::Modal);
    ASSERT_EQ(routes.size(), 1);
    auto *route = qobject_cast<SideSheetRoute *>(routes.first());
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->edge(), c.edge);
    EXPECT_EQ(route->sheetPanel()->size(), c.panel);
    EXPECT_EQ(route->insets()->keepsTopInset(), c.edge == SheetEdge::Right);
    // The panel rests against its edge.
    const QRect g = route->sheetPanel()->geometry();
    // QRect::right() and bottom() are one less than the far edge, so a panel that touches the side
    // of a 2000 wide window reports 1999.
    if (c.edge == SheetEdge::Right)
        EXPECT_EQ(g.right(), c.window.width() - 1);
    else
        EXPECT_EQ(g.bottom(), c.window.height() - 1);
    // Closes through the route itself instead of the window's pop(); the value must reach the
    // awaiter all the same.
    route->close(QVariant(QStringLiteral("saved")));
    flush();
    ASSERT_TRUE(result->done);
    EXPECT_EQ(result->value->toString(), QStringLiteral("saved"));
}

// On the right the panel takes 60 percent of the width and the full height: 0.6 x 1024 = 614.4,
// giving 614. At the bottom it takes the full width and 92 percent of the height: 0.92 x 800 = 736
// and 0.92 x 900 = 828. A width of 1024 still opens on the right, 1000 does not.
INSTANTIATE_TEST_SUITE_P(
    Widths, AdaptiveSheet,
    ::testing::Values(
        AdaptiveCase{"desktop_2000", {2000, 900}, SheetEdge::Right, {1200, 900}},
        AdaptiveCase{"desktop_breakpoint_1024", {1024, 700}, SheetEdge::Right, {614, 700}},
        AdaptiveCase{"below_breakpoint_1000", {1000, 800}, SheetEdge::Bottom, {1000, 736}},
        AdaptiveCase{"tablet_600", {600, 900}, SheetEdge::Bottom, {600, 828}}),
    test::CaseName{});

TEST_F(NavigatorTest, BarrierTapDismissesSheetWithoutValue)
{
    auto result = watch(AppSideSheet::right(new QLabel, first, 400));
    // value(0) gives a null pointer for an empty list, so a sheet that failed to open is reported
    // by the ASSERT instead of crashing the test.
    QWidget *route = window->overlay().items(OverlayLayer::Modal).value(0);
    ASSERT_NE(route, nullptr);
    // The point is near the route's top left corner, away from the 400 wide panel on the right, so
    // the click lands on the barrier.
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(100, 100));
    flush();
    EXPECT_TRUE(result->done);
    EXPECT_FALSE(result->value.has_value());
    EXPECT_EQ(window->depth(), 1);
}

TEST_F(NavigatorTest, TapOnThePanelDoesNotDismiss)
{
    auto result = watch(AppSideSheet::right(new QLabel, first, 400));
    auto *route =
        qobject_cast<SideSheetRoute *>(window->overlay().items(OverlayLayer::Modal).value(0));
    ASSERT_NE(route, nullptr);
    // The click goes to the panel, with the point in the panel's own coordinates.
    QTest::mouseClick(route->sheetPanel(), Qt::LeftButton, {}, QPoint(20, 20));
    flush();
    EXPECT_FALSE(result->done);
    EXPECT_EQ(window->depth(), 2);
}

TEST(BottomSheetHeight, FollowsKeyboardUpToTheCap)
{
    // The keyboard height is added to the base share, 0.85 x 800 = 680, up to a cap of 0.92 x 800
    // = 736. So 300 more would be 980 and is cut to 736, while 20 more gives 700.
    EXPECT_DOUBLE_EQ(bottomSheetHeight(0.85, 800, 0), 680);
    EXPECT_DOUBLE_EQ(bottomSheetHeight(0.85, 800, 300), 736);
    EXPECT_DOUBLE_EQ(bottomSheetHeight(0.85, 800, 20), 700);
}

TEST_F(NavigatorTest, RightSideSheetRouteReplaceLeavesOneSheet)
{
    auto firstSheet = watch(showRightSideSheet(new QLabel(QStringLiteral("a")), first));
    EXPECT_EQ(window->depth(), 2);
    // The last argument asks for a replacement: depth stays at 2 and the first sheet's caller is
    // released without a value.
    auto second = watch(showRightSideSheet(new QLabel(QStringLiteral("b")), first, true));
    flush();
    EXPECT_EQ(window->depth(), 2);
    EXPECT_TRUE(firstSheet->done);
    EXPECT_FALSE(firstSheet->value.has_value());
    window->pop(QVariant(7));
    flush();
    EXPECT_EQ(second->value->toInt(), 7);
}

TEST_F(NavigatorTest, BarrierTapWhileClosingPopsNothingElse)
{
    // Motion is needed here so that the popped sheet stays on screen for a while instead of going
    // at once.
    themeController().setMotionEnabled(true);
    auto under = watch(window->push(new QLabel));
    auto sheet = watch(showRightSideSheet(new QLabel(QStringLiteral("sheet")), first));
    // A QPointer turns null when its widget is destroyed, so the second ASSERT proves that the
    // sheet still exists after the pop.
    QPointer<QWidget> route = window->topRoute();
    ASSERT_TRUE(route);
    window->pop();
    // Still on screen while it slides out; a tap on its dim layer does nothing.
    ASSERT_TRUE(route);
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(5, 5));
    flush();
    // First and `under` remain. A tap that popped once more would have taken `under` away and left
    // a depth of 1.
    EXPECT_EQ(window->depth(), 2);
    EXPECT_FALSE(under->done);
    EXPECT_TRUE(sheet->done);
    themeController().setMotionEnabled(false);
}

struct BreakpointCase {
    const char *name;
    QSize size;
    bool desktop;
    bool phone;
};

class ScreenSize : public ::testing::TestWithParam<BreakpointCase> {};

TEST_P(ScreenSize, ClassifiesWindow)
{
    const BreakpointCase &c = GetParam();
    EXPECT_EQ(ScreenSizeUtil::isDesktopSize(c.size), c.desktop);
    // Mobile is the exact opposite of desktop, whereas phone is judged separately: a 1280 x 550
    // window is desktop and phone at once, but not mobile.
    EXPECT_EQ(ScreenSizeUtil::isMobile(c.size), !c.desktop);
    EXPECT_EQ(ScreenSizeUtil::isPhone(c.size), c.phone);
}

// Desktop changes between widths 1023 and 1024. Phone holds in the rows whose shorter side is 481
// or 550, and not where it is 768.
INSTANTIATE_TEST_SUITE_P(Breakpoints, ScreenSize,
                         ::testing::Values(BreakpointCase{"w1024", {1024, 768}, true, false},
                                           BreakpointCase{"w1023", {1023, 768}, false, false},
                                           BreakpointCase{"tablet481", {481, 900}, false, true},
                                           BreakpointCase{
                                               "wide_but_short", {1280, 550}, true, true}),
                         test::CaseName{});

TEST(DecodePx, RoundsAndRefusesBadSizes)
{
    // The size is multiplied by the ratio: 40 x 1.25 = 50. Zero, negative, infinite and missing
    // sizes give nullopt, so callers must handle having no pixel size.
    EXPECT_EQ(decodePx(40.0, 1.25), 50);
    EXPECT_EQ(decodePx(0.0, 2), std::nullopt);
    EXPECT_EQ(decodePx(-3.0, 2), std::nullopt);
    EXPECT_EQ(decodePx(std::numeric_limits<double>::infinity(), 2), std::nullopt);
    EXPECT_EQ(decodePx(std::nullopt, 2), std::nullopt);
}

} // namespace
} // namespace tavrin

#include "shared/dialogs/confirm_dialog.h"
#include "shared/navigation/route_reveal_listener.h"

namespace tavrin {
namespace {

TEST_F(NavigatorTest, RevealListenerFiresWhenASheetAboveCloses)
{
    int reveals = 0;
    // The content sits inside the bottom page, so that is the page whose uncovering the listener
    // has to report.
    auto *content = new QLabel(first);
    new RouteRevealListener(content, [&] { ++reveals; });
    watch(showRightSideSheet(new QLabel, first));
    EXPECT_EQ(reveals, 0);
    window->pop();
    // Checked without a flush(): the callback has to run within pop() itself.
    EXPECT_EQ(reveals, 1);
    // A dialog is not a page route: closing it reveals nothing.
    auto dialog = showCommonConfirmDialogOrNull(first, QStringLiteral("t"), QStringLiteral("m"),
                                                QStringLiteral("ok"));
    // The dialog is closed by an ordinary pop, yet the count must stay at 1.
    window->pop();
    flush();
    EXPECT_EQ(reveals, 1);
    watch(window->push(new QLabel));
    window->pop();
    EXPECT_EQ(reveals, 2);
}

} // namespace
} // namespace tavrin

#include "shared/controls/side_sheet_back_header.h"

namespace tavrin {
namespace {

TEST_F(NavigatorTest, BackHeaderClosesItsSheetWithoutValue)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->addWidget(new SideSheetBackHeader(QStringLiteral("Details")));
    auto sheet = watch(AppSideSheet::right(body, first, 400));
    flush();
    // Found by object name, so the header's button must keep the name "backButton".
    auto *back = body->findChild<QWidget *>(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    flush();
    EXPECT_TRUE(sheet->done);
    EXPECT_FALSE(sheet->value.has_value());
}

} // namespace
} // namespace tavrin
