/*
 * Draws one page of an in-memory PDF into a PNG, with a signature placed on it if wanted.
 * renderPageToPng loads the PDF back end, opens the bytes, has the page drawn at the size
 * pageRasterSize allows, lays that over white paper, paints the signature and encodes the result.
 * Each stage that fails ends the export with no value.
 */
#include "features/document_viewer/domain/page_png_renderer.h"

#include "core/backends/backend_loader.h"
#include "core/logging/dev_log.h"
#include "features/document_viewer/domain/logging.h"
#include "features/document_viewer/domain/pdf_backend.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {
// A PDF page is printed on white: a page without a background of its own would
// otherwise come out transparent. Document data, not a colour of the interface.
constexpr QRgb kPagePngPaperPixel = 0xffffffff;
} // namespace

void paintSignature(QPainter &painter, const QImage &image, const QRectF &box)
{
    if (box.isEmpty() || image.isNull())
        return;
    // Saved and restored so that the smoothing hint does not stay on the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(box, image);
    painter.restore();
}

QSize pageRasterSize(QSizeF points, double dpi)
{
    const auto edge = [dpi](qreal length) {
        // A point is 1/72 inch: an A4 width of about 595.28 points at kPageExportDpi gives 2480
        // pixels.
        const double pixels = std::round(length * dpi / 72.0);
        return std::isfinite(pixels) ? std::max(1.0, pixels) : 1.0;
    };
    double width = edge(points.width());
    double height = edge(points.height());
    // The area shrinks with the square of the scale, hence the root. A page 14400 points square at
    // the export dpi would be 59992 pixels a side; the pixel limit gives a scale of about 0.0966
    // and a result of 5792 × 5792.
    const double scale = std::min({1.0, std::sqrt(double(kMaxPagePixels) / (width * height)),
                                   double(kMaxPageEdge) / width, double(kMaxPageEdge) / height});
    if (scale < 1.0) {
        // Rounded down, since rounding up could pass a limit again; the floor of 1 keeps a very
        // thin page drawable.
        width = std::max(1.0, std::floor(width * scale));
        height = std::max(1.0, std::floor(height * scale));
    }
    return QSize(int(width), int(height));
}

std::optional<QByteArray> renderPageToPng(QByteArray documentBytes, int pageIndex,
                                          std::optional<SignatureAnnotation> annotation, double dpi)
{
    auto backend = loadBackendAs<PdfBackend>(QString::fromLatin1(kPdfBackendName));
    if (auto *problem = std::get_if<BackendProblem>(&backend)) {
        devWarn(lcDocumentViewer(), u"PagePngExporter", u"no raster: "_s + problem->detail);
        return std::nullopt;
    }
    PdfBackendOpened opened = std::get<PdfBackend *>(backend)->openBytes(std::move(documentBytes));
    auto *document = std::get_if<std::unique_ptr<PdfBackendDocument>>(&opened);
    // The missing document is tested first, so the page count is asked only of one that opened.
    if (!document || pageIndex < 0 || pageIndex >= (*document)->pageCount()) {
        devWarn(lcDocumentViewer(), u"PagePngExporter",
                u"no raster produced for page %1 — index past the end?"_s.arg(pageIndex));
        return std::nullopt;
    }
    QImage raster =
        (*document)->render(pageIndex, pageRasterSize((*document)->pagePointSize(pageIndex), dpi));
    if (raster.isNull())
        return std::nullopt;
    QImage composed(raster.size(), QImage::Format_RGB32);
    composed.fill(kPagePngPaperPixel);
    {
        // Lives in its own block so that painting has ended before the image is encoded.
        QPainter painter(&composed);
        painter.drawImage(0, 0, raster);
        if (annotation) {
            // The annotation is placed relative to the raster's real size, so it keeps its place
            // when the page was scaled down.
            const QSizeF page(composed.width(), composed.height());
            paintSignature(painter, annotation->image,
                           QRectF(annotation->offsetOn(page), annotation->sizeOn(page)));
        }
    }
    QByteArray png;
    QBuffer sink(&png);
    sink.open(QIODevice::WriteOnly);
    if (!composed.save(&sink, "PNG") || png.isEmpty())
        return std::nullopt;
    return png;
}

} // namespace tavrin
