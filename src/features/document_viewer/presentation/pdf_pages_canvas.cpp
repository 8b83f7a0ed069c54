/*
 * Paints the page column from the store's images and, for a spotlight-only file, blurs each page
 * except in a circle that follows the pointer. pageRect turns a page index into the sheet's
 * rectangle, which painting, partial repaints and the overlay's placement share. Pages appear once
 * both setPages and setMetrics have supplied something to show. Blurred copies are made during
 * painting and cached until the page arrives anew, the width changes or the page leaves the kept
 * range. Pointer moves reach moveLens directly or through the event filter on the signature
 * overlay.
 */
#include "features/document_viewer/presentation/pdf_pages_canvas.h"

#include "features/document_viewer/domain/signature_notifier.h"
#include "features/document_viewer/presentation/pdf_page_store.h"
#include "features/document_viewer/presentation/signature_overlay.h"
#include "shared/decoration/tiled_watermark.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavrin {

namespace {

// One box pass along rows (horizontal) or columns, radius r, clamped edges.
void canvasBoxPass(QImage &image, int r, bool horizontal)
{
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    // The pass writes in place, so it reads from this copy; otherwise the sums would take in
    // pixels that are already averaged.
    std::vector<QRgb> line(static_cast<size_t>(length));
    auto at = [&](int lineIndex, int i) -> QRgb & {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(horizontal ? lineIndex : i));
        return row[horizontal ? i : lineIndex];
    };
    const int window = 2 * r + 1;
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < length; ++i)
            line[static_cast<size_t>(i)] = at(l, i);
        int sa = 0, sr = 0, sg = 0, sb = 0;
        // The first sum is centred on pixel 0 and repeats the edge pixel where the window hangs
        // over: with r = 2 it adds pixels 0, 0, 0, 1, 2.
        for (int k = -r; k <= r; ++k) {
            const QRgb p = line[static_cast<size_t>(std::clamp(k, 0, length - 1))];
            sa += qAlpha(p), sr += qRed(p), sg += qGreen(p), sb += qBlue(p);
        }
        for (int i = 0; i < length; ++i) {
            // Sliding the window costs one pixel out and one in, whatever the radius. Every
            // channel is divided by the same number, so a premultiplied colour stays at or below
            // its alpha.
            at(l, i) = qRgba(sr / window, sg / window, sb / window, sa / window);
            const QRgb out = line[static_cast<size_t>(std::clamp(i - r, 0, length - 1))];
            const QRgb in = line[static_cast<size_t>(std::clamp(i + r + 1, 0, length - 1))];
            sa += qAlpha(in) - qAlpha(out);
            sr += qRed(in) - qRed(out);
            sg += qGreen(in) - qGreen(out);
            sb += qBlue(in) - qBlue(out);
        }
    }
}

} // namespace

QImage blurredImage(const QImage &source, double sigma)
{
    // The box pass reads pixels as QRgb and so needs a 32-bit format. Premultiplied colours also
    // keep transparent pixels from tinting their neighbours in the average.
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || sigma <= 0)
        return image;
    // Three box passes of this width approximate a Gaussian of `sigma`.
    const int width = int(std::lround(std::sqrt(12.0 * sigma * sigma / 3 + 1)));
    // Sigma 6 gives sqrt(145), rounded to 12, so r is 6 and the window 13 pixels. The minimum of 1
    // makes a tiny sigma still blur.
    const int r = std::max(1, width / 2);
    for (int pass = 0; pass < 3; ++pass) {
        canvasBoxPass(image, r, true);
        canvasBoxPass(image, r, false);
    }
    return image;
}

