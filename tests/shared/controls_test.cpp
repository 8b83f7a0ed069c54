/*
 * Drives the small shared controls with simulated clicks, keys and hover, then reads back their
 * colours, sizes and state. Controls that are a KitTapTarget go through one parameterised test of
 * the common tap rules, and special looks have tests of their own. Radio and switch only report
 * the wanted value and change when the caller sets it, while the tab bar writes to a
 * TabController. The remote picture tests put a coroutine in place of CommonSvg's static loader
 * and call flush() before they read results.
 */
#include "shared/controls/action_chip_button.h"
#include "shared/controls/app_floating_close_button.h"
#include "shared/controls/common_floating_action_button.h"
#include "shared/controls/common_ink_well.h"
#include "shared/controls/common_radio.h"
#include "shared/controls/common_split_outlined_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/common_switch.h"
#include "shared/controls/common_tab_bar.h"
#include "shared/controls/copy_action_button.h"
#include "shared/controls/hoverable_table_icon.h"
#include "shared/controls/row_action_disc.h"
#include "shared/controls/search_close_button.h"
#include "shared/controls/tab_controller.h"
#include "shared/theme/app_colors.h"
#include "support/case_name.h"
#include "ui_kit_fixture.h"

#include <QApplication>
#include <QCoroSignal>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QSignalSpy>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Sends the enter or leave event straight to the widget, so the real pointer's place does not
// matter. sendEvent() delivers at once and does not take ownership, so the events can live on the
// stack and the look can be read right after the call.
void hover(QWidget *w, bool in)
{
    if (in) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(w, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
    }
}

// One control under the shared tap test. make() builds it around the given action and returns a
// raw pointer that the test takes ownership of.
struct TapTargetCase {
    const char *name;
    std::function<KitTapTarget *(std::function<void()>)> make;
};

class TapTargets
    : public test::UiKitTest
    , public ::testing::WithParamInterface<TapTargetCase> {};

// Holds each control to the same rules: a click runs the action once, Space does so when the
// control has focus, and an emptied action stops taps from counting.
TEST_P(TapTargets, ClickAndKeyboardRunTheActionOncePerTap)
{
    int runs = 0;
    std::unique_ptr<KitTapTarget> target(GetParam().make([&] { ++runs; }));
    // expandedTo() takes the larger value in each direction, so a hint of 120 × 30 becomes 120 ×
    // 48 and small controls still get a fair target.
    target->resize(target->sizeHint().expandedTo(QSize(48, 48)));
    target->show();
    // Copy buttons take taps on their icon only, at the right edge.
    const QPoint at = qobject_cast<CopyActionButton *>(target.get())
                          ? static_cast<CopyActionButton *>(target.get())->iconBox().center()
                          : target->rect().center();
    QTest::mouseClick(target.get(), Qt::LeftButton, {}, at);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(target->focusPolicy(), Qt::StrongFocus);
    // Key events act on the focused control, so focus is given before Space is sent.
    target->setFocus();
    QTest::keyClick(target.get(), Qt::Key_Space);
    EXPECT_EQ(runs, 2);
    // The same point that worked before is clicked again, so a count still at 2 is due to the
    // missing action and not to a missed target.
    target->setAction({});
    QTest::mouseClick(target.get(), Qt::LeftButton, {}, at);
    EXPECT_EQ(runs, 2);
}

