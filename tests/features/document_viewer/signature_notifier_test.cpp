/*
 * Drives a SignatureNotifier through placing, editing, saving, exporting and closing, and checks
 * the state it holds afterwards. Rendering, the user's answers and delivery reach it as callables
 * returning coroutine tasks, so small canned coroutines play those parts and test::runTask hands
 * back the finished result. Editing, saving and closing need a placed signature first, which
 * placeSignature provides from a generated PNG. Positions and sizes are fractions of the page box,
 * so the expected numbers hold only for the box that was passed in.
 */
#include "features/document_viewer/domain/signature_notifier.h"
#include "features/document_viewer/pdf_fixture.h"
#include "support/case_name.h"
#include "support/run_task.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace tavrin {
namespace {

// Width comes first. Horizontal values are fractions of 210 and vertical ones fractions of 297, so
// changing this box invalidates the expected numbers below.
const QSizeF kA4Box(210, 297);

QByteArray notifierTestPng(int width, int height)
{
    QByteArray png;
    QBuffer sink(&png);
    sink.open(QIODevice::WriteOnly);
    // The drawing is red because the export test later looks for red pixels to tell whether the
    // signature is on a page.
    test::redSignature(width, height).save(&sink, "PNG");
    return png;
}

// Taken by value so that the coroutine frame owns its copy of the bytes. The lambdas that call
// this are not coroutines themselves, so nothing depends on their captures once the task exists.
QCoro::Task<Result<QByteArray>> renderGiving(QByteArray png)
{
    co_return Result<QByteArray>::success(png);
}
QCoro::Task<Result<QByteArray>> renderFailing()
{
    co_return Failure{QStringLiteral("no overlay")};
}
QCoro::Task<Result<QByteArray>> renderThrowing()
{
    throw std::runtime_error("render blew up");
    // Not reached, but the co_return is what makes this function a coroutine. Without it the
    // exception would leave the call itself instead of surfacing when the task is awaited.
    co_return Failure{};
}
QCoro::Task<bool> answerYes()
{
    co_return true;
}
QCoro::Task<bool> answerNo()
{
    co_return false;
}
// The save prompt has three outcomes: true to save, false to discard, and nullopt when the user
// dismisses it without choosing.
QCoro::Task<std::optional<bool>> promptSave()
{
    co_return true;
}
QCoro::Task<std::optional<bool>> promptDiscard()
{
    co_return false;
}
QCoro::Task<std::optional<bool>> promptDismissed()
{
    co_return std::nullopt;
}

// Runs the placement to its end, so callers can read the resulting state straight away. The
// default page 0 matters to the export test, which expects the signature there and not on page 1.
void placeSignature(SignatureNotifier &notifier, int width, int height, int page = 0)
{
    const QByteArray png = notifierTestPng(width, height);
    test::runTask(notifier.placeTemplate(
        page, kA4Box, [png] { return renderGiving(png); }, QStringLiteral("sig-1")));
}

struct FirstPlacementCase {
    const char *name;
    int width;
    int height;
    // A fraction of the page width, while heightFraction below is a fraction of the page height.
    // The two are not directly comparable, since the page is not square.
    double widthFraction;
    QPointF position;
    double heightFraction;
};

class SignatureFirstPlacement : public ::testing::TestWithParam<FirstPlacementCase> {};

TEST_P(SignatureFirstPlacement, FitsAndClampsOnTheA4Box)
{
    const FirstPlacementCase &row = GetParam();
    SignatureNotifier notifier;
    placeSignature(notifier, row.width, row.height);
    // Must be an ASSERT: the next line dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(notifier.state().placed);
    const SignatureAnnotation &placed = *notifier.state().placed;
    // The tolerances allow for table values that are rounded to three or four decimals.
    EXPECT_NEAR(placed.widthFraction, row.widthFraction, 1e-4);
    EXPECT_NEAR(placed.position.x(), row.position.x(), 1e-3);
    EXPECT_NEAR(placed.position.y(), row.position.y(), 1e-3);
    EXPECT_NEAR(placed.heightFractionOn(kA4Box), row.heightFraction, 1e-3);
    EXPECT_FALSE(notifier.state().preparingTemplateId);
    EXPECT_FALSE(notifier.state().isExported);
}

// A width of 0.3 is 63 of 210. For 600x200 the height is 63 / 3 = 21, and 21 / 297 = 0.0707, which
// fits below y = 0.7. For 100x400 the height is 252, or 0.848 of the page, so y is pulled up from
// 0.7 to 1 - 0.848 = 0.152 to keep the bottom edge on the page.
INSTANTIATE_TEST_SUITE_P(
    Limits, SignatureFirstPlacement,
    ::testing::Values(FirstPlacementCase{"wide_600x200", 600, 200, 0.3, {0.55, 0.7}, 0.0707},
                      FirstPlacementCase{"tall_100x400", 100, 400, 0.3, {0.55, 0.152}, 0.848},
                      // Decoded zero pixels high is impossible for PNG; one pixel
                      // high is the flattest image there is.
                      FirstPlacementCase{
                          "one_pixel_high", 300, 1, 0.3, {0.55, 0.7}, 0.3 * 210 / 297 / 300}),
    test::CaseName{});

struct RenderFailureCase {
    const char *name;
    SignatureRender render;
};

class SignatureRenderFailure : public ::testing::TestWithParam<RenderFailureCase> {};

// Whatever way the rendering fails, the next placement is not refused.
TEST_P(SignatureRenderFailure, ClearsPreparingAndAllowsTheNextPlacement)
{
    SignatureNotifier notifier;
    test::runTask(notifier.placeTemplate(0, kA4Box, GetParam().render, QStringLiteral("bad")));
    EXPECT_FALSE(notifier.state().preparingTemplateId);
    EXPECT_TRUE(notifier.state().placementFailed);
    EXPECT_FALSE(notifier.state().placed);

    // Uses the same notifier on purpose: a template id left over from the failed attempt would
    // show up here, and the success must also reset placementFailed.
    placeSignature(notifier, 600, 200);
    EXPECT_TRUE(notifier.state().placed);
    EXPECT_FALSE(notifier.state().placementFailed);
}

// The three rows fail at different points: a returned Failure, an exception out of the task, and a
// render that succeeds but yields bytes that do not decode as an image.
INSTANTIATE_TEST_SUITE_P(
    Failures, SignatureRenderFailure,
    ::testing::Values(RenderFailureCase{"failure", [] { return renderFailing(); }},
                      RenderFailureCase{"throws", [] { return renderThrowing(); }},
                      RenderFailureCase{"not_an_image",
                                        [] { return renderGiving(QByteArray("not a png")); }}),
    test::CaseName{});

TEST(SignatureEditing, ResizeFromCornersKeepsTheOppositeCornerAndTheLimits)
{
    SignatureNotifier notifier;
    placeSignature(notifier, 600, 200);
    notifier.moveTo(QPointF(0.4, 0.5), kA4Box);
    // A copy, not a reference, because the resize below changes the notifier's state and the old
    // geometry is still needed for comparison.
    const SignatureAnnotation before = *notifier.state().placed;
    const QPointF bottomRight(before.position.x() + before.widthFraction,
                              before.position.y() + before.heightFractionOn(kA4Box));

    // 10 % of the page width to the left on the top-left handle.
    notifier.resizeFrom(SignatureCorner::TopLeft, QPointF(-21, 40), kA4Box);
    // The drag of -21 is 0.1 of 210, so the width grows from 0.3 to 0.4 and the left edge moves
    // from 0.4 to 0.3, leaving the right edge at 0.7. The vertical 40 does not affect the width;
    // the height follows from the image's proportions.
    const SignatureAnnotation after = *notifier.state().placed;
    EXPECT_NEAR(after.widthFraction, before.widthFraction + 0.1, 1e-9);
    EXPECT_NEAR(after.position.x() + after.widthFraction, bottomRight.x(), 1e-9);
    EXPECT_NEAR(after.position.y() + after.heightFractionOn(kA4Box), bottomRight.y(), 1e-9);

    // Drags far past both ends show the width limits, 0.08 and 1.0. At full width the signature
    // only fits with x = 0, so there the page limit wins over keeping the opposite corner in
    // place.
    notifier.resizeFrom(SignatureCorner::BottomRight, QPointF(-1000, 0), kA4Box);
    EXPECT_DOUBLE_EQ(notifier.state().placed->widthFraction, 0.08);
    notifier.resizeFrom(SignatureCorner::BottomRight, QPointF(5000, 0), kA4Box);
    EXPECT_DOUBLE_EQ(notifier.state().placed->widthFraction, 1.0);
    EXPECT_EQ(notifier.state().placed->position.x(), 0.0);

    // An empty box must leave the placement alone. Had the call been applied, the width would have
    // become 2 * 0.3 = 0.6.
    notifier.scaleAboutCentre(QSizeF(), 2, 0.3);
    EXPECT_DOUBLE_EQ(notifier.state().placed->widthFraction, 1.0);
}

TEST(SignatureEditing, ScaleAboutTheCentreKeepsTheCentre)
{
    SignatureNotifier notifier;
    placeSignature(notifier, 600, 200);
    notifier.moveTo(QPointF(0.3, 0.4), kA4Box);
    const SignatureAnnotation start = *notifier.state().placed;
    const QPointF centre(start.position.x() + start.widthFraction / 2,
                         start.position.y() + start.heightFractionOn(kA4Box) / 2);
    // The factor applies to the width passed as the last argument, here the one at the start: 1.5
    // * 0.3 = 0.45. The centre stays at x = 0.45, so the left edge moves from 0.3 to 0.225.
    notifier.scaleAboutCentre(kA4Box, 1.5, start.widthFraction);
    const SignatureAnnotation scaled = *notifier.state().placed;
    EXPECT_NEAR(scaled.widthFraction, 0.45, 1e-9);
    EXPECT_NEAR(scaled.position.x() + scaled.widthFraction / 2, centre.x(), 1e-9);
    EXPECT_NEAR(scaled.position.y() + scaled.heightFractionOn(kA4Box) / 2, centre.y(), 1e-9);
}

struct CornerCase {
    const char *name;
    QSizeF box;
    QPointF point;
    // Empty when no corner is within reach of the point.
    std::optional<SignatureCorner> corner;
};

class SignatureCornerPick : public ::testing::TestWithParam<CornerCase> {};

TEST_P(SignatureCornerPick, PicksTheNearestWithin24)
{
    EXPECT_EQ(signatureCornerAt(GetParam().box, GetParam().point, 24), GetParam().corner);
}

// In the 30x30 box the centre is about 21.2 from all four corners, inside the reach of 24, and the
// tie goes to BottomRight. The point (190, 5) is about 11.2 from the top right, whereas (25, 0) is
// 25 from the nearest corner and so just misses.
INSTANTIATE_TEST_SUITE_P(
    Corners, SignatureCornerPick,
    ::testing::Values(CornerCase{"centre_of_small_box_is_last_of_equals",
                                 {30, 30},
                                 {15, 15},
                                 SignatureCorner::BottomRight},
                      CornerCase{"near_top_right", {200, 80}, {190, 5}, SignatureCorner::TopRight},
                      CornerCase{"middle_of_large_box_moves", {200, 80}, {100, 40}, std::nullopt},
                      CornerCase{"just_past_reach", {200, 80}, {25, 0}, std::nullopt}),
    test::CaseName{});

// Gives each test its own temporary directory with a PDF in it and a notifier that already holds a
// signature on page 0.
class SignatureSaving : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pdf = test::writeFile(dir.path(), QStringLiteral("doc.pdf"), test::mixedPagesPdf());
        placeSignature(notifier, 600, 200);
    }

    QTemporaryDir dir;
    QString pdf;
    SignatureNotifier notifier;
    // Records what reached the delivery callable, so a test can also prove that nothing was sent.
    QList<QByteArray> delivered;
};

