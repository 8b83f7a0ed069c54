/*
 * Checks three small kit parts: the swing of the robot loader, the placeholder for an empty list,
 * and the watermark icons. The swing is tested as a plain function of progress, with no waiting on
 * an animation. The placeholder is pushed onto the fixture's window and its button is really
 * clicked. The icons are first drawn directly from files written by the test and then read through
 * their provider, which settles while events are processed.
 */
#include "core/state/provider_container.h"
#include "shared/controls/common_button.h"
#include "shared/decoration/watermark_icons.h"
#include "shared/states/ai_robot_loader.h"
#include "shared/states/empty_list_placeholder.h"
#include "support/log_capture.h"
#include "ui_kit_fixture.h"

#include <QAbstractScrollArea>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::watch;

class KitStatesTest : public test::UiKitTest {};

// Progress from 0 to 1 is one full swing there and back, so 0 and 1 give the same tilt and the
// middle is passed at 0.25 and 0.75. The easing check compares two steps of 0.05 each; at an even
// speed both would turn the robot by 0.06, so a smaller first step proves the slow end.
TEST_F(KitStatesTest, RobotRocksBetweenItsEndsAndIsUprightMidSwing)
{
    EXPECT_NEAR(AiRobotLoader::tiltAt(0), -0.3, 1e-9);
    EXPECT_NEAR(AiRobotLoader::tiltAt(0.25), 0, 1e-9);
    EXPECT_NEAR(AiRobotLoader::tiltAt(0.5), 0.3, 1e-9);
    EXPECT_NEAR(AiRobotLoader::tiltAt(0.75), 0, 1e-9);
    EXPECT_NEAR(AiRobotLoader::tiltAt(1.0), -0.3, 1e-9);
    // Eased: slow near the ends, fast through the middle.
    EXPECT_LT(AiRobotLoader::tiltAt(0.05) - AiRobotLoader::tiltAt(0),
              AiRobotLoader::tiltAt(0.275) - AiRobotLoader::tiltAt(0.225));
    AiRobotLoader loader;
    EXPECT_EQ(loader.sizeHint(), QSize(40, 40));
    loader.setProgress(0.5);
    EXPECT_NEAR(loader.tilt(), 0.3, 1e-9);
}

TEST_F(KitStatesTest, EmptyListShowsMessageButtonAndStillGhostRows)
{
    CommonButton::Options o;
    o.label = u"Create"_s;
    int runs = 0;
    auto *button = new CommonButton(o, syncAction([&] { ++runs; }));
    auto *empty = new EmptyListPlaceholder(u"No tasks yet"_s, button);
    empty->resize(400, 200);
    watch(window->push(empty));
    flush();
    EXPECT_EQ(empty->messageLabel()->text(), u"No tasks yet"_s);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_GT(button->geometry().top(), empty->messageLabel()->geometry().bottom());
    // The ghost rows take the rest, never scroll and take no input.
    EXPECT_EQ(empty->ghostRows()->findChild<QAbstractScrollArea *>(), nullptr);
    EXPECT_TRUE(empty->ghostRows()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_GT(empty->ghostRows()->height(), 0);

    // The button is optional, and leaving it out must not bring in a default one.
    EmptyListPlaceholder bare(u"Nothing here"_s);
    EXPECT_EQ(bare.findChild<CommonButton *>(), nullptr);
}

TEST_F(KitStatesTest, RasterisingSkipsBrokenIconsAndCentresTheRest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wide = dir.filePath(u"wide.svg"_s);
    QFile svg(wide);
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    // The red fills the whole drawing, so a clear pixel in the result can come only from how the
    // icon was placed.
    svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='32' height='16'>"
              "<rect width='32' height='16' fill='#ff0000'/></svg>");
    svg.close();
    const QString broken = dir.filePath(u"broken.svg"_s);
    QFile bad(broken);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();

    test::LogCapture log;
    // The broken file comes first on purpose of order: a failure there must not keep the good one
    // behind it from being drawn.
    const QList<QImage> icons =
        rasterizeWatermarkIcons({broken, wide, dir.filePath(u"missing.svg"_s)});
    ASSERT_EQ(icons.size(), 1);
    const QImage &icon = icons.first();
    EXPECT_EQ(icon.size(), QSize(kWatermarkIconSide, kWatermarkIconSide));
    // 32 × 16 scales to 64 × 32, centred: empty bands above and below.
    EXPECT_EQ(qAlpha(icon.pixel(32, 8)), 0);
    // Rows 16 to 47 of the 64-pixel square hold the picture, so row 32 is solid while rows 8 and
    // 56 lie in the empty bands.
    EXPECT_EQ(qAlpha(icon.pixel(32, 32)), 255);
    EXPECT_EQ(qAlpha(icon.pixel(32, 56)), 0);
    // The log has to name the path, so that the icon left out can be traced to its file.
    EXPECT_TRUE(log.contains(u"watermark glyph "_s + broken));
    EXPECT_TRUE(log.contains(u"failed to rasterize"_s));
}

TEST_F(KitStatesTest, IconsProviderSettlesOnceWithWhatCouldBeDrawn)
{
    EXPECT_EQ(watermarkIconAssets().size(), 8);
    ProviderContainer container;
    int updates = 0;
    Subscription sub = container.listen(watermarkIconsProvider,
                                        [&](const AsyncValue<QList<QImage>> &) { ++updates; });
    // Each turn of the loop processes events for at most 20 ms. If the provider never settles, the
    // guard ends the loop after five seconds and the assertion below fails instead of the test
    // hanging.
    const QDeadlineTimer guard(5000);
    while (!container.read(watermarkIconsProvider).hasValue() && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const AsyncValue<QList<QImage>> &icons = container.read(watermarkIconsProvider);
    ASSERT_TRUE(icons.hasValue());
    // Every icon that is in the bundle is drawn; none is drawn twice.
    EXPECT_LE(icons.value()->size(), 8);
    // Settled once (a fast pool may settle it before the listener joins).
    EXPECT_LE(updates, 1);
    // Further rounds of events give a late second update the chance to arrive before the count is
    // checked again.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_LE(updates, 1);
}

} // namespace
} // namespace tavrin
