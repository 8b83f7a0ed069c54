#include "features/document_viewer/domain/page_png_renderer.h"

#include "core/logging/dev_log.h"
#include "features/document_viewer/domain/logging.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>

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
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(box, image);
    painter.restore();
}

std::optional<QByteArray> renderPageToPng(QByteArray documentBytes, int pageIndex,
                                          std::optional<SignatureAnnotation> annotation, double dpi)
{
    QBuffer source(&documentBytes);
    source.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&source);
    if (document.status() != QPdfDocument::Status::Ready || pageIndex < 0 ||
        pageIndex >= document.pageCount()) {
        devWarn(lcDocumentViewer(), u"PagePngExporter",
                u"no raster produced for page %1 — index past the end?"_s.arg(pageIndex));
        return std::nullopt;
    }
    const QSizeF points = document.pagePointSize(pageIndex);
    const QSize pixels(std::max(1, static_cast<int>(std::lround(points.width() * dpi / 72.0))),
                       std::max(1, static_cast<int>(std::lround(points.height() * dpi / 72.0))));
    QImage raster = document.render(pageIndex, pixels);
    if (raster.isNull())
        return std::nullopt;
    QImage composed(raster.size(), QImage::Format_RGB32);
    composed.fill(kPagePngPaperPixel);
    {
        QPainter painter(&composed);
        painter.drawImage(0, 0, raster);
        if (annotation) {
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