QCoro::Task<Result<std::monostate>> deliverInto(QList<QByteArray> *log, QByteArray bytes,
                                                std::optional<QString> failure)
{
    // Logged before the failure is returned, so an attempt that fails still counts as one
    // delivery.
    log->append(bytes);
    if (failure)
        co_return Failure{*failure};
    co_return Result<std::monostate>::success();
}

QCoro::Task<Result<std::monostate>> deliverThrowing(QByteArray)
{
    throw std::runtime_error("network layer threw");
    co_return Result<std::monostate>::success();
}

TEST_F(SignatureSaving, FailedDeliveryKeepsThePlacementThenASuccessClearsTheError)
{
    auto log = &delivered;
    const bool failed = test::runTask(notifier.saveSigned(
        [] { return answerYes(); }, pdf,
        [log](QByteArray b) {
            return deliverInto(log, b, QStringLiteral("could_not_send_signed_copy"));
        }));
    EXPECT_FALSE(failed);
    EXPECT_EQ(notifier.state().saveError, QStringLiteral("could_not_send_signed_copy"));
    EXPECT_TRUE(notifier.state().placed);
    EXPECT_FALSE(notifier.state().isReplacing);
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_TRUE(delivered.front().startsWith("%PDF"));

    // Retrying without placing again works only because the failed attempt kept the placement.
    // Success then clears both the error and the placement.
    const bool saved = test::runTask(
        notifier.saveSigned([] { return answerYes(); }, pdf,
                            [log](QByteArray b) { return deliverInto(log, b, std::nullopt); }));
    EXPECT_TRUE(saved);
    EXPECT_FALSE(notifier.state().saveError);
    EXPECT_FALSE(notifier.state().placed);
}

