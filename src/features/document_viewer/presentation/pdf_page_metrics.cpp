/*
 * Computes where pages lie in the scrolled column. Each page takes a row of its height plus a 12
 * pixel margin above and below; offsetOf() adds these rows up, and rowAt() walks the same sum to
 * find the row at a height. locate() and pointIn() are inverses, which lets a new zoom find the
 * same spot again.
 */
#include "features/document_viewer/presentation/pdf_page_metrics.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

double PdfPageMetrics::pageWidth() const
{
    // A viewport of 1000 gives min(968, 800) = 800 at zoom 1; one narrower than the gutter gives
    // 1, not a negative width.
    return std::max(std::min(viewportWidth - kSideGutter, kMaxPageWidth), 1.0) * zoom;
}

double PdfPageMetrics::pageHeight(int index) const
{
    // An index out of range yields an invalid size of height -1, which ends in the square fallback
    // below.
    const QSize image = pageImages.value(index);
    const double ratio = image.height() > 0 ? double(image.width()) / image.height() : 0.0;
    if (!std::isfinite(ratio) || ratio <= 0)
        return pageWidth();
    return pageWidth() / ratio;
}

double PdfPageMetrics::offsetOf(int index) const
{
    double offset = 0;
    for (int i = 0; i < index && i < pageImages.size(); ++i)
        offset += pageHeight(i) + 2 * kPageMargin;
    return offset;
}

double PdfPageMetrics::contentHeight() const
{
    return offsetOf(int(pageImages.size()));
}

double PdfPageMetrics::contentWidth() const
{
    return std::max(viewportWidth, pageWidth() + kSideGutter);
}

double PdfPageMetrics::pageLeft() const
{
    return (contentWidth() - pageWidth()) / 2;
}

QSizeF PdfPageMetrics::pageSizeOf(int index) const
{
    if (index < 0 || index >= pageImages.size())
        return {};
    return {pageWidth(), pageHeight(index)};
}

int PdfPageMetrics::pageAt(double scrollOffset) const
{
    // The next page becomes current 12 pixels before its row reaches the top.
    return rowAt(scrollOffset + kPageMargin);
}

int PdfPageMetrics::rowAt(double y) const
{
    if (pageImages.isEmpty())
        return 0;
    double end = 0;
    for (int i = 0; i < pageImages.size(); ++i) {
        end += pageHeight(i) + 2 * kPageMargin;
        if (y < end)
            return i;
    }
    return int(pageImages.size()) - 1;
}

std::pair<int, QPointF> PdfPageMetrics::locate(QPointF point) const
{
    const int page = rowAt(point.y());
    const double height = pageHeight(page);
    // Not clamped: a point in a margin gives a fraction outside 0..1, which pointIn() maps back.
    return {page,
            QPointF((point.x() - pageLeft()) / pageWidth(),
                    height > 0 ? (point.y() - (offsetOf(page) + kPageMargin)) / height : 0.0)};
}

QPointF PdfPageMetrics::pointIn(int page, QPointF fraction) const
{
    return {pageLeft() + fraction.x() * pageWidth(),
            offsetOf(page) + kPageMargin + fraction.y() * pageHeight(page)};
}

} // namespace tavrin
