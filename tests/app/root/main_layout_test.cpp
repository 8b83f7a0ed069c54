/*
 * Drives the shell's main layout as a user and the system around it would: by resizing, clicking,
 * pressing keys, and changing the session, connectivity, theme or language. The tests build a
 * MainLayout, or the whole MyApp, over the fixture's provider container, change something, and
 * then compare the widgets with what the providers hold. The container has to be set up and signed
 * in before the layout is built, because the layout takes a reference to it. Calls to settle()
 * stand between a change and a check wherever the result may arrive later. The parameterised
 * suites reuse the same signed-in fixture for the offline banner, live switching and the PNG
 * renders.
 */
#include "shell_fixture.h"

#include "app/collections_wiring.h"
#include "app/navigation_wiring.h"
#include "app/root/live_updates_offline_banner.h"
#include "app/root/main_layout.h"
#include "app/root/main_layout_providers.h"
#include "app/root/main_sidebar.h"
#include "app/root/my_app.h"
#include "app/root/placeholder_page.h"
#include "app/root/slide_drawer.h"
#include "app/services/app_locale_notifier.h"
#include "shared/feedback/app_toast.h"
#include "shared/overlay/overlay_host.h"
#include "support/case_name.h"
#include "support/render_output.h"
#include "support/run_task.h"
#include "support/shown_looks.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Signs in an owner of one company before each test, with permissions for ask, note and calendar,
// so that the tabs the tests select have a row to stand for them. The second company holds no
// permissions.
class MainLayoutTest : public test::ShellFixture {
protected:
    void SetUp() override
    {
        signIn({test::shellCompany(u"c1"_s, u"Acme Trading"_s,
                                   {u"chat_ask"_s, u"view_note"_s, u"view_event_calendar"_s},
                                   u"owner"_s),
                test::shellCompany(u"c2"_s, u"Golden Lotus"_s, {})});
    }

    // Gives an empty string when the current page is not a PlaceholderPage, so a comparison with a
    // title fails cleanly instead of dereferencing null.
    QString pageTitle(const MainLayout &layout)
    {
        auto *page = qobject_cast<PlaceholderPage *>(layout.currentPage());
        return page ? page->title() : QString();
    }
};

// Walks the width over the form boundary in both directions: 1280 is desktop, 1023 is narrow and
// 1024 is desktop again. The selection lives in selectedTabProvider and not in either form, which
// is why it can survive the switch.
TEST_F(MainLayoutTest, NarrowingKeepsTheSelectedTab)
{
    MainLayout layout(*m_container);
    layout.resize(1280, 800);
    layout.show();
    settle();
    EXPECT_EQ(layout.form(), MainLayout::Form::desktop);
    m_container->read(selectedTabProvider.notifier()).setState(app_tabs::kNote);
    settle();
    EXPECT_EQ(pageTitle(layout), u"Note"_s);
    // The pointer is kept to prove identity later. A page rebuilt for the narrow form would carry
    // the same title but lose whatever state the user had in it.
    QWidget *notePage = layout.currentPage();

    layout.resize(1023, 800);
    settle();
    EXPECT_EQ(layout.form(), MainLayout::Form::narrow) << "1023 px is not desktop size";
    EXPECT_EQ(layout.currentPage(), notePage) << "the page itself moves into the drawer form";
    EXPECT_EQ(layout.findChild<QLabel *>(u"narrowTopBarTitle"_s)->text(), u"Note"_s);
    EXPECT_TRUE(layout.currentPage()->isVisible());

    layout.resize(1024, 800);
    settle();
    EXPECT_EQ(layout.form(), MainLayout::Form::desktop);
    EXPECT_EQ(m_container->read(selectedTabProvider), app_tabs::kNote);
}

