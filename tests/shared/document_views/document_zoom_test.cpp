/*
 * Tests the document zoom from its state up to its controls. The zoom lives in a provider inside a
 * ProviderContainer: the notifier changes it, the input widget turns wheel, keys, trackpad and
 * touch into calls on it, and the control bar shows it and steps it. Buttons and keys move between
 * fixed stops, while pointer gestures set free values, limited to 0.5 to 2.0 and pulled to 1.0
 * when close. A pinch only previews until it ends and then commits once. The fixtures record
 * listener calls, so tests can also tell when nothing was reported.
 */
#include "core/state/provider_container.h"
#include "shared/document_views/document_zoom_controls.h"
#include "shared/document_views/document_zoom_input.h"
#include "shared/document_views/document_zoom_notifier.h"
#include "shared/document_views/reader_toolbar.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"

#include <QApplication>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// One report from the zoom listener. The focal point is empty when the change has no pointer
// position, as with a button step.
struct ZoomCall {
    double previous;
    double next;
    std::optional<QPointF> focal;
};

class DocumentZoomModel : public ::testing::Test {
protected:
    DocumentZoomNotifier &zoom() { return container.read(documentZoomProvider.notifier()); }
    double value() { return container.read(documentZoomProvider).zoom; }

    ProviderContainer container;
    std::vector<ZoomCall> calls;
    // Declared last so that it is destroyed first: the callback writes into calls and must stop
    // before that vector goes. The subscription also keeps the zoom state watched between reads.
    Subscription listening =
        listenDocumentZoom(container, [this](double a, double b, std::optional<QPointF> p) {
            calls.push_back({a, b, p});
        });
};

// The stops are powers of 1.25, cut off at 0.5 and 2.0. Upwards, 1.953125 × 1.25 would be 2.44, so
// the step gives 2.0; downwards, 0.512 / 1.25 would be 0.41, so it gives 0.5.
TEST_F(DocumentZoomModel, StepsInAndOutThroughThePowersOfTheStepRatio)
{
    std::vector<double> in;
    for (int i = 0; i < 5; ++i) {
        zoom().zoomIn();
        in.push_back(value());
    }
    EXPECT_EQ(in, (std::vector<double>{1.25, 1.5625, 1.953125, 2.0, 2.0}));
    EXPECT_EQ(calls.size(), 4u) << "the fifth step changes nothing";

    zoom().zoomOut();
    // From the upper limit a step goes back to the nearest power, not to 2.0 / 1.25 = 1.6. The
    // same holds at the bottom, where 0.5 goes up to 0.512 and not to 0.625.
    EXPECT_DOUBLE_EQ(value(), 1.953125);

    zoom().reset();
    std::vector<double> out;
    for (int i = 0; i < 5; ++i) {
        zoom().zoomOut();
        out.push_back(value());
    }
    EXPECT_EQ(out, (std::vector<double>{0.8, 0.64, 0.512, 0.5, 0.5}));
    zoom().zoomIn();
    EXPECT_DOUBLE_EQ(value(), 0.512);
}

TEST_F(DocumentZoomModel, FreeValuesStepToTheNeighbouringStops)
{
    zoom().zoomTo(QPointF(3, 4), 1.1);
    zoom().zoomIn();
    EXPECT_DOUBLE_EQ(value(), 1.25);
    zoom().zoomTo(QPointF(3, 4), 1.1);
    zoom().zoomOut();
    EXPECT_DOUBLE_EQ(value(), 1.0);
    // A value a rounding error off a stop counts as that stop.
    EXPECT_DOUBLE_EQ(DocumentZoomNotifier::nextStop(1.25 * (1 + 1e-12), +1), 1.5625);
    EXPECT_DOUBLE_EQ(DocumentZoomNotifier::nextStop(1.25 * (1 - 1e-12), -1), 1.0);
}

struct SnapCase {
    const char *name;
    double target;
    double expected;
};

class DocumentZoomSnap
    : public DocumentZoomModel
    , public ::testing::WithParamInterface<SnapCase> {};

TEST_P(DocumentZoomSnap, FreeZoomIsClampedAndSnappedToOne)
{
    // Starts away from 1.0, since otherwise a target of 0.99 that was simply ignored would look
    // the same as one that snapped.
    zoom().zoomTo(QPointF(10, 10), 1.5);
    zoom().zoomTo(QPointF(10, 20), GetParam().target);
    EXPECT_DOUBLE_EQ(value(), GetParam().expected);
}