// A new tap control joins the shared rules by adding a case here. gtest wants distinct names made
// of letters, digits and underscores, so the case names keep to these.
INSTANTIATE_TEST_SUITE_P(
    Kit, TapTargets,
    ::testing::Values(
        TapTargetCase{"ink_well",
                      [](std::function<void()> a) -> KitTapTarget * {
                          return new CommonInkWell(new QLabel(u"Row"_s), std::move(a), 8.0);
                      }},
        TapTargetCase{"floating_action",
                      [](std::function<void()> a) -> KitTapTarget * {
                          return new CommonFloatingActionButton(std::move(a));
                      }},
        TapTargetCase{"action_chip",
                      [](std::function<void()> a) -> KitTapTarget * {
                          return new ActionChipButton(u"assets/svgs/edit_icon.svg"_s, u"Edit"_s,
                                                      std::move(a), AppColors::fromArgb(0xFF235BFF),
                                                      AppColors::fromArgb(0xFFE2EAFF));
                      }},
        TapTargetCase{"floating_close",
                      [](std::function<void()> a) -> KitTapTarget * {
                          return new AppFloatingCloseButton(std::move(a));
                      }},
        TapTargetCase{"copy",
                      [](std::function<void()> a) -> KitTapTarget * {
                          return new CopyActionButton(std::move(a), u"Copy"_s);
                      }},
        TapTargetCase{"search_close",
                      [](std::function<void()> a) -> KitTapTarget * {
                          return new SearchCloseButton(std::move(a));
                      }},
        TapTargetCase{"table_icon",
                      [](std::function<void()> a) -> KitTapTarget * {
                          return new HoverableTableIcon(
                              {u"assets/svgs/trash_icon.svg"_s, AppColors::fromArgb(0xFFFFE4E2),
                               AppColors::fromArgb(0xFFFA2B0F), false, std::nullopt},
                              std::move(a));
                      }},
        TapTargetCase{"row_disc",
                      [](std::function<void()> a) -> KitTapTarget * {
                          RowActionDisc::Options o;
                          o.iconAsset = u"assets/svgs/archive_icon.svg"_s;
                          o.iconColor = AppColors::fromArgb(0xFF235BFF);
                          o.fillColor = AppColors::fromArgb(0xFFE2EAFF);
                          o.tooltip = u"Archive"_s;
                          return new RowActionDisc(o, std::move(a));
                      }}),
    test::CaseName{});

class SmallButtonTest : public test::UiKitTest {};