// The page heading and the narrow top bar would repeat the same title, so exactly one of them may
// show it. Both ways into the narrow form are covered: a page that was already there when the
// window shrank, and one built while it was narrow.
TEST_F(MainLayoutTest, TheNarrowFormNamesThePageOnce)
{
    MainLayout layout(*m_container);
    layout.resize(1280, 800);
    layout.show();
    settle();
    auto *page = qobject_cast<PlaceholderPage *>(layout.currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isHeadingVisible()) << "no top bar on the desktop: the page names itself";

    layout.resize(800, 700);
    settle();
    ASSERT_EQ(layout.form(), MainLayout::Form::narrow);
    EXPECT_TRUE(layout.findChild<QLabel *>(u"narrowTopBarTitle"_s)->isVisible());
    EXPECT_FALSE(page->isHeadingVisible()) << "the top bar already says it";
    // Selecting another tab only now makes the layout build the note page in the narrow form, so
    // it never gets a desktop-to-narrow change that could hide its heading.
    m_container->read(selectedTabProvider.notifier()).setState(app_tabs::kNote);
    settle();
    auto *note = qobject_cast<PlaceholderPage *>(layout.currentPage());
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isHeadingVisible()) << "a page built in the narrow form as well";

    layout.resize(1280, 800);
    settle();
    EXPECT_TRUE(note->isHeadingVisible());
    // The first page is no longer the current one here, yet its heading must be back too. The
    // change of form therefore has to reach the pages kept behind the selected one, and those
    // pages must stay alive.
    EXPECT_TRUE(page->isHeadingVisible());
}

// Compares a selected and an unselected row at the same pixel near the right end. Chat is the
// selected tab by default, so note serves as the plain row.
TEST_F(MainLayoutTest, TheSelectedRowIsHighlightedAcrossTheWholeDrawer)
{
    MainLayout layout(*m_container);
    layout.resize(900, 700);
    layout.show();
    settle();
    layout.drawer()->open();
    settle();
    QWidget *selected = layout.drawerSidebar()->findChild<QWidget *>(u"navItem_chat"_s);
    QWidget *other = layout.drawerSidebar()->findChild<QWidget *>(u"navItem_note"_s);
    ASSERT_TRUE(selected && other);
    // Guards the pixel check below: in a row of 420 px or less, a tint of fixed width could reach
    // the end as well and the test would prove nothing.
    ASSERT_GT(selected->width(), 420) << "wider than the old fixed span";
    const QImage on = selected->grab().toImage();
    const QImage off = other->grab().toImage();
    // Three pixels in from the right and halfway down: a 600 px wide image is sampled at x 597.
    // Staying off the very edge and away from the label leaves only the background to compare.
    const QPoint nearEnd(on.width() - 3, on.height() / 2);
    EXPECT_NE(on.pixel(nearEnd), off.pixel(nearEnd)) << "the tint reaches the row's end";
}

// Each call to handleMobileBack() undoes one step, in a fixed order: the open drawer, then the
// open collection, then the tab, until chat is reached. Each stage checks that the steps after it
// are untouched.
TEST_F(MainLayoutTest, BackClosesTheDrawerThenReturnsToChat)
{
    // The collections area's step: going back leaves an open collection first.
    addCollectionRows(*m_areas);
    MainLayout layout(*m_container);
    layout.resize(800, 700);
    layout.show();
    settle();
    ASSERT_EQ(layout.form(), MainLayout::Form::narrow);
    m_container->read(selectedTabProvider.notifier()).setState(app_tabs::kNote);
    QTest::mouseClick(layout.findChild<QWidget *>(u"drawerMenuButton"_s), Qt::LeftButton);
    ASSERT_TRUE(layout.drawer()->isOpenOrOpening());

    layout.handleMobileBack();
    EXPECT_FALSE(layout.drawer()->isOpenOrOpening());
    EXPECT_EQ(m_container->read(selectedTabProvider), app_tabs::kNote) << "only the drawer closed";

    // The drawer is already closed, so this call has to fall to the collection step. The tab must
    // still be note afterwards, which shows that one press does not undo two things.
    m_container->read(selectedCollectionProvider.notifier()).setState(u"col-1"_s);
    layout.handleMobileBack();
    EXPECT_FALSE(m_container->read(selectedCollectionProvider).has_value());
    EXPECT_EQ(m_container->read(selectedTabProvider), app_tabs::kNote);

    layout.handleMobileBack();
    EXPECT_EQ(m_container->read(selectedTabProvider), app_tabs::kChat);
    layout.handleMobileBack();
    EXPECT_EQ(m_container->read(selectedTabProvider), app_tabs::kChat)
        << "nothing left to go back to";
}