// The snap range is less than 0.02 on the upper side: 1.019 becomes 1.0 while 1.02 is kept.
// Targets beyond the limits end on them.
INSTANTIATE_TEST_SUITE_P(Targets, DocumentZoomSnap,
                         ::testing::Values(SnapCase{"just_under_one", 0.99, 1.0},
                                           SnapCase{"just_over_one", 1.019, 1.0},
                                           SnapCase{"snap_edge_kept", 1.02, 1.02},
                                           SnapCase{"past_the_top", 2.7, 2.0},
                                           SnapCase{"past_the_bottom", 0.1, 0.5}),
                         test::CaseName{});

TEST_F(DocumentZoomModel, ListenerSeesZoomAndFocalChangesOnly)
{
    zoom().zoomTo(QPointF(5, 6), 1.5);
    // These three calls change other fields of the same state and must not reach the listener,
    // though the values are stored, as the end of the test shows.
    zoom().setPinching(true);
    zoom().setContentHeld(true);
    zoom().setContentPinchScale(1.2);
    zoom().zoomIn();
    // Same clamped value: the focal point is not updated either.
    zoom().zoomTo(QPointF(7, 8), 1.5625);
    // The two reports are the first zoomTo and the zoomIn from 1.5 to the stop 1.5625. Fatal
    // because both entries are read below.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_DOUBLE_EQ(calls[0].previous, 1.0);
    EXPECT_DOUBLE_EQ(calls[0].next, 1.5);
    EXPECT_EQ(calls[0].focal, QPointF(5, 6));
    EXPECT_DOUBLE_EQ(calls[1].previous, 1.5);
    EXPECT_DOUBLE_EQ(calls[1].next, 1.5625);
    EXPECT_EQ(calls[1].focal, std::nullopt) << "a button step clears the focal point";
    const DocumentZoomState &s = container.read(documentZoomProvider);
    EXPECT_TRUE(s.isPinching);
    EXPECT_TRUE(s.isContentHeld);
    EXPECT_EQ(s.contentPinchScale, 1.2);
}

struct PercentCase {
    const char *name;
    double zoom;
    int percent;
};

class DocumentZoomPercent : public ::testing::TestWithParam<PercentCase> {};

TEST_P(DocumentZoomPercent, RoundsHalvesAwayFromZero)
{
    EXPECT_EQ(DocumentZoomNotifier::percentOf(GetParam().zoom), GetParam().percent);
}

// Only the 0.505 case is a tie: 50.5 becomes 51, where rounding halves to even would give 50. The
// stops lie clear of a half, such as 156.25 giving 156.
INSTANTIATE_TEST_SUITE_P(Labels, DocumentZoomPercent,
                         ::testing::Values(PercentCase{"stop_2", 1.5625, 156},
                                           PercentCase{"stop_3", 1.953125, 195},
                                           PercentCase{"stop_minus_3", 0.512, 51},
                                           PercentCase{"half", 0.505, 51},
                                           PercentCase{"one", 1.0, 100}),
                         test::CaseName{});

// A tall page in a scroll area, wrapped in the zoom input.
class DocumentZoomInputTest : public test::UiKitTest {
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        auto *page = new QWidget;
        // Much taller than the 400-pixel view, so a wheel event that reaches the scroll area
        // visibly moves the scroll bar.
        page->setFixedSize(400, 3000);
        scroll = new QScrollArea;
        // The scroll area takes ownership of the page.
        scroll->setWidget(page);
        input = new DocumentZoomInput(container, scroll, window.get());
        input->setGeometry(0, 0, 400, 400);
        input->show();
        flush();
    }

    double value() { return container.read(documentZoomProvider).zoom; }
    const DocumentZoomState &state() { return container.read(documentZoomProvider); }

    // Takes the position in the zoom wrapper's coordinates and maps it to the viewport, because
    // the event goes to the viewport as a real one under the pointer would. The wrapper therefore
    // has to catch it on the way. Qt counts 120 units as one wheel notch. Returns whether the
    // event was accepted.
    bool sendWheel(Qt::KeyboardModifiers modifiers, int angleY, QPoint at)
    {
        QWidget *viewport = scroll->viewport();
        const QPoint local = viewport->mapFrom(input, at);
        QWheelEvent wheel(local, viewport->mapToGlobal(local), QPoint(), QPoint(0, angleY),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        return wheel.isAccepted();
    }

    // Maps the position as sendWheel does. The constant 2 is the finger count and the last 1 the
    // sequence id; for a zoom gesture, value is the change since the previous event, not the total
    // scale.
    void sendGesture(Qt::NativeGestureType type, double value, QPointF at)
    {
        QWidget *viewport = scroll->viewport();
        const QPointF local = viewport->mapFrom(input, at);
        QNativeGestureEvent gesture(type, QPointingDevice::primaryPointingDevice(), 2, local, local,
                                    viewport->mapToGlobal(local), value, QPointF(), 1);
        QApplication::sendEvent(scroll->viewport(), &gesture);
    }

    ProviderContainer container;
    QScrollArea *scroll = nullptr;
    DocumentZoomInput *input = nullptr;
    std::vector<ZoomCall> calls;
    Subscription listening =
        listenDocumentZoom(container, [this](double a, double b, std::optional<QPointF> p) {
            calls.push_back({a, b, p});
        });
};

