/*
 * Holds the signed PDF and the PNG export of a page against each other. buildSignedPdf and
 * renderPageToPng get the same signature and numbers; pdftoppm then draws the signed PDF, and the
 * red areas of both images must agree. That needs the qpdf and pdftoppm programs on the machine.
 * Further tests pin the pixel size of a page, with a hand-built PDF for a huge one, and the empty
 * answer to bad input.
 */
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
    // Error output is merged in, so the text shown for a failed check includes the tool's
    // complaints.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForFinished is false both when the program cannot start and when it takes over 60
    // seconds. ADD_FAILURE marks the test failed without leaving it, so a value is still needed;
    // -1 differs from the 0 the qpdf check expects.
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
    // Page numbers count from 1 here. The same number for -f and -l picks one page, and
    // -singlefile keeps the number out of the output name, so the result is the stem plus ".png".
    // If the tool writes nothing, the returned image is null.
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
    // qpdf exits with 0 only when it finds neither errors nor warnings.
    EXPECT_EQ(
        signedPdfTestRun(QStringLiteral("qpdf"), {QStringLiteral("--check"), signedPath}, &check),
        0)
        << check.toStdString();

    // Index 0 is poppler's page 1, hence the added one. The stems "s" and "u" differ so that the
    // second image does not overwrite the first.
    const QImage signedPage =
        popplerPage(signedPath, row.pageIndex + 1, dir.filePath(QStringLiteral("s")));
    const QImage plainPage =
        popplerPage(unsignedPath, row.pageIndex + 1, dir.filePath(QStringLiteral("u")));
    ASSERT_FALSE(signedPage.isNull());
    ASSERT_EQ(signedPage.size(), plainPage.size());

    // The export is at 2480 px per A4 width; poppler's page at 150 dpi.
    const double scale = static_cast<double>(signedPage.width()) / exportedImage.width();
    // For the A4 page the scale is about 0.5: its 595 points are some 1240 pixels at 150 dpi and
    // 2479 in the export.
    const QRect stamp = test::redBounds(signedPage);
    ASSERT_FALSE(stamp.isEmpty());
    EXPECT_NEAR(stamp.left(), exportedStamp.left() * scale, 2.0);
    EXPECT_NEAR(stamp.top(), exportedStamp.top() * scale, 2.0);
    // QRect::right() is the last column inside the rectangle, so one is added to scale the outer
    // edge: columns 100 to 109 at 0.5 end at 110 × 0.5 = 55. The same holds for bottom().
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

// A page 200 inches square: drawn whole it would take 9600 × 9600 pixels at
// this resolution (at the export's it would be over 14 GiB).
QByteArray hugePagePdf()
{
    // The PDF origin is the lower left corner, so this fills the lower left quarter of the page
    // with blue.
    const QByteArray content = "0 0 1 rg 0 0 7200 7200 re f";
    // An object's number is its place in this list plus one, and references such as "4 0 R" depend
    // on that order.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 14400 14400] /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
            "\nendstream"};
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, because the table must point at its first byte. The
        // first object follows the 9-byte header line, so its entry reads 0000000009.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Five entries: the free entry 0 and the four objects. Adding an object means changing this 5
    // and the /Size below.
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    // A table entry is exactly 20 bytes, hence the padding to ten digits and the space before the
    // line end.
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf +=
        "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

TEST(PagePngExport, AHugePageIsDrawnSmallerNeverWhole)
{
    const std::optional<QByteArray> png = renderPageToPng(hugePagePdf(), 0, std::nullopt, 48);
    ASSERT_TRUE(png);
    const QImage image = QImage::fromData(*png, "PNG");
    ASSERT_FALSE(image.isNull()) << "Qt's image reader takes the page back";
    EXPECT_LE(qint64(image.width()) * image.height(), kMaxPagePixels);
    EXPECT_EQ(image.width(), image.height()) << "the page keeps its shape";
    // A floor beside the ceiling, so shrinking the page much more than the cap requires fails too.
    // A square page over the cap comes to 5792 pixels a side in the table below.
    EXPECT_GE(image.width(), 5700);
    // The lower part of the page is painted blue: the whole page is drawn, only smaller.
    EXPECT_EQ(image.pixelColor(10, image.height() - 10), QColor(0, 0, 255));
}

struct PageRasterCase {
    const char *name;
    QSizeF points;
    double dpi;
    QSize expected;
};

class PageRaster : public ::testing::TestWithParam<PageRasterCase> {};

TEST_P(PageRaster, SizeFollowsTheResolutionUpToTheCap)
{
    EXPECT_EQ(pageRasterSize(GetParam().points, GetParam().dpi), GetParam().expected);
}

// Pixels are points / 72 × dpi, rounded: 595 gives 2479.17, so 2479. Over a cap both sides shrink
// by one factor: the strip's 1,000,000 pixels become 16384 and its 72 become 1.18, so 1. A side is
// at least 1, which is also what a NaN or infinite side gets. Beside the NaN width the height is
// still worked out, 41.67 to 42.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageRaster,
    ::testing::Values(
        PageRasterCase{"a4_at_the_export_resolution", QSizeF(595, 842), 300, QSize(2479, 3508)},
        PageRasterCase{"a0_scaled_to_the_pixel_cap", QSizeF(2384, 3370), 300, QSize(4871, 6887)},
        PageRasterCase{"square_over_the_cap", QSizeF(14400, 14400), 300, QSize(5792, 5792)},
        PageRasterCase{"strip_scaled_to_the_edge_cap", QSizeF(72, 1e6), 72, QSize(1, 16384)},
        PageRasterCase{"empty_page", QSizeF(0, 0), 300, QSize(1, 1)},
        PageRasterCase{"width_not_a_number", QSizeF(qQNaN(), 10), 300, QSize(1, 42)},
        PageRasterCase{"infinite_page", QSizeF(qInf(), qInf()), 300, QSize(1, 1)}),
    test::CaseName{});

struct RefusedCase {
    const char *name;
    QByteArray document;
    int pageIndex;
};

class SignedPdfRefused : public ::testing::TestWithParam<RefusedCase> {};

// Damaged input and a page past the end give nothing, never a crash.
TEST_P(SignedPdfRefused, GivesNoPdfAndNoPng)
{
    // Apart from the document and the page index the request is well formed, so a refusal comes
    // from one of those two.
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

// The fixture's three pages are 0 to 2, so 3 is the first index past the end. The truncated row
// keeps only the first 300 bytes, so it begins like a PDF but lacks its end.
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
