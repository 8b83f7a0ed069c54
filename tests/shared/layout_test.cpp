/*
 * Tests the frame around the pages: the app bar, the drawer toggle, the scaffold, and how pages
 * are pushed, replaced, closed and observed. Most tests push a widget onto the fixture's window,
 * flush so that layout and route changes take effect, and then read the state or click a button. A
 * push gives back a task that ends only when its route does, so it is handed to a helper instead
 * of being waited for on the spot.
 */
#include "core/state/provider_container.h"
#include "shared/controls/common_floating_action_button.h"
#include "shared/layout/common_app_bar.h"
#include "shared/layout/common_scaffold.h"
#include "shared/layout/scroll_un_scroll_widget.h"
#include "shared/navigation/app_drawer.h"
#include "shared/navigation/app_route_observer.h"
#include "shared/navigation/page_pusher.h"
#include "shared/navigation/zoom_drawer_controller.h"
#include "shared/sheets/app_side_sheet.h"
#include "support/log_capture.h"
#include "ui_kit_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::watch;

CommonAppBar::Options titled(const QString &title)
{
    CommonAppBar::Options o;
    o.title = title;
    return o;
}

class AppBarTest : public test::UiKitTest {
protected:
    // Looks the button up by object name, since the bar creates its buttons itself and the tests
    // hold no pointer to them.
    QAbstractButton *button(QWidget *bar, const QString &name)
    {
        return bar->findChild<QAbstractButton *>(name);
    }
};

TEST_F(AppBarTest, LeadingFollowsTheRouteAndTheDrawerFlag)
{
    // The first route has nothing below it to return to, so its bar shows no leading button. The
    // same bar on a second route gets the back button.
    auto *first = new CommonAppBar(titled(u"Home"_s));
    watch(window->push(first));
    flush();
    EXPECT_EQ(first->leading(), CommonAppBar::Leading::None);

    auto *page = new QWidget;
    auto *pushed = new CommonAppBar(titled(u"Details"_s), page);
    watch(window->push(page));
    flush();
    EXPECT_EQ(pushed->leading(), CommonAppBar::Leading::Back);
    QTest::mouseClick(button(pushed, u"appBarBack"_s), Qt::LeftButton);
    flush();
    // Back to the first page alone, so the click closed exactly one route.
    EXPECT_EQ(window->depth(), 1);

    CommonAppBar::Options drawer = titled(u"Chats"_s);
    drawer.drawer = true;
    auto *page2 = new QWidget;
    auto *menuBar = new CommonAppBar(drawer, page2);
    watch(window->push(page2));
    flush();
    // The drawer flag wins over a route that could be closed.
    EXPECT_EQ(menuBar->leading(), CommonAppBar::Leading::Menu);

    CommonAppBar::Options given = titled(u"Notes"_s);
    given.leading = new QLabel(u"<"_s);
    // This bar belongs to no route at all, and the widget given in the options is still used.
    CommonAppBar withLeading(given);
    EXPECT_EQ(withLeading.leading(), CommonAppBar::Leading::Given);
}

TEST_F(AppBarTest, BackActionReplacesClosingTheRoute)
{
    int backs = 0;
    auto *page = new QWidget;
    CommonAppBar::Options o = titled(u"Edit note"_s);
    o.onBack = [&] { ++backs; };
    auto *bar = new CommonAppBar(o, page);
    // A plain page goes below first, so that the tested bar sits on a route that could be closed.
    // The depth staying at 2 after the click then shows that the action ran in place of closing.
    watch(window->push(new QWidget));
    watch(window->push(page));
    flush();
    QTest::mouseClick(button(bar, u"appBarBack"_s), Qt::LeftButton);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(window->depth(), 2);
}

TEST_F(AppBarTest, TitleCentredOnlyOnDesktopWithTheFlag)
{
    CommonAppBar::Options o = titled(u"Calendar"_s);
    o.centerTitle = true;
    auto *bar = new CommonAppBar(o);
    watch(window->push(bar));
    flush();
    EXPECT_TRUE(bar->isTitleCentered());
    // Two pixels of slack allow for the rounding of whole-pixel centres.
    EXPECT_NEAR(bar->titleWidget()->geometry().center().x(), bar->width() / 2, 2);
    // At 800 wide the window no longer counts as desktop, so the same bar must drop the centring
    // while its flag is still set.
    window->resize(800, 700);
    flush();
    EXPECT_FALSE(bar->isTitleCentered());
    EXPECT_EQ(bar->height(), 58);
    EXPECT_EQ(bar->ruleColor().rgba(), 0xFFDFE2FFu);
}

