/*
 * Draws the placed signature with its frame and remove disc, and turns mouse and pinch input into
 * calls on the notifier. It does not edit its own annotation: the notifier is asked for a change,
 * and place() brings the resulting annotation and geometry back. Painting and hit testing share
 * signatureBox() and removeDiscRect(), so what is drawn and what reacts stay aligned. Pointer
 * positions are local to a widget that itself moves during a drag, which handleDrag() corrects
 * for.
 */
#include "features/document_viewer/presentation/signature_overlay.h"

#include "features/document_viewer/domain/page_png_renderer.h"
#include "features/document_viewer/domain/signature_notifier.h"
#include "l10n/app_localizations.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// The disc centre lies 14 pixels out from the corner and the hit square reaches 22 further, which
// adds up to the 36 of kRemoveRoom. Change one and the others must follow, or the target is cut
// off by the widget's edge.
constexpr double kOverlayDiscOffset = 14;
constexpr int kOverlayDiscHit = 44;
constexpr double kOverlayDiscDiameter = 22;

// The wider dark stroke goes first and the white one over it, leaving a thin dark edge that keeps
// the line visible on white paper. Widths 2.5 and 1.5 leave 0.5 on each side.
void strokeTwice(QPainter &painter, const QPainterPath &path, double outer, double inner)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(AppColors::withAlpha(AppColors::black(), 0.4), outer, Qt::SolidLine,
                        Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(path);
    painter.setPen(QPen(AppColors::white(), inner, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(path);
}

} // namespace

SignatureOverlay::SignatureOverlay(SignatureNotifier &notifier, QWidget *parent)
    : QWidget(parent)
    , m_notifier(notifier)
{
    setObjectName(QStringLiteral("signatureOverlay"));
    // Without tracking, moves arrive only while a button is held, and the hover cursors would not
    // change.
    setMouseTracking(true);
    bindTexts(this, [this](const AppLocalizations &l10n) {
        setToolTip(QString());
        setAccessibleName(l10n.signatureRemove());
    });
}

// The widget is larger than the signature by kRemoveRoom at the top and right. A 120 by 40
// signature at (110, 220) gives a widget at (110, 184) of 156 by 76, with the signature box at (0,
// 36) inside it.
void SignatureOverlay::place(const SignatureAnnotation &annotation, QPointF pageOrigin,
                             QSizeF pageSize)
{
    m_annotation = annotation;
    m_pageSize = pageSize;
    const QPointF offset = pageOrigin + annotation.offsetOn(pageSize);
    const QSizeF size = annotation.sizeOn(pageSize);
    setGeometry(QRectF(offset.x(), offset.y() - kRemoveRoom, size.width() + kRemoveRoom,
                       size.height() + kRemoveRoom)
                    .toAlignedRect());
    update();
}

QRectF SignatureOverlay::signatureBox() const
{
    return QRectF(QPointF(0, kRemoveRoom), m_annotation.sizeOn(m_pageSize));
}

// For a 120 by 40 box the centre is (134, 22) and the hit square spans 112 to 156 across and 0 to
// 44 down, so it overlaps the box's top-right corner by 8 pixels each way.
QRect SignatureOverlay::removeDiscRect() const
{
    const QRectF box = signatureBox();
    const QPointF centre(box.right() + kOverlayDiscOffset, box.top() - kOverlayDiscOffset);
    return QRectF(centre.x() - kOverlayDiscHit / 2.0, centre.y() - kOverlayDiscHit / 2.0,
                  kOverlayDiscHit, kOverlayDiscHit)
        .toAlignedRect();
}

void SignatureOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box = signatureBox();
    paintSignature(painter, m_annotation.image, box);
    if (box.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRect(box);
    strokeTwice(painter, outline, 2.5, 1.5);
    // An arm is at most half the shorter side, so brackets of neighbouring corners do not cross on
    // a small signature: a 120 by 40 box gets arms of 20, not 22.
    const double arm = std::min(22.0, std::min(box.width(), box.height()) / 2);
    const double inset = 1.5;
    QPainterPath brackets;
    for (const SignatureCorner corner : kSignatureCorners) {
        const double x = isLeftCorner(corner) ? box.left() + inset : box.right() - inset;
        const double y = isTopCorner(corner) ? box.top() + inset : box.bottom() - inset;
        const double dx = isLeftCorner(corner) ? arm : -arm;
        const double dy = isTopCorner(corner) ? arm : -arm;
        brackets.moveTo(x + dx, y);
        brackets.lineTo(x, y);
        brackets.lineTo(x, y + dy);
    }
    strokeTwice(painter, brackets, 4, 3);

    // Taken from the hit rectangle, so the drawn disc, half as wide as its target, sits in the
    // middle of it.
    const QPointF centre = QRectF(removeDiscRect()).center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(appColors(theme()).primaryText);
    painter.drawEllipse(centre, kOverlayDiscDiameter / 2, kOverlayDiscDiameter / 2);
    painter.setPen(QPen(AppColors::white(), 1.8, Qt::SolidLine, Qt::RoundCap));
    const double half = 4.5;
    painter.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
    painter.drawLine(centre + QPointF(-half, half), centre + QPointF(half, -half));
}

void SignatureOverlay::mousePressEvent(QMouseEvent *event)
{
    if (m_tracking || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPointF at = event->position();
    // Tested before the box because the two overlap at the top-right corner; there the disc wins
    // over resizing. Removal waits for the release.
    if (removeDiscRect().contains(at.toPoint())) {
        m_pressOnRemove = true;
        event->accept();
        return;
    }
    const QRectF box = signatureBox();
    if (!box.contains(at)) {
        event->ignore();
        return;
    }
    m_tracking = true;
    m_dragging = false;
    m_downAt = at;
    m_lastAt = at;
    // No corner within reach leaves m_corner empty, and handleDrag then moves the signature
    // instead of resizing it.
    m_corner = signatureCornerAt(box.size(), at - box.topLeft(), kCornerReach);
    event->accept();
}

void SignatureOverlay::mouseMoveEvent(QMouseEvent *event)
{
    // Not dragging: only the cursor is updated, and the event is ignored so that the parent can
    // still use it.
    if (!m_tracking) {
        const bool onBox = signatureBox().contains(event->position());
        setCursor(removeDiscRect().contains(event->position().toPoint()) ? Qt::PointingHandCursor
                  : onBox                                                ? Qt::SizeAllCursor
                                                                         : Qt::ArrowCursor);
        event->ignore();
        return;
    }
    const QPointF at = event->position();
    if (!m_dragging) {
        // Moves shorter than kDragSlop do nothing, so a shaky click leaves the signature in place.
        // The first step past it is measured from the press, so that distance is not lost: press
        // at x 50, move to 55, and the step is 5.
        if (QLineF(m_downAt, at).length() < kDragSlop)
            return;
        m_dragging = true;
        m_lastAt = at;
        handleDrag(at - m_downAt);
        return;
    }
    const QPointF step = at - m_lastAt;
    m_lastAt = at;
    handleDrag(step);
}

// Steps are in pixels and positions are fractions of the page, so 5 pixels on a page 500 wide add
// 0.01. The early return keeps a page without size from dividing by zero.
void SignatureOverlay::handleDrag(QPointF step)
{
    if (m_pageSize.width() <= 0 || m_pageSize.height() <= 0)
        return;
    // The overlay moves with the signature, so positions are kept in the
    // parent's frame: the next step is measured from where the pointer was.
    const QPoint before = pos();
    if (m_corner)
        m_notifier.resizeFrom(*m_corner, step, m_pageSize);
    else
        m_notifier.moveTo(m_annotation.position + QPointF(step.x() / m_pageSize.width(),
                                                          step.y() / m_pageSize.height()),
                          m_pageSize);
    // If the notifier call led to place(), the widget has shifted under the pointer. After a shift
    // of 5, a pointer last seen at local x 55 is now at 50; without this the next step would be
    // off by 5.
    const QPoint moved = pos() - before;
    m_lastAt -= moved;
    m_downAt -= moved;
}

void SignatureOverlay::applyPinch(std::optional<double> scale)
{
    if (!scale) {
        m_pinchStartWidth.reset();
        return;
    }
    const std::optional<SignatureAnnotation> &placed = m_notifier.state().placed;
    if (!placed)
        return;
    // The width is captured once per gesture, since each scale refers to the start. From 0.3,
    // scales of 1.1 and then 1.2 ask for 0.36; using the current width would compound them to
    // 0.396.
    if (!m_pinchStartWidth)
        m_pinchStartWidth = placed->widthFraction;
    m_notifier.scaleAboutCentre(m_pageSize, *scale, *m_pinchStartWidth);
}

void SignatureOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing away from the disc cancels the removal, as with an ordinary button.
    if (m_pressOnRemove) {
        m_pressOnRemove = false;
        if (removeDiscRect().contains(event->position().toPoint()))
            m_notifier.remove();
        return;
    }
    m_tracking = false;
    m_dragging = false;
    m_corner.reset();
}

} // namespace tavrin

#include "moc_signature_overlay.cpp"