// Escape goes to the topmost thing first. With a popover over the open drawer, the first press
// closes the popover alone and the second closes the drawer.
TEST_F(MainLayoutTest, EscapeClosesTheDrawerOnceNothingFloatsAboveIt)
{
    QWidget window;
    // The overlay host and the layout are siblings under one plain window, so the floating label
    // can lie above the drawer without being part of it.
    auto *overlay = new OverlayHost(&window);
    auto *layout = new MainLayout(*m_container, &window);
    window.resize(800, 700);
    layout->resize(window.size());
    window.show();
    // Key events follow the focus widget, and a window has one only while it is active. Without
    // this wait QApplication::focusWidget() could be null below.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    settle();
    ASSERT_EQ(layout->form(), MainLayout::Form::narrow);
    QTest::mouseClick(layout->findChild<QWidget *>(u"drawerMenuButton"_s), Qt::LeftButton);
    ASSERT_TRUE(layout->drawer()->isOpenOrOpening());
    ASSERT_TRUE(layout->drawer()->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == layout->drawer())
        << "opening moves the keyboard into the drawer";

    auto *floating = new QLabel(u"menu"_s);
    bool floatingClosed = false;
    // The close callback only reports the request and has to remove the label itself. If it left
    // the label in place, the second Escape would meet the popover again and never get to the
    // drawer.
    overlay->addFloating(
        floating, OverlayLayer::Popover, [](QSize) { return QRect(10, 10, 100, 40); },
        [&] {
            floatingClosed = true;
            overlay->remove(floating);
        });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(floatingClosed) << "what floats above goes first";
    EXPECT_TRUE(layout->drawer()->isOpenOrOpening());
    settle();
    // The focus widget is asked for afresh, since closing the popover may have moved the focus
    // from where it was at the first press.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(layout->drawer()->isOpenOrOpening());
}

// One click on a drawer row must do both: select the tab and close the drawer. The close is
// checked without settling, so isOpenOrOpening() has to turn false as soon as closing begins.
TEST_F(MainLayoutTest, DrawerRowClosesTheDrawerAndSelects)
{
    MainLayout layout(*m_container);
    layout.resize(800, 700);
    layout.show();
    settle();
    layout.drawer()->open();
    MainSidebar *menu = layout.drawerSidebar();
    ASSERT_NE(menu, nullptr);
    QWidget *calendar = menu->findChild<QWidget *>(u"navItem_event_calendar"_s);
    ASSERT_NE(calendar, nullptr);
    QTest::mouseClick(calendar, Qt::LeftButton);
    EXPECT_FALSE(layout.drawer()->isOpenOrOpening());
    EXPECT_EQ(m_container->read(selectedTabProvider), app_tabs::kEventCalendar);
    // The drawer is closing by now, so isVisible() would depend on its ancestors.
    // isVisibleTo(menu) asks only whether the label is shown within the menu itself.
    EXPECT_TRUE(menu->findChild<QWidget *>(u"sidebarVersion"_s)->isVisibleTo(menu))
        << "the drawer always shows the version";
}

// The two ways live updates can be impaired here: offline is switched on and off during the test,
// while a failing role fetch is built into the container and lasts for the whole case.
enum class BannerFault : quint8 { offline, roleFetchFails };

struct BannerCase {
    const char *name;
    const char *language;
    ThemeMode mode;
    BannerFault fault;
    // UTF-8 text, read with fromUtf8 because the Burmese strings are not Latin-1. The name and
    // language codes are plain ASCII.
    const char *expected;
};

// The strip shows while live updates are impaired, in the window's language,
// and goes when they recover.
class LiveUpdatesBanner
    : public MainLayoutTest
    , public ::testing::WithParamInterface<BannerCase> {};