// A drawer as the main layout binds one: it only remembers whether it is open.
struct FakeDrawer {
    // Created without an owner. One test passes it to the window by pushing it, and the other
    // wraps it in a unique pointer.
    QWidget *widget = new QWidget;
    bool open = false;
    DrawerOps ops()
    {
        // The three callbacks tell whether the drawer is open, open it and close it. They capture
        // this object, so it must stay in place while it is bound.
        return {[this] { return open; }, [this] { open = true; }, [this] { open = false; }};
    }
};

TEST_F(AppBarTest, MenuButtonTogglesTheDrawerAbove)
{
    CommonAppBar::Options o = titled(u"Chats"_s);
    o.drawer = true;
    FakeDrawer drawer;
    auto *bar = new CommonAppBar(o, drawer.widget);
    watch(window->push(drawer.widget));
    ZoomDrawerController controller;
    controller.bind(drawer.widget, drawer.ops());
    flush();
    QTest::mouseClick(button(bar, u"appBarMenu"_s), Qt::LeftButton);
    EXPECT_TRUE(drawer.open);
    // The null container shows that the drawer is found by climbing from the bar through its
    // parents and not through the session.
    toggleAppDrawer(bar, nullptr);
    EXPECT_FALSE(drawer.open);
}

TEST_F(AppBarTest, ToggleWithoutDrawerAboveUsesTheSessionController)
{
    ProviderContainer container;
    QWidget lone;
    {
        // The capture ends with this block, so its message can't satisfy the second check for the
        // same text at the end of the test.
        test::LogCapture log;
        toggleAppDrawer(&lone, &container);
        EXPECT_TRUE(log.contains(u"drawer toggle dropped"_s));
    }
    FakeDrawer drawer;
    // Gives the test ownership, so that it can destroy the drawer while the controller is still in
    // use.
    std::unique_ptr<QWidget> owner(drawer.widget);
    // The lone widget has no drawer among its parents, so after this the toggle can reach one only
    // through the session's controller.
    container.read(zoomDrawerControllerProvider)->bind(drawer.widget, drawer.ops());
    toggleAppDrawer(&lone, &container);
    EXPECT_TRUE(drawer.open);
    toggleAppDrawer(&lone, &container);
    EXPECT_FALSE(drawer.open);
    // A drawer that is gone unbinds itself: the toggle only logs again.
    owner.reset();
    test::LogCapture log;
    toggleAppDrawer(&lone, &container);
    EXPECT_TRUE(log.contains(u"drawer toggle dropped"_s));
}

TEST_F(AppBarTest, ScaffoldFloatsTheActionButtonInTheCorner)
{
    auto *fab = new CommonFloatingActionButton([] {});
    CommonScaffold::Options frame;
    frame.appBar = new CommonAppBar(titled(u"Tasks"_s));
    frame.body = new QWidget;
    frame.floatingActionButton = fab;
    auto *scaffold = new CommonScaffold(frame);
    watch(window->push(scaffold));
    flush();
    // QRect::right() is the last pixel inside, one less than x plus width: a button at 100 that is
    // 56 wide has right() 155 and its edge at 156. The added 1 gives the true edge, and bottom()
    // works the same way.
    EXPECT_EQ(fab->geometry().right() + 1, scaffold->width() - CommonScaffold::kFabMargin);
    EXPECT_EQ(fab->geometry().bottom() + 1, scaffold->height() - CommonScaffold::kFabMargin);
    EXPECT_EQ(scaffold->body()->geometry().top(), scaffold->appBar()->height());
}

class PagePusherTest : public test::UiKitTest {};

