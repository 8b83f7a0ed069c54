#pragma once

#include "core/state/subscription.h"

#include <QHash>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

QT_BEGIN_NAMESPACE
class QKeyEvent;
class QNativeGestureEvent;
class QTouchEvent;
class QWheelEvent;
QT_END_NAMESPACE

namespace tavrin {

class DocumentZoomNotifier;
class ProviderContainer;

/// Wraps a preview's scrollable page area and turns Control/Meta with "+",
/// "-" and "0", Control/Meta with the wheel, trackpad pinches and two-finger
/// touch pinches into changes of `documentZoomProvider`. A pinch is previewed
/// by scaling a snapshot of the child about the pinch's centre; the real zoom
/// changes once, when the fingers lift. Focal points are in this widget's
/// coordinates. Where the content target says an item of the page lies (a
/// placed signature), a finger holds that item, so a second finger pinches
/// it, and a trackpad pinch that begins there pinches it too
/// (`contentPinchScale`) while the page zoom stays.
class DocumentZoomInput final : public QWidget {
    Q_OBJECT
public:
    /// Wheel units (eighths of a degree × 100 / 120, or pixels) per zoom step.
    static constexpr double kWheelUnitsPerStep = 100;
    /// A trackpad pinch starts once its scale differs from 1.0 by this much.
    static constexpr double kTrackpadPinchThreshold = 0.02;

    DocumentZoomInput(ProviderContainer &container, QWidget *child, QWidget *parent = nullptr);
    ~DocumentZoomInput() override;

    [[nodiscard]] QWidget *child() const { return m_child; }
    /// The scale the pinch preview draws the child at (1.0 when none runs).
    [[nodiscard]] double previewScale() const { return m_previewScale; }
    [[nodiscard]] QPointF previewFocalPoint() const { return m_previewFocal; }
    [[nodiscard]] bool isPreviewing() const;
    /// Whether a point (in this widget's coordinates) lies on a pinchable item.
    using ContentPinchTarget = std::function<bool(QPointF local)>;
    void setContentPinchTarget(ContentPinchTarget target);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    [[nodiscard]] DocumentZoomNotifier &notifier() const;
    [[nodiscard]] double zoom() const;
    [[nodiscard]] bool handleKey(QKeyEvent *event);
    [[nodiscard]] bool handleWheel(QWidget *receiver, QWheelEvent *event);
    [[nodiscard]] bool handleNativeGesture(QWidget *receiver, QNativeGestureEvent *event);
    void handleTouch(QTouchEvent *event);
    void releaseTouch(int id, bool commit);
    void beginPinch(QPointF focal);
    void preview(double scale);
    void endPinch(bool commit);
    void endContentPinch();
    [[nodiscard]] bool isContentAt(QPointF local) const;

    ProviderContainer &m_container;
    QWidget *m_child;
    QWidget *m_previewLayer;
    bool m_focusedOnce = false;
    // Touch points by id, in the order they went down.
    QList<std::pair<int, QPointF>> m_touches;
    std::optional<std::pair<int, int>> m_pair;
    double m_pairStartDistance = 0;
    bool m_contentPinch = false;
    bool m_trackpadPinch = false;
    bool m_trackpadContent = false;
    ContentPinchTarget m_contentTarget;
    QPointF m_trackpadStart;
    double m_trackpadScale = 1.0;
    QPointF m_previewFocal;
    double m_previewScale = 1.0;
    Subscription m_zoomSubscription;
};

} // namespace tavrin
