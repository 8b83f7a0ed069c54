#pragma once

#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <array>
#include <optional>

namespace tavrin {

/// Where a placed signature sits on a page, in fractions of that page, so that
/// the same value maps onto the screen at any zoom, onto an exported raster and
/// onto the PDF page's points by multiplying with that page box's size.
struct SignatureAnnotation {
    int pageIndex = 0;
    /// Top-left corner as fractions of the page's width (x) and height (y).
    QPointF position;
    /// Width as a fraction of the page's width.
    double widthFraction = 0;
    /// The image's width over its height.
    double aspectRatio = 0;
    QImage image;

    [[nodiscard]] QPointF offsetOn(QSizeF page) const;
    [[nodiscard]] QSizeF sizeOn(QSizeF page) const;
    /// The height as a fraction of the page's height; 0 for a page or ratio without size.
    [[nodiscard]] double heightFractionOn(QSizeF page) const;

    [[nodiscard]] SignatureAnnotation withImage(QImage other) const;
    [[nodiscard]] SignatureAnnotation movedTo(QPointF other) const;
    [[nodiscard]] SignatureAnnotation resizedTo(double other) const;

    bool operator==(const SignatureAnnotation &other) const;
};

enum class SignatureCorner : quint8 { TopLeft, TopRight, BottomLeft, BottomRight };

inline constexpr std::array<SignatureCorner, 4> kSignatureCorners{
    SignatureCorner::TopLeft, SignatureCorner::TopRight, SignatureCorner::BottomLeft,
    SignatureCorner::BottomRight};

[[nodiscard]] bool isLeftCorner(SignatureCorner corner);
[[nodiscard]] bool isTopCorner(SignatureCorner corner);

/// Placement limits, all in fractions of the page width.
namespace signature_limits {
inline constexpr double kMinWidth = 0.08;
inline constexpr double kFirstWidth = 0.3;
inline constexpr QPointF kFirstPosition{0.55, 0.7};
/// The ratio given to an image less than one pixel high.
inline constexpr double kFlatImageRatio = 3;

/// At most 90 % of the page's height and at most its full width.
[[nodiscard]] double maxWidthFraction(double aspectRatio, QSizeF page);
[[nodiscard]] double fittedWidthFraction(double aspectRatio, QSizeF page);
/// The annotation's position kept inside the page.
[[nodiscard]] QPointF clampToPage(const SignatureAnnotation &annotation, QPointF position,
                                  QSizeF page);
} // namespace signature_limits

/// The corner within `reach` of `point` (box coordinates), the later of equals;
/// none means a press there moves the signature.
[[nodiscard]] std::optional<SignatureCorner> signatureCornerAt(QSizeF box, QPointF point,
                                                               double reach);

} // namespace tavrin