TEST_F(SignatureSaving, ThrowingDeliveryIsReportedAndKeepsTheSignedState)
{
    const bool saved = test::runTask(notifier.saveSigned(
        [] { return answerYes(); }, pdf, [](QByteArray b) { return deliverThrowing(b); }));
    EXPECT_FALSE(saved);
    EXPECT_TRUE(notifier.state().placed);
    EXPECT_FALSE(notifier.state().isReplacing);
    // The state carries a fixed key, not the text of the exception.
    EXPECT_EQ(notifier.state().saveError, QString::fromLatin1(kSignedCopyThrownErrorKey));
}

TEST_F(SignatureSaving, UnreadableDocumentMarksTheRenderFailed)
{
    auto log = &delivered;
    // The user confirms, but the path does not exist, so saving stops before delivery. The signing
    // flag must still be reset.
    const bool saved = test::runTask(
        notifier.saveSigned([] { return answerYes(); }, dir.filePath(QStringLiteral("missing.pdf")),
                            [log](QByteArray b) { return deliverInto(log, b, std::nullopt); }));
    EXPECT_FALSE(saved);
    EXPECT_TRUE(notifier.state().saveRenderFailed);
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_FALSE(notifier.state().isSigning);
}

TEST_F(SignatureSaving, DeclinedConfirmationDeliversNothing)
{
    auto log = &delivered;
    EXPECT_FALSE(test::runTask(
        notifier.saveSigned([] { return answerNo(); }, pdf,
                            [log](QByteArray b) { return deliverInto(log, b, std::nullopt); })));
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_TRUE(notifier.state().placed);
}