// The offline cases start live, lose the connection and get it back. The role-fetch cases are
// impaired from the start and have no recovery step, as their override fails on every fetch.
TEST_P(LiveUpdatesBanner, ShowsWhileDegradedAndGoesOnRecovery)
{
    const BannerCase &c = GetParam();
    // The override can only be given when a container is made, so the one from SetUp is replaced
    // and the sign-in repeated on the new one. This must come before the layout is built on it.
    if (c.fault == BannerFault::roleFetchFails) {
        m_container = makeContainer({currentRoleProvider.overrideWith(
            [](Ref) -> QCoro::Task<Result<std::optional<RoleDetail>>> {
                co_return Failure{u"role channel down"_s};
            })});
        signIn({test::shellCompany(u"c1"_s, u"Acme Trading"_s, {u"chat_ask"_s})});
    }
    m_scope.setLanguageCode(QString::fromLatin1(c.language));
    themeController().setMode(c.mode);
    MainLayout layout(*m_container);
    layout.resize(1280, 800);
    layout.show();
    settle();
    auto *banner = layout.findChild<LiveUpdatesOfflineBanner *>();
    ASSERT_NE(banner, nullptr);
    if (c.fault == BannerFault::offline) {
        EXPECT_FALSE(banner->strip()->isVisible()) << "nothing to say while live";
        setOnline(false);
    }
    EXPECT_TRUE(banner->isDegraded());
    EXPECT_TRUE(banner->strip()->isVisible());
    EXPECT_EQ(banner->stripText(), QString::fromUtf8(c.expected));
    EXPECT_EQ(banner->strip()->accessibleName(), QString::fromUtf8(c.expected));
    // QRect::bottom() is the last row inside the rectangle, so a strip in rows 0 to 35 with a page
    // starting at row 36 passes, while an overlap of a single row fails.
    EXPECT_LT(banner->strip()->geometry().bottom(), banner->child()->geometry().top())
        << "the strip sits above the page, not over it";
    EXPECT_LE(banner->strip()->height(), 40) << "a slim strip";

    const QString path = test::renderOutputDir(u"shell"_s) + u"/offline_banner_"_s +
                         QString::fromLatin1(c.name) + u".png"_s;
    EXPECT_TRUE(banner->grab(QRect(0, 0, banner->width(), 120)).save(path));

    if (c.fault == BannerFault::offline) {
        setOnline(true);
        EXPECT_FALSE(banner->isDegraded());
        EXPECT_FALSE(banner->strip()->isVisible()) << "gone once live updates recover";
        EXPECT_TRUE(banner->stripText().isEmpty());
        // Connectivity has three states. An empty optional means no probe has answered yet, and it
        // must not bring the strip up, or it would flash at every start.
        setOnline(std::nullopt);
        EXPECT_FALSE(banner->strip()->isVisible()) << "not probed yet is not offline";
    }
}

// The offline text is rendered in both languages and both themes. The reconnecting text takes one
// theme per language, which still covers each translation.
INSTANTIATE_TEST_SUITE_P(
    MainLayout, LiveUpdatesBanner,
    ::testing::Values(
        BannerCase{"offline_en_light", "en", ThemeMode::Light, BannerFault::offline,
                   "You're offline. What you see may be out of date until the connection is "
                   "back."},
        BannerCase{"offline_en_dark", "en", ThemeMode::Dark, BannerFault::offline,
                   "You're offline. What you see may be out of date until the connection is "
                   "back."},
        BannerCase{"offline_my_light", "my", ThemeMode::Light, BannerFault::offline,
                   "အော့ဖ်လိုင်း ဖြစ်နေပါသည်။ ချိတ်ဆက်မှု ပြန်ရသည်အထိ မြင်နေရသော "
                   "အချက်အလက်များ နောက်ကျနေနိုင်ပါသည်။"},
        BannerCase{"offline_my_dark", "my", ThemeMode::Dark, BannerFault::offline,
                   "အော့ဖ်လိုင်း ဖြစ်နေပါသည်။ ချိတ်ဆက်မှု ပြန်ရသည်အထိ မြင်နေရသော "
                   "အချက်အလက်များ နောက်ကျနေနိုင်ပါသည်။"},
        BannerCase{"reconnecting_en_dark", "en", ThemeMode::Dark, BannerFault::roleFetchFails,
                   "Reconnecting… Live updates are paused."},
        BannerCase{"reconnecting_my_light", "my", ThemeMode::Light, BannerFault::roleFetchFails,
                   "ပြန်လည်ချိတ်ဆက်နေသည်… တိုက်ရိုက် အပ်ဒိတ်များ ခေတ္တရပ်ထားပါသည်။"}),
    test::CaseName{});