PdfPagesCanvas::PdfPagesCanvas(SignatureNotifier &signatures, std::optional<QString> watermarkName,
                               bool spotlightOnly, QWidget *parent)
    : QWidget(parent)
    , m_signatures(signatures)
    , m_watermarkName(std::move(watermarkName))
    , m_spotlightOnly(spotlightOnly)
    , m_overlay(new SignatureOverlay(signatures, this))
{
    setObjectName(QStringLiteral("pdfPagesCanvas"));
    // Without tracking, moves would arrive only while a button is held, and the lens could not
    // follow a hovering pointer.
    setMouseTracking(true);
    m_overlay->hide();
    // The lens follows the pointer over the signature overlay too; the overlay
    // still gets every event.
    m_overlay->installEventFilter(this);
}

PdfPagesCanvas::~PdfPagesCanvas() = default;

void PdfPagesCanvas::setPages(const PdfPageStore *pages)
{
    m_pages = pages;
}

void PdfPagesCanvas::setMetrics(PdfPageMetrics metrics)
{
    // blurredPage notices a wrong size by itself, but only for pages that are painted; clearing
    // also frees the copies of pages out of sight.
    if (metrics.pageWidth() != m_metrics.pageWidth())
        m_blurred.clear();
    m_metrics = std::move(metrics);
    setFixedSize(int(std::ceil(m_metrics.contentWidth())),
                 int(std::ceil(m_metrics.contentHeight())));
    placeOverlay();
    update();
}

void PdfPagesCanvas::pagesChanged()
{
    update();
}

void PdfPagesCanvas::pageArrived(int index)
{
    // The new image may be shown at the same size as the old one, which the size check in
    // blurredPage cannot tell apart.
    m_blurred.remove(index);
    update(pageRect(index).toAlignedRect().adjusted(-2, -2, 2, 2));
}

void PdfPagesCanvas::keepBlurredOnly(int first, int last)
{
    // The margin equals the store's own: with pages 5 to 6 in view, copies of 3 to 8 stay.
    for (auto it = m_blurred.begin(); it != m_blurred.end();) {
        if (it.key() < first - PdfPageStore::kKeptAround ||
            it.key() > last + PdfPageStore::kKeptAround)
            it = m_blurred.erase(it);
        else
            ++it;
    }
}

void PdfPagesCanvas::signatureChanged(const SignatureState &)
{
    placeOverlay();
}

void PdfPagesCanvas::placeOverlay()
{
    const std::optional<SignatureAnnotation> &placed = m_signatures.state().placed;
    // A signature can be known before the metrics hold its page; setMetrics calls this again once
    // they change.
    if (!placed || placed->pageIndex >= m_metrics.pageImages.size()) {
        m_overlay->hide();
        return;
    }
    const QRectF page = pageRect(placed->pageIndex);
    m_overlay->place(*placed, page.topLeft(), page.size());
    m_overlay->show();
    m_overlay->raise();
}

QRectF PdfPagesCanvas::pageRect(int index) const
{
    return QRectF(m_metrics.pageLeft(), m_metrics.offsetOf(index) + PdfPageMetrics::kPageMargin,
                  m_metrics.pageWidth(), m_metrics.pageHeight(index));
}

const QImage &PdfPagesCanvas::blurredPage(int index, const QImage &page, QSize devicePixels)
{
    auto it = m_blurred.find(index);
    if (it == m_blurred.end() || it->size() != devicePixels) {
        const QImage scaled =
            page.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The copy is in device pixels, so sigma grows with the ratio: at ratio 2 it is 12, which
        // looks the same on screen as 6 at ratio 1. The returned reference holds only until
        // m_blurred next changes, so use it at once.
        it = m_blurred.insert(index, blurredImage(scaled, kSpotlightSigma * devicePixelRatioF()));
    }
    return *it;
}

void PdfPagesCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (!m_pages)
        return;
    const QRectF dirty = event->rect();
    // The store and the metrics are set separately and may disagree for a while; only pages known
    // to both are painted.
    const int count = int(std::min<qsizetype>(m_pages->pageCount(), m_metrics.pageImages.size()));
    if (count <= 0)
        return;
    QPainterPath lens;
    if (m_lens)
        lens.addEllipse(*m_lens, kLensRadius, kLensRadius);
    const int firstDirty = m_metrics.rowAt(dirty.top());
    const int lastDirty = std::min(m_metrics.rowAt(dirty.bottom()), count - 1);
    for (int i = firstDirty; i <= lastDirty; ++i) {
        const QRectF page = pageRect(i);
        // The allowance covers the shadow, which reaches 3 pixels below the sheet: 2 from the
        // shift and 1 from the widening.
        if (!page.adjusted(-8, -8, 8, 8).intersects(dirty))
            continue;
        const QImage image = m_pages->page(i);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(page.translated(0, 2).adjusted(-1, -1, 1, 1),
                         AppColors::withAlpha(AppColors::black(), 0.08));
        painter.fillRect(page, AppColors::white());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (image.isNull()) {
            // Rendered on its way: the white sheet stands in.
        } else if (m_spotlightOnly) {
            const QSize device = (page.size() * devicePixelRatioF()).toSize();
            painter.drawImage(page, blurredPage(i, image, device));
            // The sharp page is drawn over the blurred one, clipped to the circle, so moving the
            // lens needs no new blur.
            if (m_lens) {
                painter.save();
                painter.setClipPath(lens);
                painter.drawImage(page, image);
                painter.restore();
            }
        } else {
            painter.drawImage(page, image);
        }
        // Stamped over the white sheet too, while its image is still missing. The shift puts the
        // origin at the sheet's corner and the clip keeps stamps from spilling into the gaps
        // between pages.
        if (m_watermarkName) {
            painter.save();
            painter.translate(page.topLeft());
            painter.setClipRect(QRectF(QPointF(), page.size()));
            TiledWatermark::Options options;
            options.text = *m_watermarkName;
            options.scale = m_metrics.zoom;
            TiledWatermark::paintStamps(painter, page.size(), options, TiledWatermark::onPaper());
            painter.restore();
        }
    }
}

void PdfPagesCanvas::moveLens(std::optional<QPointF> centre)
{
    if (!m_spotlightOnly || centre == m_lens)
        return;
    const QRectF before = m_lens ? QRectF(*m_lens - QPointF(kLensRadius, kLensRadius),
                                          QSizeF(2 * kLensRadius, 2 * kLensRadius))
                                 : QRectF();
    m_lens = centre;
    const QRectF after = m_lens ? QRectF(*m_lens - QPointF(kLensRadius, kLensRadius),
                                         QSizeF(2 * kLensRadius, 2 * kLensRadius))
                                : QRectF();
    // Old and new circle are repainted together, or the old one would stay sharp. Moving from
    // (100, 100) to (110, 100) covers x from 28 to 182, then 26 to 184 with the margin for
    // smoothed edges.
    update(before.united(after).adjusted(-2, -2, 2, 2).toAlignedRect());
    if (!m_lens)
        update();
}

void PdfPagesCanvas::mouseMoveEvent(QMouseEvent *event)
{
    moveLens(event->position());
    QWidget::mouseMoveEvent(event);
}

void PdfPagesCanvas::leaveEvent(QEvent *event)
{
    // Entering the overlay counts as leaving this widget, so the lens is hidden only when the
    // pointer is not over a visible overlay.
    const QPoint inside = mapFromGlobal(QCursor::pos());
    if (!m_overlay->isVisible() || !m_overlay->geometry().contains(inside))
        moveLens(std::nullopt);
    QWidget::leaveEvent(event);
}

bool PdfPagesCanvas::eventFilter(QObject *watched, QEvent *event)
{
    // The position is in the overlay's coordinates and must be mapped before it can serve as a
    // lens centre here.
    if (watched == m_overlay && event->type() == QEvent::MouseMove)
        moveLens(m_overlay->mapToParent(static_cast<QMouseEvent *>(event)->position()));
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrin

#include "moc_pdf_pages_canvas.cpp"