TEST_F(SignatureSaving, ExportOfTheSignedPageLetsTheViewerCloseWithoutAsking)
{
    // Small pages: what counts is which page went out, not the export's size
    // (PagePngExport checks that); two A4 exports, decoded and scanned here,
    // made this the slowest test by far, long enough to meet its guard on a
    // loaded machine.
    const QString small = test::writeFile(dir.path(), QStringLiteral("small.pdf"),
                                          test::numberedPagesPdf(2, QPageSize(QPageSize::A8)));
    // The signature sits on page 0, so page 1 comes out without red, and marking page 1 as
    // exported must not count as having exported the signature.
    const std::optional<QByteArray> other = test::runTask(notifier.buildPagePng(small, 1));
    ASSERT_TRUE(other);
    EXPECT_TRUE(test::redBounds(QImage::fromData(*other, "PNG")).isEmpty());
    notifier.markExported(1);
    EXPECT_FALSE(notifier.state().isExported);

    const std::optional<QByteArray> own = test::runTask(notifier.buildPagePng(small, 0));
    ASSERT_TRUE(own);
    EXPECT_FALSE(test::redBounds(QImage::fromData(*own, "PNG")).isEmpty());
    EXPECT_FALSE(notifier.state().exportingPageIndex);
    notifier.markExported(0);
    EXPECT_TRUE(notifier.state().isExported);
    // Both canned answers would keep the viewer open, so a true result shows that the export
    // settled the matter without them.
    EXPECT_TRUE(test::runTask(notifier.confirmClose([] { return promptDismissed(); },
                                                    [] { return answerNo(); }, small, {})));

    // Moving the signature makes the exported image out of date, so the flag has to drop.
    notifier.moveTo(QPointF(0.1, 0.1), kA4Box);
    EXPECT_FALSE(notifier.state().isExported);
}

// One row per way of closing. stillPlaced is checked apart from closes because discarding lets the
// viewer close yet leaves the placement in the state.
struct CloseCase {
    const char *name;
    SignatureSavePrompt savePrompt;
    bool withDelivery;
    bool closes;
    bool stillPlaced;
};

class SignatureClosing
    : public SignatureSaving
    , public ::testing::WithParamInterface<CloseCase> {};

TEST_P(SignatureClosing, AnswersByThePrompts)
{
    const CloseCase &row = GetParam();
    auto log = &delivered;
    // Left empty when the row has no delivery, which tells confirmClose that saving is not
    // possible.
    SignedPdfDelivery deliver;
    if (row.withDelivery)
        deliver = [log](QByteArray b) { return deliverInto(log, b, std::nullopt); };
    // The second prompt answers no in every row. The saving row closes anyway, so it was not held
    // back by that answer; without a delivery the same no keeps the viewer open, even though the
    // save prompt would have said yes.
    const bool closes = test::runTask(notifier.confirmClose(
        row.savePrompt, [] { return answerNo(); }, pdf, deliver));
    EXPECT_EQ(closes, row.closes);
    EXPECT_EQ(notifier.state().placed.has_value(), row.stillPlaced);
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, SignatureClosing,
    ::testing::Values(CloseCase{"save_saves_without_a_second_question", [] { return promptSave(); },
                                true, true, false},
                      CloseCase{"discard_closes", [] { return promptDiscard(); }, true, true, true},
                      CloseCase{"dismissed_stays", [] { return promptDismissed(); }, true, false,
                                true},
                      CloseCase{"no_delivery_asks_the_discard_prompt", [] { return promptSave(); },
                                false, false, true}),
    test::CaseName{});

} // namespace
} // namespace tavrin
