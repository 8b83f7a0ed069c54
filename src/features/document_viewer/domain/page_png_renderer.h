#pragma once

#include "features/document_viewer/domain/signature_annotation.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include <optional>

namespace tavrin {

/// Exported pages are 2480 pixels across an A4 width, whatever the screen.
inline constexpr double kPageExportDpi = 2480.0 * 72.0 / 595.2755905511812;
inline constexpr double kA4WidthPoints = 595.2755905511812;

/// One page of a PDF held in memory as PNG bytes at `dpi`, the annotation drawn
/// in when given; none for a page past the end or a document that does not
/// open. Opens its own document, so it may run on any worker thread.
[[nodiscard]] std::optional<QByteArray>
renderPageToPng(QByteArray documentBytes, int pageIndex,
                std::optional<SignatureAnnotation> annotation, double dpi = kPageExportDpi);

/// Draws the whole signature image into `box` with smooth filtering; nothing
/// for an empty box or image. The on-screen overlay and the export share it.
void paintSignature(QPainter &painter, const QImage &image, const QRectF &box);

} // namespace tavrin
