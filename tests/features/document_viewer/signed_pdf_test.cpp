#include "features/document_viewer/domain/page_png_renderer.h"
#include "features/document_viewer/domain/signed_pdf_builder.h"
#include "features/document_viewer/pdf_fixture.h"
#include "support/case_name.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace tavrin {
namespace {

QByteArray signedPdfTestPng(const QImage &image)
{
    QByteArray png;
    QBuffer sink(&png);
    sink.open(QIODevice::WriteOnly);
    image.save(&sink, "PNG");
    return png;
}

// Runs a tool of poppler or qpdf; fails the test when it does not start.
int signedPdfTestRun(const QString &program, const QStringList &arguments,
                     QString *output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString() << " did not run";
        return -1;
    }
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitCode();
}

// One page of `pdf` at 150 dots per inch, as poppler draws it: its crop box,
// as a viewer shows it.
QImage popplerPage(const QString &pdf, int pageNumber, const QString &stem)
{
    signedPdfTestRun(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-cropbox"), QStringLiteral("-r"), QStringLiteral("150"),
                      QStringLiteral("-f"), QString::number(pageNumber), QStringLiteral("-l"),
                      QString::number(pageNumber), QStringLiteral("-png"),
                      QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".png"));
}

struct StampCase {
    const char *name;
    int pageIndex;
    QPointF position;
    double widthFraction;
};

class SignedPdfStamp : public ::testing::TestWithParam<StampCase> {};

// The signature lands in the signed PDF where the exported PNG shows it, on
// plain, rotated and offset pages, and nothing else on the page changes.
TEST_P(SignedPdfStamp, LandsWhereTheExportShowsIt)
{
    const StampCase &row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray unsigned_ = test::mixedPagesPdf();
    const QImage signature = test::redSignature(300, 100);

    SignatureAnnotation annotation;
    annotation.pageIndex = row.pageIndex;
    annotation.position = row.position;
    annotation.widthFraction = row.widthFraction;
    annotation.aspectRatio = 3;
    annotation.image = signature;

    const std::optional<QByteArray> exported =
        renderPageToPng(unsigned_, row.pageIndex, annotation);
    ASSERT_TRUE(exported);
    const QImage exportedImage = QImage::fromData(*exported, "PNG");
    const QRect exportedStamp = test::redBounds(exportedImage);
    ASSERT_FALSE(exportedStamp.isEmpty());

    SignedPdfRequest request;
    request.aspectRatio = annotation.aspectRatio;
    request.documentBytes = unsigned_;
    request.pageIndex = row.pageIndex;
    request.positionX = row.position.x();
    request.positionY = row.position.y();
    request.signaturePng = signedPdfTestPng(signature);
    request.widthFraction = row.widthFraction;
    const std::optional<QByteArray> signedPdf = buildSignedPdf(request);
    ASSERT_TRUE(signedPdf);

    const QString signedPath =
        test::writeFile(dir.path(), QStringLiteral("signed.pdf"), *signedPdf);
    const QString unsignedPath =
        test::writeFile(dir.path(), QStringLiteral("unsigned.pdf"), unsigned_);
    QString check;
    EXPECT_EQ(
        signedPdfTestRun(QStringLiteral("qpdf"), {QStringLiteral("--check"), signedPath}, &check),
        0)
        << check.toStdString();

    const QImage signedPage =
        popplerPage(signedPath, row.pageIndex + 1, dir.filePath(QStringLiteral("s")));
    const QImage plainPage =
        popplerPage(unsignedPath, row.pageIndex + 1, dir.filePath(QStringLiteral("u")));
    ASSERT_FALSE(signedPage.isNull());
    ASSERT_EQ(signedPage.size(), plainPage.size());

    // The export is at 2480 px per A4 width; poppler's page at 150 dpi.
    const double scale = static_cast<double>(signedPage.width()) / exportedImage.width();
    const QRect stamp = test::redBounds(signedPage);
    ASSERT_FALSE(stamp.isEmpty());
    EXPECT_NEAR(stamp.left(), exportedStamp.left() * scale, 2.0);
    EXPECT_NEAR(stamp.top(), exportedStamp.top() * scale, 2.0);
    EXPECT_NEAR(stamp.right() + 1, (exportedStamp.right() + 1) * scale, 2.0);
    EXPECT_NEAR(stamp.bottom() + 1, (exportedStamp.bottom() + 1) * scale, 2.0);

    // Outside the stamp (and a seam of two pixels) the page is as it was.
    const QRect seam = stamp.adjusted(-2, -2, 2, 2);
    const QImage a = signedPage.convertToFormat(QImage::Format_RGB32);
    const QImage b = plainPage.convertToFormat(QImage::Format_RGB32);
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!seam.contains(x, y) && a.pixel(x, y) != b.pixel(x, y))
                ++changed;
    EXPECT_EQ(changed, 0);
}

INSTANTIATE_TEST_SUITE_P(MixedPages, SignedPdfStamp,
                         ::testing::Values(StampCase{"a4_portrait", 0, {0.55, 0.7}, 0.3},
                                           StampCase{"letter_rotated_90", 1, {0.1, 0.2}, 0.25},
                                           StampCase{"a5_crop_box_offset", 2, {0.3, 0.5}, 0.4}),
                         test::CaseName{});

// A4 at 2480 px across, whatever the screen: the writer's A4 page is 595 points
// wide (it rounds to whole points), 2479 pixels at that resolution.
TEST(PagePngExport, RendersTheA4WidthAt2480Pixels)
{
    const std::optional<QByteArray> png = renderPageToPng(test::mixedPagesPdf(), 0, std::nullopt);
    ASSERT_TRUE(png);
    const QImage image = QImage::fromData(*png, "PNG");
    EXPECT_EQ(image.width(), 2479);
    EXPECT_TRUE(test::redBounds(image).isEmpty());
}

struct RefusedCase {
    const char *name;
    QByteArray document;
    int pageIndex;
};

class SignedPdfRefused : public ::testing::TestWithParam<RefusedCase> {};

// Damaged input and a page past the end give nothing, never a crash.
TEST_P(SignedPdfRefused, GivesNoPdfAndNoPng)
{
    SignedPdfRequest request;
    request.aspectRatio = 3;
    request.documentBytes = GetParam().document;
    request.pageIndex = GetParam().pageIndex;
    request.positionX = 0.5;
    request.positionY = 0.5;
    request.signaturePng = signedPdfTestPng(test::redSignature(30, 10));
    request.widthFraction = 0.3;
    EXPECT_FALSE(buildSignedPdf(request));
    EXPECT_FALSE(renderPageToPng(GetParam().document, GetParam().pageIndex, std::nullopt));
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, SignedPdfRefused,
    ::testing::Values(RefusedCase{"page_equal_to_count", test::mixedPagesPdf(), 3},
                      RefusedCase{"negative_page", test::mixedPagesPdf(), -1},
                      RefusedCase{"not_a_pdf", QByteArray("hello, this is text"), 0},
                      RefusedCase{"truncated", test::mixedPagesPdf().left(300), 0},
                      RefusedCase{"empty", QByteArray(), 0}),
    test::CaseName{});

} // namespace
} // namespace tavrin