struct LayoutSwitchCase {
    const char *name;
    bool language;
    int width;
};

// The shell open while the theme or the language changes shows what a shell
// built afterwards shows: the narrow top bar's title, icons and tooltips too.
class MainLayoutLiveSwitch
    : public MainLayoutTest
    , public ::testing::WithParamInterface<LayoutSwitchCase> {
protected:
    // Puts the light theme and English back while the fixture still exists, so the base TearDown
    // has to run last.
    void TearDown() override
    {
        themeController().setMode(ThemeMode::Light);
        m_scope.setLanguageCode(u"en"_s);
        MainLayoutTest::TearDown();
    }
};

// Uses a freshly built layout as the expected result instead of a list of texts and icons. Any
// widget that reads the theme or the language once, at construction, makes the two differ.
TEST_P(MainLayoutLiveSwitch, ShowsWhatALayoutBuiltAfterTheChangeShows)
{
    MainLayout open(*m_container);
    open.resize(GetParam().width, 700);
    open.show();
    settle();
    // Without this snapshot the test could pass for the wrong reason: if the change had no effect
    // anywhere, the open and the fresh layout would still match.
    const QStringList before = test::shownLooks(&open);
    if (GetParam().language)
        m_scope.setLanguageCode(u"my"_s);
    else
        themeController().setMode(ThemeMode::Dark);
    settle();
    const QStringList after = test::shownLooks(&open);
    EXPECT_NE(after, before) << "the change shows on the open layout";
    MainLayout fresh(*m_container);
    // The width has to match the open layout's, since a different form would show different
    // widgets.
    fresh.resize(GetParam().width, 700);
    fresh.show();
    settle();
    EXPECT_EQ(after, test::shownLooks(&fresh));
}

INSTANTIATE_TEST_SUITE_P(MainLayout, MainLayoutLiveSwitch,
                         ::testing::Values(LayoutSwitchCase{"desktop_language", true, 1280},
                                           LayoutSwitchCase{"desktop_theme", false, 1280},
                                           LayoutSwitchCase{"narrow_language", true, 800},
                                           LayoutSwitchCase{"narrow_theme", false, 800}),
                         test::CaseName{});

// The strip's text must be translated again while it is on screen, not only the next time it
// appears. Going offline is expected to show it at once, so there is no settle() before the check.
TEST_F(MainLayoutTest, BannerFollowsALanguageSwitchWhileShown)
{
    MainLayout layout(*m_container);
    layout.resize(800, 700);
    layout.show();
    setOnline(false);
    auto *banner = layout.findChild<LiveUpdatesOfflineBanner *>();
    ASSERT_TRUE(banner->strip()->isVisible()) << "shown in the narrow form as well";
    const QString english = banner->stripText();
    m_scope.setLanguageCode(u"my");
    settle();
    EXPECT_NE(banner->stripText(), english);
    EXPECT_TRUE(banner->stripText().startsWith(u"အော့ဖ်လိုင်း"_s));
}

