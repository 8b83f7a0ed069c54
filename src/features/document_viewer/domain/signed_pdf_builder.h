#pragma once

#include <QByteArray>

#include <optional>

namespace tavrin {

/// What the background builder needs, all values copied.
struct SignedPdfRequest {
    double aspectRatio = 0;
    QByteArray documentBytes;
    int pageIndex = 0;
    /// Left and top edges as fractions of the page as it is shown.
    double positionX = 0;
    double positionY = 0;
    QByteArray signaturePng;
    double widthFraction = 0;
};

/// The document with the signature stamped on its page as one form XObject over
/// the page's own content; none for a page past the end or a document that does
/// not open. The fractions are of the page as shown: its crop box (the media box
/// without one) turned by its /Rotate. Pure; meant for a background worker.
[[nodiscard]] std::optional<QByteArray> buildSignedPdf(SignedPdfRequest request);

} // namespace tavrin