TEST_F(DocumentZoomInputTest, ControlWheelZoomsAroundThePointerInsteadOfScrolling)
{
    sendWheel(Qt::ControlModifier, 120, QPoint(120, 80));
    EXPECT_DOUBLE_EQ(value(), 1.25);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    ASSERT_EQ(calls.size(), 1u);
    // The focal point comes back in the wrapper's coordinates, equal to the position that was
    // passed in.
    EXPECT_EQ(calls[0].focal, QPointF(120, 80));

    // Half a notch is the square root of the step ratio; a notch down zooms out.
    sendWheel(Qt::MetaModifier, -60, QPoint(10, 10));
    // The factor is 1.25 to the power of the notches, here −0.5, so 1.25 / 1.118 gives about
    // 1.118. The wheel sets a free value and does not go to a stop.
    EXPECT_NEAR(value(), 1.25 / std::sqrt(1.25), 1e-9);
}

TEST_F(DocumentZoomInputTest, PlainWheelScrollsThePageUnlessAnItemIsHeld)
{
    container.read(documentZoomProvider.notifier()).setContentHeld(true);
    sendWheel(Qt::NoModifier, -120, QPoint(100, 100));
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0) << "a held signature keeps the page";
    container.read(documentZoomProvider.notifier()).setContentHeld(false);
    // The same event as before, so the held flag alone makes the difference.
    sendWheel(Qt::NoModifier, -120, QPoint(100, 100));
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    EXPECT_DOUBLE_EQ(value(), 1.0);
}