// One message for one fault: while the shell's banner says the service cannot
// be reached the no-connection toast is held back; without the banner (not
// probed yet, or reachable again) it shows.
TEST_F(MainLayoutTest, NoConnectionToastWaitsWhileTheBannerSaysOffline)
{
    // Whatever was wired before, the application view takes it over.
    AppToast::setConnectivitySource([] { return std::optional<bool>(false); });
    // The source set above reports offline for good. If the app did not replace it with its own,
    // the toast in the second half would still be held back and the test would fail.
    MyApp app(*m_container);
    app.resize(1280, 800);
    app.show();
    settle();
    AppToast::Options error;
    error.isError = true;

    setOnline(false);
    settle();
    // Without a degraded state there is no banner, and the missing toast would prove nothing about
    // the rule.
    ASSERT_TRUE(m_container->read(liveUpdatesDegradedProvider));
    AppToast::show(AppToast::kNoConnectionText, error);
    settle();
    EXPECT_EQ(AppToast::liveMessage(), std::nullopt) << "the banner already says so";
    EXPECT_EQ(AppToast::visibleCardCount(), 0);

    // Not probed is a different state from offline: the banner goes, so the very same toast call
    // must now produce one card.
    setOnline(std::nullopt);
    settle();
    AppToast::show(AppToast::kNoConnectionText, error);
    settle();
    EXPECT_EQ(AppToast::liveMessage(), std::optional<QString>(AppToast::kNoConnectionText))
        << "no banner on screen: the toast is the only message";
    EXPECT_EQ(AppToast::visibleCardCount(), 1);
}

struct LayoutRenderCase {
    const char *name;
    const char *language;
    ThemeMode mode;
    QSize size;
    bool expanded;
    bool drawerOpen;
};

class MainLayoutRender
    : public MainLayoutTest
    , public ::testing::WithParamInterface<LayoutRenderCase> {};

// Renders the whole application to a PNG for each case and also checks that the form follows from
// the width. The image is only saved, not compared with a stored one.
TEST_P(MainLayoutRender, WritesPng)
{
    const LayoutRenderCase &c = GetParam();
    // Setting the locale is an asynchronous task, so it is run to its end here. The states that
    // follow are also set before the app is built, so that it starts out with them.
    test::runTask(
        m_container->read(appLocaleProvider.notifier()).setLocale(QString::fromLatin1(c.language)));
    m_container->read(sidebarExpandedProvider.notifier()).setState(c.expanded);
    m_container->read(selectedTabProvider.notifier()).setState(app_tabs::kNote);
    MyApp app(*m_container);
    // The app applies the account's theme as it starts; the case's comes after.
    themeController().setMode(c.mode);
    app.resize(c.size);
    app.show();
    settle();
    auto *layout = app.findChild<MainLayout *>();
    ASSERT_NE(layout, nullptr);
    if (c.drawerOpen)
        layout->drawer()->open();
    settle();
    // The expected form comes from the same 1024 px boundary: the 1280 px cases must be desktop
    // and the 800 px cases narrow.
    EXPECT_EQ(layout->form(),
              c.size.width() >= 1024 ? MainLayout::Form::desktop : MainLayout::Form::narrow);
    const QString path = test::renderOutputDir(u"shell"_s) + u"/main_layout_"_s +
                         QString::fromLatin1(c.name) + u".png"_s;
    EXPECT_TRUE(app.grab().save(path));
}

// The drawer exists for the narrow form, so only narrow cases open it, and the expanded sidebar is
// tried only on the desktop.
INSTANTIATE_TEST_SUITE_P(
    MainLayout, MainLayoutRender,
    ::testing::Values(
        LayoutRenderCase{"desktop_en_light", "en", ThemeMode::Light, QSize(1280, 800), false,
                         false},
        LayoutRenderCase{"desktop_en_dark_expanded", "en", ThemeMode::Dark, QSize(1280, 800), true,
                         false},
        LayoutRenderCase{"desktop_my_light_expanded", "my", ThemeMode::Light, QSize(1280, 800),
                         true, false},
        LayoutRenderCase{"desktop_my_dark", "my", ThemeMode::Dark, QSize(1280, 800), false, false},
        LayoutRenderCase{"narrow_en_light", "en", ThemeMode::Light, QSize(800, 700), false, false},
        LayoutRenderCase{"narrow_en_dark_drawer", "en", ThemeMode::Dark, QSize(800, 700), false,
                         true},
        LayoutRenderCase{"narrow_my_light_drawer", "my", ThemeMode::Light, QSize(800, 700), false,
                         true},
        LayoutRenderCase{"narrow_my_dark", "my", ThemeMode::Dark, QSize(800, 700), false, false}),
    test::CaseName{});

} // namespace
} // namespace tavrin
