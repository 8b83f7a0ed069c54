/*
 * Turns a placement held in page fractions into lengths on a page box of a given size, and keeps
 * its width and position within the page. The height is not stored: it follows from the width, the
 * image's ratio and the page's shape, so code that needs it passes the page size along. Moving and
 * resizing return altered copies and check no limits themselves; the caller applies
 * signature_limits first or afterwards.
 */
#include "features/document_viewer/domain/signature_annotation.h"

#include <QLineF>

#include <algorithm>
#include <optional>

namespace tavrin {

QPointF SignatureAnnotation::offsetOn(QSizeF page) const
{
    return {position.x() * page.width(), position.y() * page.height()};
}

QSizeF SignatureAnnotation::sizeOn(QSizeF page) const
{
    const double width = widthFraction * page.width();
    return {width, aspectRatio > 0 ? width / aspectRatio : 0.0};
}

double SignatureAnnotation::heightFractionOn(QSizeF page) const
{
    // On a 600 by 800 page, a width of 0.3 at ratio 3 is 180 wide and 60 high, so the result is 60
    // / 800 = 0.075.
    if (page.height() <= 0 || aspectRatio <= 0)
        return 0;
    return widthFraction * page.width() / aspectRatio / page.height();
}

SignatureAnnotation SignatureAnnotation::withImage(QImage other) const
{
    SignatureAnnotation next = *this;
    next.image = std::move(other);
    return next;
}

SignatureAnnotation SignatureAnnotation::movedTo(QPointF other) const
{
    SignatureAnnotation next = *this;
    next.position = other;
    return next;
}

SignatureAnnotation SignatureAnnotation::resizedTo(double other) const
{
    SignatureAnnotation next = *this;
    next.widthFraction = other;
    return next;
}

bool SignatureAnnotation::operator==(const SignatureAnnotation &other) const
{
    // The image compares by identity: two decodes of one signature are two placements.
    return pageIndex == other.pageIndex && position == other.position &&
           widthFraction == other.widthFraction && aspectRatio == other.aspectRatio &&
           image.cacheKey() == other.image.cacheKey();
}

bool isLeftCorner(SignatureCorner corner)
{
    return corner == SignatureCorner::TopLeft || corner == SignatureCorner::BottomLeft;
}

bool isTopCorner(SignatureCorner corner)
{
    return corner == SignatureCorner::TopLeft || corner == SignatureCorner::TopRight;
}

namespace signature_limits {

double maxWidthFraction(double aspectRatio, QSizeF page)
{
    if (page.width() <= 0 || page.height() <= 0)
        return 1;
    // This solves heightFractionOn for a height of 0.9. On a 600 by 800 page, ratio 0.5 gives 0.5
    // * 0.9 / 0.75 = 0.6; ratio 3 gives 3.6, which is cut to the full width, 1.
    return std::min(aspectRatio * 0.9 / (page.width() / page.height()), 1.0);
}

double fittedWidthFraction(double aspectRatio, QSizeF page)
{
    if (page.width() <= 0 || page.height() <= 0)
        return kFirstWidth;
    return std::min(kFirstWidth, maxWidthFraction(aspectRatio, page));
}

QPointF clampToPage(const SignatureAnnotation &annotation, QPointF position, QSizeF page)
{
    // std::clamp needs an upper bound no lower than its lower one, so a box larger than the page
    // gets 0 and is pinned to the left or top edge.
    const double maxX = std::max(1 - annotation.widthFraction, 0.0);
    const double maxY = std::max(1 - annotation.heightFractionOn(page), 0.0);
    return {std::clamp(position.x(), 0.0, maxX), std::clamp(position.y(), 0.0, maxY)};
}

} // namespace signature_limits

std::optional<SignatureCorner> signatureCornerAt(QSizeF box, QPointF point, double reach)
{
    std::optional<SignatureCorner> best;
    // Starting at the reach makes it an inclusive limit: a point exactly that far from a corner
    // still hits it.
    double bestDistance = reach;
    for (const SignatureCorner corner : kSignatureCorners) {
        const QPointF at(isLeftCorner(corner) ? 0.0 : box.width(),
                         isTopCorner(corner) ? 0.0 : box.height());
        const double distance = QLineF(at, point).length();
        if (distance <= bestDistance) {
            best = corner;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace tavrin