// Busy and disabled both refuse taps and show the arrow cursor, but they look different: a busy
// disc keeps its full icon colour, while one without an action fades.
TEST_F(SmallButtonTest, RowDiscBusyAndDisabledLooks)
{
    int runs = 0;
    RowActionDisc::Options o;
    o.iconAsset = u"assets/svgs/archive_icon.svg"_s;
    o.iconColor = AppColors::fromArgb(0xFF235BFF);
    o.fillColor = AppColors::fromArgb(0xFFE2EAFF);
    o.tooltip = u"Archive"_s;
    o.busy = true;
    RowActionDisc disc(o, [&] { ++runs; });
    disc.show();
    EXPECT_TRUE(disc.hasTooltip());
    QTest::mouseClick(&disc, Qt::LeftButton);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(disc.currentIconColor(), o.iconColor);
    EXPECT_EQ(disc.cursor().shape(), Qt::ArrowCursor);
    // Ending the busy state brings back both the taps and the hand cursor, with the action given
    // at construction still in place.
    disc.setBusy(false);
    QTest::mouseClick(&disc, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(disc.cursor().shape(), Qt::PointingHandCursor);
    disc.setAction({});
    // The slack leaves room for alpha being rounded to 8 bits: 0.38 × 255 = 96.9 becomes 97, which
    // reads back as about 0.3804.
    EXPECT_NEAR(disc.currentFill().alphaF(), 0.38, 0.01);
    EXPECT_NEAR(disc.currentIconColor().alphaF(), 0.38, 0.01);
    EXPECT_EQ(disc.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SmallButtonTest, TableIconSwapsColoursOnHoverAndIgnoresTapsWhileLoading)
{
    const QColor base = AppColors::fromArgb(0xFFFFE4E2);
    const QColor accent = AppColors::fromArgb(0xFFFA2B0F);
    int runs = 0;
    HoverableTableIcon icon({u"assets/svgs/trash_icon.svg"_s, base, accent, false, u"Delete"_s},
                            [&] { ++runs; });
    icon.show();
    EXPECT_EQ(icon.currentFill(), base);
    EXPECT_EQ(icon.currentIconColor(), accent);
    EXPECT_EQ(icon.currentRadius(), 15);
    // Under the pointer the fill and icon colours trade places and the radius goes from 15 to 12;
    // leaving must undo it.
    hover(&icon, true);
    EXPECT_EQ(icon.currentFill(), accent);
    EXPECT_EQ(icon.currentIconColor(), base);
    EXPECT_EQ(icon.currentRadius(), 12);
    hover(&icon, false);
    EXPECT_EQ(icon.currentFill(), base);
    EXPECT_TRUE(icon.hasTooltip());
    // Loading only suspends the action. The click made meanwhile is dropped, not kept for later,
    // so the count is 1 after the next click and not 2.
    icon.setLoading(true);
    QTest::mouseClick(&icon, Qt::LeftButton);
    EXPECT_EQ(runs, 0);
    icon.setLoading(false);
    QTest::mouseClick(&icon, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
}

TEST_F(SmallButtonTest, ChipAndFloatingButtonFollowTheTheme)
{
    const QColor iconColor = AppColors::fromArgb(0xFFFA2B0F);
    ActionChipButton chip(
        u"assets/svgs/trash_icon.svg"_s, u"Delete"_s, [] {}, iconColor,
        AppColors::fromArgb(0xFFFFE4E2));
    CommonFloatingActionButton fab([] {});
    EXPECT_TRUE(chip.hasTooltip());
    EXPECT_FALSE(fab.hasTooltip());
    EXPECT_EQ(chip.fill().rgba(), 0xFFFFE4E2u);
    EXPECT_EQ(fab.background().rgba(), 0xFF1D2AA6u);
    EXPECT_EQ(fab.sizeHint(), QSize(56, 56));
    themeController().setMode(ThemeMode::Dark);
    // In dark mode the chip drops the fill it was given and uses its icon colour at low alpha.
    // rgb() leaves alpha out of the comparison, so alpha is checked on its own.
    EXPECT_EQ(chip.fill().rgb(), iconColor.rgb());
    EXPECT_NEAR(chip.fill().alphaF(), 0.18, 0.01);
    EXPECT_EQ(fab.background().rgba(), 0xFF6A76E6u);
}

TEST_F(SmallButtonTest, SplitButtonSegmentsRunTheirOwnActions)
{
    // Each segment has its own counter, so a click that reached both actions, or the wrong one,
    // would show up.
    int main = 0;
    int trailing = 0;
    CommonSplitOutlinedButton split(
        {u"Create ticket"_s, u"assets/svgs/chevron_down_icon.svg"_s, std::nullopt}, [&] { ++main; },
        [&] { ++trailing; });
    split.resize(260, CommonSplitOutlinedButton::kHeight);
    split.show();
    // Gives pending layout work a chance to place the two segments before their centres are
    // clicked.
    flush();
    QTest::mouseClick(split.mainSegment(), Qt::LeftButton);
    EXPECT_EQ(main, 1);
    EXPECT_EQ(trailing, 0);
    QTest::mouseClick(split.trailingSegment(), Qt::LeftButton);
    EXPECT_EQ(main, 1);
    EXPECT_EQ(trailing, 1);
    EXPECT_EQ(split.currentColor().rgba(), 0xFF1D2AA6u);
    // Without a main action the box greys out; the trailing icon still works.
    split.setMainAction({});
    EXPECT_EQ(split.currentColor(), theme().disabledColor);
    QTest::mouseClick(split.mainSegment(), Qt::LeftButton);
    QTest::mouseClick(split.trailingSegment(), Qt::LeftButton);
    EXPECT_EQ(main, 1);
    EXPECT_EQ(trailing, 2);
}

// Keeps a fake download waiting until open() is called, so a test can act while the fetch is still
// under way. A Q_OBJECT class in a .cpp file needs the .moc include at the end of the file.
class FetchGate final : public QObject {
    Q_OBJECT
public:
    void open() { emit opened(); }
signals:
    void opened();
};

class RemoteSvgTest : public test::UiKitTest {
protected:
    // The loader is static and outlives the test, while the lambdas set below capture test locals
    // by reference. Clearing it here keeps a later picture from calling into locals that are gone.
    void TearDown() override
    {
        CommonSvg::setRemoteLoader({});
        UiKitTest::TearDown();
    }
};

TEST_F(RemoteSvgTest, WebPicturesAreFetchedOnceAndOversizedOnesRefused)
{
    QList<QUrl> asked;
    // The address is taken by value, because a coroutine copies such parameters into its own
    // frame, where a reference could be left dangling after a suspension.
    CommonSvg::setRemoteLoader([&](QUrl url) -> QCoro::Task<std::optional<QByteArray>> {
        asked.append(url);
        // The oversized answer is 2 MiB, or 2,097,152 bytes, and must not end up as a stored
        // picture.
        if (url.path().endsWith(u"huge.svg"))
            co_return QByteArray(2 * 1024 * 1024, ' ');
        co_return QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
                             "<rect width='8' height='8'/></svg>");
    });
    const QString logo = u"https://cdn.example.com/logo.svg"_s;
    // Both views ask for the same address before flush() runs, so the second has to share the
    // first one's fetch.
    CommonSvg first(logo, QSize(24, 24));
    CommonSvg second(logo, QSize(24, 24));
    flush();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(CommonSvg::hasRemotePicture(logo));
    EXPECT_TRUE(CommonSvg::isDrawable(logo));
    CommonSvg huge(u"https://cdn.example.com/huge.svg"_s, QSize(24, 24));
    flush();
    EXPECT_FALSE(CommonSvg::hasRemotePicture(u"https://cdn.example.com/huge.svg"_s));
    // Only web addresses are fetched.
    CommonSvg odd(u"httpx://cdn.example.com/a.svg"_s, QSize(24, 24));
    CommonSvg asset(u"assets/svgs/plus_icon.svg"_s, QSize(24, 24));
    flush();
    // The two requests are the logo and the huge picture. The httpx address begins with "http"
    // too, so a bare prefix test would wrongly fetch it and make this 3.
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(RemoteSvgTest, AFetchOutlivesTheViewThatAskedForIt)
{
    FetchGate gate;
    int asked = 0;
    CommonSvg::setRemoteLoader([&](QUrl) -> QCoro::Task<std::optional<QByteArray>> {
        ++asked;
        co_await qCoro(&gate, &FetchGate::opened);
        co_return QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>");
    });
    // This address differs from those in the test above, so a picture kept from there cannot
    // satisfy the checks here.
    const QString flag = u"https://cdn.example.com/flag.svg"_s;
    auto first = std::make_unique<CommonSvg>(flag, QSize(20, 20));
    // The view that started the fetch is destroyed while the loader still waits on the gate. The
    // second view must join that fetch, not start another, and the picture must still arrive.
    first.reset();
    CommonSvg second(flag, QSize(20, 20));
    gate.open();
    flush();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(CommonSvg::hasRemotePicture(flag));
}

class RadioTest : public test::UiKitTest {};

TEST_F(RadioTest, RowTapReportsItsValueAndNeverSelectsItself)
{
    QList<QVariant> reported;
    auto onChanged = [&](const QVariant &v) { reported.append(v); };
    // The first field is the row's own value and the second is the group's. A row is selected when
    // they match, so with the group at "daily" this one is not.
    CommonRadio weekly({u"weekly"_s, u"daily"_s, std::nullopt, u"Weekly"_s, 14, nullptr},
                       onChanged);
    CommonRadio daily({u"daily"_s, u"daily"_s, std::nullopt, u"Daily"_s, 14, nullptr}, onChanged);
    weekly.show();
    daily.show();
    EXPECT_FALSE(weekly.isSelected());
    EXPECT_TRUE(daily.isSelected());
    EXPECT_EQ(daily.ringColor().rgba(), 0xFF1D2AA6u);
    // A tap on the label counts as a tap on the row.
    auto *label = weekly.findChild<QLabel *>(u"radioLabel"_s);
    ASSERT_NE(label, nullptr);
    QTest::mouseClick(&weekly, Qt::LeftButton, {}, label->geometry().center());
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.first().toString(), u"weekly"_s);
    // The tap has only been reported. The row changes when the caller passes the new group value
    // back, which leaves the caller free to refuse.
    EXPECT_FALSE(weekly.isSelected());
    weekly.setGroupValue(u"weekly"_s);
    EXPECT_TRUE(weekly.isSelected());
    weekly.setFocus();
    QTest::keyClick(&weekly, Qt::Key_Space);
    // The row is already selected by now, and Space still reports, so callers must expect repeats
    // of the current value.
    EXPECT_EQ(reported.size(), 2);
}

TEST_F(RadioTest, ActiveColourIsUsedUnchangedInDark)
{
    themeController().setMode(ThemeMode::Dark);
    CommonRadio yes({true, true, std::nullopt, std::nullopt, 14, nullptr}, [](const QVariant &) {});
    // This is the same colour the ring has in light mode, whereas the switch's track changes to a
    // lighter one in dark.
    EXPECT_EQ(yes.ringColor().rgba(), 0xFF1D2AA6u);
}

// Inputs and result of the label choice. std::nullopt in on or off means that label is not given,
// and in expected that nothing is shown.
struct SwitchLabelCase {
    const char *name;
    bool value;
    std::optional<QString> on;
    std::optional<QString> off;
    std::optional<QString> expected;
};

// labelFor() is static and needs no widget, so this suite does without the kit's fixture.
class SwitchLabel : public ::testing::TestWithParam<SwitchLabelCase> {};

TEST_P(SwitchLabel, PicksTheMatchingLabelElseTheOther)
{
    const SwitchLabelCase &c = GetParam();
    // The label for the current value wins, then the other one, then none: value true with only
    // "Off" given yields "Off".
    EXPECT_EQ(CommonSwitch::labelFor(c.value, c.on, c.off), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, SwitchLabel,
    ::testing::Values(SwitchLabelCase{"on_with_both", true, u"On"_s, u"Off"_s, u"On"_s},
                      SwitchLabelCase{"off_with_both", false, u"On"_s, u"Off"_s, u"Off"_s},
                      SwitchLabelCase{"on_only_off_label", true, std::nullopt, u"Off"_s, u"Off"_s},
                      SwitchLabelCase{"off_only_off_label", false, std::nullopt, u"Off"_s,
                                      u"Off"_s},
                      SwitchLabelCase{"off_only_on_label", false, u"On"_s, std::nullopt, u"On"_s},
                      SwitchLabelCase{"no_labels", true, std::nullopt, std::nullopt, std::nullopt}),
    test::CaseName{});

class SwitchTest : public test::UiKitTest {};

TEST_F(SwitchTest, TapReportsTheFlippedValueAndWaitsForTheCaller)
{
    QList<bool> reported;
    CommonSwitch sw(false, [&](bool v) { reported.append(v); });
    sw.show();
    QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(10, sw.height() / 2));
    ASSERT_EQ(reported, QList<bool>{true});
    // The switch has only asked for true; its value stays false until setValue() below confirms
    // it.
    EXPECT_FALSE(sw.value());
    sw.setValue(true);
    EXPECT_EQ(sw.trackColor().rgba(), 0xFF1D2AA6u);
    sw.setFocus();
    QTest::keyClick(&sw, Qt::Key_Space);
    // The extra parentheses stop the macro from splitting the list at its comma. Space reported
    // false because the value was true by then.
    EXPECT_EQ(reported, (QList<bool>{true, false}));
    themeController().setMode(ThemeMode::Dark);
    EXPECT_EQ(sw.trackColor().rgba(), 0xFF6A76E6u);
}

TEST_F(SwitchTest, WithoutActionItIsDisabled)
{
    CommonSwitch sw(true, {});
    sw.show();
    QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(10, sw.height() / 2));
    EXPECT_TRUE(sw.value());
    // A switch without a callback keeps its value and shows that it is disabled by fading the
    // track.
    EXPECT_LT(sw.trackColor().alphaF(), 0.5);
}

TEST_F(SwitchTest, ScaleOfExactlyOneLeavesTheSwitchUnscaled)
{
    CommonSwitch::Options plain;
    CommonSwitch::Options small;
    small.scale = 0.8;
    CommonSwitch::Options padded;
    padded.compact = false;
    const QSizeF unscaled = CommonSwitch(
                                false, [](bool) {}, plain)
                                .switchSize();
    // Both directions shrink alike, so 50 × 30 would become 40 × 24. QSizeF compares with a
    // tolerance, so rounding in the product does no harm.
    EXPECT_EQ(CommonSwitch(
                  false, [](bool) {}, small)
                  .switchSize(),
              unscaled * 0.8);
    const QSizeF roomy = CommonSwitch(
                             false, [](bool) {}, padded)
                             .switchSize();
    // Turning compact off must add height around the switch at the same scale.
    EXPECT_GT(roomy.height(), unscaled.height());
}

class TabBarTest : public test::UiKitTest {
protected:
    // Measures with the theme's demi-bold font, so the expected widths follow the fonts of the
    // machine and are not fixed numbers.
    static qreal textWidth(const QString &s, qreal size)
    {
        return QFontMetricsF(theme().font(size, QFont::DemiBold)).horizontalAdvance(s);
    }
};

TEST_F(TabBarTest, ClickAndArrowKeysSelectThroughTheController)
{
    // The bar is given a pointer to the controller, which is declared first and so is destroyed
    // last.
    TabController controller(3);
    CommonTabBar bar(&controller, {u"Chats"_s, u"Files"_s, u"Links"_s});
    bar.resize(360, CommonTabBar::kHeight);
    bar.show();
    // The two signals are counted apart: indexChanged needs a real change, while tabTapped comes
    // with each tap.
    QSignalSpy changed(&controller, &TabController::indexChanged);
    QSignalSpy tapped(&bar, &CommonTabBar::tabTapped);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(2).center().toPoint());
    EXPECT_EQ(controller.index(), 2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(tapped.count(), 1);
    // Tapping the selected tab reports the tap but changes nothing.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(2).center().toPoint());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(tapped.count(), 2);
    bar.setFocus();
    QTest::keyClick(&bar, Qt::Key_Left);
    EXPECT_EQ(controller.index(), 1);
    QTest::keyClick(&bar, Qt::Key_Home);
    EXPECT_EQ(controller.index(), 0);
    // Left at the first tab stays there and does not wrap round to the last.
    QTest::keyClick(&bar, Qt::Key_Left);
    EXPECT_EQ(controller.index(), 0);
    // Fixed bars share the width equally.
    EXPECT_DOUBLE_EQ(bar.tabRect(0).width(), 120);
}

TEST_F(TabBarTest, MinimumWidthsPadListedTabsAndLeaveTheRestPlain)
{
    TabController controller(3);
    CommonTabBar::Options o;
    o.scrollable = true;
    o.fontSize = 13;
    // Two entries for three tabs. "All" is raised to its minimum of 120, the second tab's text
    // plus 32 of padding already exceeds 40 and is kept, and the third, being unlisted, gets its
    // bare text width.
    o.minimumWidths = QList<qreal>{120, 40};
    CommonTabBar bar(&controller, {u"All"_s, u"Unread messages"_s, u"Mentions"_s}, o);
    EXPECT_DOUBLE_EQ(bar.naturalTabWidth(0), 120);
    EXPECT_DOUBLE_EQ(bar.naturalTabWidth(1), textWidth(u"Unread messages"_s, 13) + 32);
    EXPECT_DOUBLE_EQ(bar.naturalTabWidth(2), textWidth(u"Mentions"_s, 13));
}

TEST_F(TabBarTest, LabelColoursAndScrollingToTheSelectedTab)
{
    TabController controller(6);
    CommonTabBar::Options o;
    o.scrollable = true;
    CommonTabBar bar(
        &controller,
        {u"Overview"_s, u"Members"_s, u"Settings"_s, u"Billing"_s, u"Storage"_s, u"Audit log"_s},
        o);
    // At 200 wide the six labels do not fit, so selecting the last one has to scroll the bar.
    bar.resize(200, CommonTabBar::kHeight);
    bar.show();
    EXPECT_EQ(bar.labelColor(true), theme().colors.primaryText);
    // Unselected labels use the brand colour at reduced alpha. rgb() ignores alpha, so the next
    // line checks it separately.
    EXPECT_EQ(bar.labelColor(false).rgb(), 0xFF1D2AA6u);
    EXPECT_NEAR(bar.labelColor(false).alphaF(), 0.4, 0.01);
    controller.setIndex(5);
    EXPECT_GT(bar.scrollOffset(), 0);
    // tabRect() follows the scrolling, so the last tab must now end inside the bar; the small
    // slack absorbs floating point error.
    EXPECT_LE(bar.tabRect(5).right(), bar.width() + 0.01);
    themeController().setMode(ThemeMode::Dark);
    EXPECT_EQ(bar.labelColor(false).rgb(), 0xFFFFFFFFu);
}

} // namespace
} // namespace tavrin

#include "controls_test.moc"
