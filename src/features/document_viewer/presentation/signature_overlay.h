#pragma once

#include "features/document_viewer/domain/signature_annotation.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace tavrin {

class SignatureNotifier;

/// The placed signature on its page: the image with its frame and corner
/// handles, a remove disc above its top-right corner; dragging moves it,
/// dragging a corner resizes it, a pinch scales it about its centre. A child
/// of the page canvas, which places it with place(). Its pointer and pinch
/// state start empty whenever it is created.
class SignatureOverlay final : public QWidget {
    Q_OBJECT
public:
    /// Room above and to the right of the signature box for the remove disc.
    static constexpr int kRemoveRoom = 36;
    static constexpr double kCornerReach = 24;
    static constexpr double kDragSlop = 4;

    SignatureOverlay(SignatureNotifier &notifier, QWidget *parent = nullptr);

    /// The annotation on a page box of `pageSize` whose top-left is at `pageOrigin`
    /// in the parent's coordinates.
    void place(const SignatureAnnotation &annotation, QPointF pageOrigin, QSizeF pageSize);
    [[nodiscard]] QRectF signatureBox() const;
    [[nodiscard]] QRect removeDiscRect() const;
    /// Follows a pinch of the signature: each scale is of the width it had
    /// when the gesture began (within the placement limits); none ends it.
    void applyPinch(std::optional<double> scale);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void handleDrag(QPointF step);

    SignatureNotifier &m_notifier;
    SignatureAnnotation m_annotation;
    QSizeF m_pageSize;
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_pressOnRemove = false;
    QPointF m_downAt;
    QPointF m_lastAt;
    std::optional<SignatureCorner> m_corner;
    std::optional<double> m_pinchStartWidth;
};

} // namespace tavrin
