#pragma once

#include "features/document_viewer/domain/signature_annotation.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>

#include <optional>

namespace tavrin {

/// Exported pages are 2480 pixels across an A4 width, whatever the screen.
inline constexpr double kPageExportDpi = 2480.0 * 72.0 / 595.2755905511812;
inline constexpr double kA4WidthPoints = 595.2755905511812;

/// The most pixels a page is drawn with (32 Mi of them, 128 MiB as an image:
/// the most Qt's image reader takes by default, so the PNG opens again), and
/// the longest edge.
inline constexpr qint64 kMaxPagePixels = 32LL * 1024 * 1024;
inline constexpr int kMaxPageEdge = 16384;

/// The size a page of `points` is drawn at for `dpi`: at least 1 × 1, and
/// scaled down, its shape kept, to at most kMaxPagePixels and kMaxPageEdge
/// (a size that is not a number counts 1). A document names
/// its own page sizes: one page declared 200 inches square must not make the
/// viewer or the export hold gigabytes.
[[nodiscard]] QSize pageRasterSize(QSizeF points, double dpi);

/// One page of a PDF held in memory as PNG bytes at `dpi` (pageRasterSize), the annotation drawn
/// in when given; none for a page past the end or a document that does not
/// open. Opens its own document, so it may run on any worker thread.
[[nodiscard]] std::optional<QByteArray>
renderPageToPng(QByteArray documentBytes, int pageIndex,
                std::optional<SignatureAnnotation> annotation, double dpi = kPageExportDpi);

/// Draws the whole signature image into `box` with smooth filtering; nothing
/// for an empty box or image. The on-screen overlay and the export share it.
void paintSignature(QPainter &painter, const QImage &image, const QRectF &box);

} // namespace tavrin