// The three pushes build on each other. The plain one makes the depth 2, the replacing one swaps
// the top page and stays at 2, and the clearing one leaves its page as the only route.
TEST_F(PagePusherTest, FlagsChooseHowThePageIsShown)
{
    auto *home = new QWidget;
    watch(window->push(home));
    int callbacks = 0;
    auto *second = new QWidget;
    PagePushOptions push;
    push.callback = [&] { ++callbacks; };
    EXPECT_TRUE(pagePusher(home, second, push));
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(window->depth(), 2);
    auto *replaced = new QWidget;
    PagePushOptions replace;
    replace.pushAndReplace = true;
    pagePusher(second, replaced, replace);
    flush();
    EXPECT_EQ(window->depth(), 2);
    EXPECT_EQ(window->topRoute(), replaced);
    PagePushOptions clear;
    clear.removeBackStacks = true;
    auto *root = new QWidget;
    pagePusher(replaced, root, clear);
    flush();
    EXPECT_EQ(window->depth(), 1);
    // With nothing left below it, the page counts as the root and not as a pushed route.
    EXPECT_FALSE(isPushedRoute(root));
    // Outside any navigator nothing happens and the page is not leaked.
    QWidget lone;
    // The guarded pointer turns null when the widget is deleted, which is how the test sees that
    // the refused page was cleaned up.
    QPointer<QWidget> orphan = new QWidget;
    EXPECT_FALSE(pagePusher(&lone, orphan));
    flush();
    // Deferred deletions may be left waiting by ordinary event processing outside a running loop,
    // so they are delivered explicitly before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(orphan.isNull());
}

// The outer optional tells whether the task has finished and the inner one holds what the page
// returned, if anything. The slot is shared and taken by value, so the coroutine's own copy keeps
// it alive while it is suspended. QCoro tasks start at once, so callers may drop the returned
// task.
QCoro::Task<> recordMap(QCoro::Task<std::optional<QVariantMap>> task,
                        std::shared_ptr<std::optional<std::optional<QVariantMap>>> out)
{
    *out = co_await std::move(task);
}

TEST_F(PagePusherTest, PushToCompletesWithTheMapThePageReturns)
{
    auto *home = new QWidget;
    watch(window->push(home));
    auto out = std::make_shared<std::optional<std::optional<QVariantMap>>>();
    recordMap(pushTo(home, new QWidget), out);
    window->pop(QVariant(QVariantMap{{u"saved"_s, true}}));
    flush();
    ASSERT_TRUE(out->has_value());
    ASSERT_TRUE(out->value().has_value());
    EXPECT_TRUE(out->value()->value(u"saved"_s).toBool());
    // The slot still holds the first map at this point, so finding it empty at the end proves that
    // the second push finished too and returned nothing.
    recordMap(pushTo(home, new QWidget), out);
    window->pop();
    flush();
    EXPECT_FALSE(out->value().has_value());
}

TEST_F(PagePusherTest, RouteObserverSeesPagesButNotSheets)
{
    AppRouteObserver observer;
    auto *home = new QWidget;
    watch(window->push(home));
    // The observer is attached once the home page is up, so the first push it can see is the page
    // that covers it.
    observer.attach(window.get());
    int covered = 0;
    int uncovered = 0;
    QObject receiver;
    observer.subscribe(
        &receiver, home, [&] { ++covered; }, [&] { ++uncovered; });
    watch(window->push(new QWidget));
    flush();
    EXPECT_EQ(covered, 1);
    window->pop();
    flush();
    EXPECT_EQ(uncovered, 1);
    // The sheet opens over the same page and closes again, and neither count may move from 1.
    watch(AppSideSheet::right(new QWidget, home, 300));
    flush();
    window->pop();
    flush();
    EXPECT_EQ(covered, 1);
    EXPECT_EQ(uncovered, 1);
}

TEST_F(PagePusherTest, ScrollUnScrollWrapsOnlyWithTheFlag)
{
    ScrollUnScrollWidget plain(false, new QLabel(u"Column"_s));
    EXPECT_EQ(plain.scrollArea(), nullptr);
    auto *wide = new QLabel(u"A very wide table header"_s);
    // The header is made wider than it would be by its text, as a table header that calls for
    // sideways scrolling.
    wide->setMinimumWidth(900);
    ScrollUnScrollWidget scrolled(true, wide);
    ASSERT_NE(scrolled.scrollArea(), nullptr);
    EXPECT_EQ(scrolled.scrollArea()->widget(), wide);
    // Only sideways scrolling is offered, so the vertical bar has to stay off however tall the
    // content is.
    EXPECT_EQ(scrolled.scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

} // namespace
} // namespace tavrin