TEST_F(DocumentZoomInputTest, KeysZoomOnlyWhileTheWrapperHasFocus)
{
    auto *outside = new QWidget(window.get());
    outside->setFocusPolicy(Qt::StrongFocus);
    // Placed to the right of the wrapper, which ends at x = 400, and a sibling of it, so its key
    // events do not pass through the wrapper.
    outside->setGeometry(500, 0, 50, 50);
    outside->show();
    outside->setFocus();
    QTest::keyClick(outside, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(value(), 1.0);

    input->setFocus();
    // The equals key shares its cap with plus on many layouts, so it zooms in without Shift. The
    // next presses check that the keypad flag is ignored and that Meta works like Control.
    QTest::keyClick(input, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(value(), 1.25);
    QTest::keyClick(input, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_DOUBLE_EQ(value(), 1.5625);
    QTest::keyClick(input, Qt::Key_Minus, Qt::MetaModifier);
    EXPECT_DOUBLE_EQ(value(), 1.25);
    QTest::keyClick(input, Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(value(), 1.0);
    // Without the modifier the keys are not the zoom's.
    QTest::keyClick(input, Qt::Key_Equal);
    EXPECT_DOUBLE_EQ(value(), 1.0);
}

TEST_F(DocumentZoomInputTest, ControlZeroAtOneIsStillHandled)
{
    input->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0, Qt::ControlModifier, u"0"_s);
    // Taken on its way to the focused widget: the send reports it handled.
    EXPECT_TRUE(QApplication::sendEvent(input, &press));
    EXPECT_DOUBLE_EQ(value(), 1.0);
    // Resetting at 1.0 changes nothing, so the listener stays silent even though the key was
    // consumed.
    EXPECT_TRUE(calls.empty());
}

TEST_F(DocumentZoomInputTest, TrackpadPinchPreviewsThenCommitsOnce)
{
    sendGesture(Qt::BeginNativeGesture, 0, QPointF(200, 100));
    // A scale of 1.01 is too small to start the preview, but it is not lost: the next event
    // multiplies on from it.
    sendGesture(Qt::ZoomNativeGesture, 0.01, QPointF(210, 110));
    EXPECT_FALSE(input->isPreviewing()) << "below the start threshold";
    sendGesture(Qt::ZoomNativeGesture, 0.5, QPointF(210, 110));
    EXPECT_TRUE(input->isPreviewing());
    EXPECT_TRUE(state().isPinching);
    // Each event multiplies the scale by 1 + value, giving 1.01 × 1.5 = 1.515. Adding the changes
    // would give 1.51.
    EXPECT_NEAR(input->previewScale(), 1.01 * 1.5, 1e-9);
    EXPECT_DOUBLE_EQ(value(), 1.0) << "the real zoom waits for the end";
    sendGesture(Qt::EndNativeGesture, 0, QPointF(210, 110));
    EXPECT_FALSE(input->isPreviewing());
    EXPECT_FALSE(state().isPinching);
    EXPECT_NEAR(value(), 1.515, 1e-9);
    ASSERT_EQ(calls.size(), 1u);
    // The fingers' later position (210, 110) is not used, so the anchor stays put during the
    // gesture.
    EXPECT_EQ(calls[0].focal, QPointF(200, 100)) << "the gesture's start position";
}

class DocumentZoomTouch : public DocumentZoomInputTest {
protected:
    // The test's own: Qt registers the device but never deletes it; deleting
    // it unregisters it.
    std::unique_ptr<QPointingDevice> m_touch{QTest::createTouchDevice()};
    // A plain pointer for the touch calls. It must come after m_touch, because members are
    // initialised in the order they are declared.
    QPointingDevice *touch = m_touch.get();
};

TEST_F(DocumentZoomTouch, PinchPastTheMaximumPreviewsAndCommitsTheMaximum)
{
    // Each touchEvent chain is sent as one event when the statement ends, so both fingers land
    // together. They are 100 apart, with the midpoint at (150, 200).
    QTest::touchEvent(input, touch).press(0, QPoint(100, 200)).press(1, QPoint(200, 200));
    EXPECT_TRUE(state().isPinching);
    EXPECT_EQ(input->previewFocalPoint(), QPointF(150, 200));
    QTest::touchEvent(input, touch).move(0, QPoint(0, 200)).move(1, QPoint(300, 200));
    EXPECT_DOUBLE_EQ(input->previewScale(), 2.0) << "300 / 100, shown only up to 2.0";
    // Lifting the first finger ends the pinch and commits it. The release of the other one further
    // down must not change the zoom again.
    QTest::touchEvent(input, touch).release(0, QPoint(0, 200)).stationary(1);
    EXPECT_DOUBLE_EQ(value(), 2.0);
    EXPECT_FALSE(state().isPinching);
    QTest::touchEvent(input, touch).release(1, QPoint(300, 200));
    EXPECT_DOUBLE_EQ(value(), 2.0);
}

TEST_F(DocumentZoomTouch, PinchEndingNearOneSnapsToOne)
{
    container.read(documentZoomProvider.notifier()).zoomTo(QPointF(), 1.5);
    QTest::touchEvent(input, touch).press(0, QPoint(100, 200)).press(1, QPoint(250, 200));
    // 100 / 150 × 1.5 = 1.0 exactly; 101 / 150 × 1.5 = 1.01, within the snap.
    QTest::touchEvent(input, touch).move(0, QPoint(149, 200)).stationary(1);
    // The fingers end 101 apart and not 100, so it is the snap that gives 1.0 and not exact
    // arithmetic.
    QTest::touchEvent(input, touch).release(0, QPoint(149, 200)).release(1, QPoint(250, 200));
    EXPECT_DOUBLE_EQ(value(), 1.0);
}

TEST_F(DocumentZoomTouch, CancelledPinchRestoresThePreviewAndKeepsTheZoom)
{
    QTest::touchEvent(input, touch).press(0, QPoint(100, 200)).press(1, QPoint(200, 200));
    QTest::touchEvent(input, touch).move(0, QPoint(50, 200)).move(1, QPoint(250, 200));
    EXPECT_TRUE(input->isPreviewing());
    // The touch helper has no cancel step, so the event is built and sent by hand.
    QTouchEvent cancel(QEvent::TouchCancel, touch);
    QApplication::sendEvent(input, &cancel);
    EXPECT_FALSE(input->isPreviewing());
    EXPECT_DOUBLE_EQ(input->previewScale(), 1.0);
    // The pinch had doubled the distance from 100 to 200; a cancel drops that instead of
    // committing 2.0.
    EXPECT_DOUBLE_EQ(value(), 1.0);
    EXPECT_FALSE(state().isPinching);
}

TEST_F(DocumentZoomTouch, HeldContentTakesThePinchAndTheZoomStays)
{
    auto &notifier = container.read(documentZoomProvider.notifier());
    notifier.setContentHeld(true);
    QTest::touchEvent(input, touch).press(0, QPoint(100, 200)).press(1, QPoint(200, 200));
    EXPECT_EQ(state().contentPinchScale, 1.0);
    QTest::touchEvent(input, touch).move(0, QPoint(50, 200)).stationary(1);
    EXPECT_EQ(state().contentPinchScale, 1.5);
    EXPECT_FALSE(input->isPreviewing());
    QTest::touchEvent(input, touch).release(0, QPoint(50, 200)).stationary(1);
    EXPECT_EQ(state().contentPinchScale, std::nullopt);
    EXPECT_TRUE(state().isContentHeld) << "one finger still down";
    QTest::touchEvent(input, touch).release(1, QPoint(200, 200));
    EXPECT_FALSE(state().isContentHeld);
    EXPECT_DOUBLE_EQ(value(), 1.0);
}

TEST_F(DocumentZoomTouch, AThirdFingerEndsNothing)
{
    QTest::touchEvent(input, touch).press(0, QPoint(100, 200)).press(1, QPoint(200, 200));
    // Both pinching fingers are listed as stationary, since every event describes all the touch
    // points that are down.
    QTest::touchEvent(input, touch).stationary(0).stationary(1).press(2, QPoint(300, 300));
    QTest::touchEvent(input, touch).stationary(0).stationary(1).release(2, QPoint(300, 300));
    EXPECT_TRUE(state().isPinching);
}

class DocumentZoomControlsTest : public test::UiKitTest {
protected:
    DocumentZoomNotifier &zoom() { return container.read(documentZoomProvider.notifier()); }
    ProviderContainer container;
};

// Each button's state follows the zoom directly, with no event loop turn in between: zoom in goes
// off at 2.0, zoom out at 0.5, and reset at exactly 1.0.
TEST_F(DocumentZoomControlsTest, ButtonsAreEnabledWhileTheyWouldChangeTheZoom)
{
    auto *bar = new DocumentZoomBar(container, window.get());
    bar->resize(600, 48);
    bar->show();
    DocumentZoomControls *controls = bar->controls();
    EXPECT_TRUE(controls->zoomInButton()->isEnabled());
    EXPECT_TRUE(controls->zoomOutButton()->isEnabled());
    EXPECT_FALSE(controls->resetButton()->isEnabled()) << "at exactly 1.0";
    EXPECT_EQ(controls->percentLabel()->text(), u"100%"_s);

    QTest::mouseClick(controls->zoomInButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(container.read(documentZoomProvider).zoom, 1.25);
    EXPECT_TRUE(controls->resetButton()->isEnabled());

    zoom().zoomTo(QPointF(), 2.0);
    EXPECT_FALSE(controls->zoomInButton()->isEnabled());
    zoom().zoomTo(QPointF(), 0.512);
    EXPECT_EQ(controls->percentLabel()->text(), u"51%"_s);
    // From 0.512 one step reaches the lower limit of 0.5, where zooming out has nothing left to
    // do.
    zoom().zoomOut();
    EXPECT_FALSE(controls->zoomOutButton()->isEnabled());
    QTest::mouseClick(controls->resetButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(container.read(documentZoomProvider).zoom, 1.0);
}

TEST_F(DocumentZoomControlsTest, PercentageShowsOnDesktopSizedWindowsOnly)
{
    auto *controls =
        new DocumentZoomControls(container, DocumentZoomResetLabel::FitWidth, window.get());
    controls->show();
    flush();
    EXPECT_TRUE(controls->percentLabel()->isVisible());
    // The width alone changes the outcome here: at 700 the label hides, while the fixture's
    // initial window size still showed it.
    window->resize(700, 800);
    flush();
    EXPECT_FALSE(controls->percentLabel()->isVisible());
}

TEST_F(DocumentZoomControlsTest, ZoomStartsAgainWithANewViewer)
{
    {
        // Has no parent, so the end of the block destroys it. This fixture has no subscription of
        // its own, so the bar is the only thing watching the zoom.
        auto bar = std::make_unique<DocumentZoomBar>(container);
        zoom().zoomIn();
    }
    // Gives the container a turn to drop the state that is no longer watched; otherwise the 1.25
    // from the step above could still be there.
    flush();
    // Nothing watches the zoom any more; a new viewer starts at 1.0.
    DocumentZoomBar again(container);
    EXPECT_DOUBLE_EQ(container.read(documentZoomProvider).zoom, 1.0);
}

} // namespace
} // namespace tavrin
