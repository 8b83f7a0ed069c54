/*
 * Clicks and types on the filled and the outlined button and checks how often their actions run
 * and how the buttons look meanwhile. The filled button's action is a coroutine, and the button
 * stays busy until it ends; ActionGate lets a test hold that moment open. The outlined button
 * takes a plain callback and never waits. The icon test grabs both kinds as images and measures
 * the drawn columns.
 */
#include "shared/controls/common_button.h"
#include "shared/theme/app_colors.h"
#include "ui_kit_fixture.h"

#include <QCoroSignal>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Completes an action when told to.
class ActionGate final : public QObject {
    Q_OBJECT
public:
    // An emit with nobody waiting is lost, so the action must have started before this is called.
    void open() { emit opened(); }
signals:
    void opened();
};

class ButtonTest : public test::UiKitTest {
protected:
    // Sets the label alone, so each test adds just the option it is about.
    static CommonButton::Options labelled()
    {
        CommonButton::Options o;
        o.label = u"Save"_s;
        return o;
    }
};

TEST_F(ButtonTest, DoubleTapRunsASlowActionOnce)
{
    // The action captures the gate and the counter by reference, so both are declared before the
    // button and outlive it.
    ActionGate gate;
    int runs = 0;
    CommonButton button(labelled(), [&]() -> QCoro::Task<> {
        ++runs;
        co_await qCoro(&gate, &ActionGate::opened);
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    // Space is tried as well as a second click, because the keyboard is a separate way into the
    // action.
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(button.isBusy());
    EXPECT_TRUE(button.showsSpinner());
    EXPECT_FALSE(button.isEnabled());
    gate.open();
    // The state is read after flush(), so the checks do not rely on everything finishing inside
    // the emit.
    flush();
    EXPECT_FALSE(button.isBusy());
    EXPECT_TRUE(button.isEnabled());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    gate.open(); // the second run ends too
    flush();
    EXPECT_FALSE(button.isBusy());
}

TEST_F(ButtonTest, InstantActionLeavesButtonEnabled)
{
    int runs = 0;
    CommonButton button(labelled(), syncAction([&] { ++runs; }));
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    // The action is over when the first click returns, so this click counts without a flush() in
    // between.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(button.isBusy());
    EXPECT_TRUE(button.isEnabled());
}

TEST_F(ButtonTest, NoActionMeansDisabledLook)
{
    CommonButton button(labelled());
    button.show();
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.currentBackground(), theme().disabledColor);
    EXPECT_FALSE(button.hasTooltip());
}

TEST_F(ButtonTest, LoadingShowsSpinnerAndIgnoresTaps)
{
    int runs = 0;
    CommonButton::Options o = labelled();
    // This busy look is set by the caller, with no action running, and must block taps all the
    // same.
    o.loading = true;
    CommonButton button(o, syncAction([&] { ++runs; }));
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(button.showsSpinner());
}

TEST_F(ButtonTest, SquareDefaultsAndBrandInDark)
{
    CommonButton *square = CommonButton::square(u"assets/svgs/plus_icon.svg"_s, syncAction([] {}));
    // square() hands back a raw pointer, which this owner deletes when the test ends.
    std::unique_ptr<CommonButton> owner(square);
    EXPECT_EQ(square->sizeHint(), QSize(39, 39));
    EXPECT_FALSE(square->hasTooltip());
    EXPECT_EQ(square->currentBackground().rgba(), 0xFF1D2AA6u);
    // The mode changes while the button is alive, so its colour must follow the theme and not be
    // fixed at construction.
    themeController().setMode(ThemeMode::Dark);
    EXPECT_EQ(square->currentBackground().rgba(), 0xFF6A76E6u);
}

TEST_F(ButtonTest, TooltipOnlyWithText)
{
    CommonButton::Options o = labelled();
    o.tooltip = u"Saves the note"_s;
    CommonButton button(o, syncAction([] {}));
    EXPECT_TRUE(button.hasTooltip());
}

TEST_F(ButtonTest, OutlinedCallsWithoutWaitingAndGreysWithoutAction)
{
    int runs = 0;
    CommonOutlinedButton::Options o;
    o.label = u"Cancel"_s;
    CommonOutlinedButton button(o, [&] { ++runs; });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(button.outlineColor().rgba(), 0xFF1D2AA6u);
    // An empty function takes the action away, which both disables the button and greys its
    // outline.
    button.setAction({});
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.outlineColor(), theme().disabledColor);
}

// The columns of `button`'s middle band that show something other than its
// ground (its corner colour), from the first to the last, away from the edges
// where an outline is drawn.
std::pair<int, int> drawnColumns(QWidget &button)
{
    const QImage image = button.grab().toImage();
    // Taken three pixels from the top, above the band scanned below, so no text is hit.
    const QColor ground = image.pixelColor(image.width() / 2, 3);
    // The start values are crossed, so a button with nothing drawn gives first greater than last,
    // such as {300, -1}.
    int first = image.width();
    int last = -1;
    for (int x = 6; x < image.width() - 6; ++x) {
        for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
            const QColor c = image.pixelColor(x, y);
            // The margin of 40 out of 255 in lightness skips faint shading.
            if (qAbs(c.lightness() - ground.lightness()) > 40) {
                first = qMin(first, x);
                last = qMax(last, x);
                break;
            }
        }
    }
    return {first, last};
}

// An icon before a label widens what is drawn by at least the icon, and the
// two stay centred together, in the filled and the outlined button.
TEST_F(ButtonTest, ALeadingIconIsCentredWithItsLabel)
{
    // Builds each button twice, with an empty icon path and with a real one, at the same size, so
    // any difference in the columns comes from the icon.
    const auto measure = [](auto make) {
        std::unique_ptr<QWidget> plain(make(QString()));
        std::unique_ptr<QWidget> iconed(make(u"assets/svgs/logout_icon.svg"_s));
        for (QWidget *b : {plain.get(), iconed.get()}) {
            b->resize(300, 50);
            b->show();
        }
        return std::pair{drawnColumns(*plain), drawnColumns(*iconed)};
    };
    const auto filled = measure([](QString icon) -> QWidget * {
        CommonButton::Options o;
        o.label = u"Logout"_s;
        o.leadingIconPath = std::move(icon);
        return new CommonButton(o, syncAction([] {}));
    });
    const auto outlined = measure([](QString icon) -> QWidget * {
        CommonOutlinedButton::Options o;
        o.label = u"Logout"_s;
        o.leadingIconPath = std::move(icon);
        return new CommonOutlinedButton(o, [] {});
    });
    for (const auto &[plain, iconed] : {filled, outlined}) {
        ASSERT_LE(plain.first, plain.second) << "the label is drawn";
        EXPECT_GE(iconed.second - iconed.first, plain.second - plain.first + theme().iconSize.md)
            << "the icon is drawn beside the label, not over it";
        // The buttons are 300 wide, so the middle is 150: columns 110 to 190, say, average to
        // exactly that. The slack of two allows for uneven space around the glyphs.
        EXPECT_NEAR((iconed.first + iconed.second) / 2.0, 150.0, 2.0) << "centred together";
    }
}

} // namespace
} // namespace tavrin

#include "buttons_test.moc"
