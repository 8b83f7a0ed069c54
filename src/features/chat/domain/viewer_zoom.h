#pragma once

#include <QPointF>

#include <functional>
#include <optional>

namespace tavrin {

/// What the image view offers its zoom controller: set the scale and the
/// position in one step, or go back to the fitted view.
class ViewerZoomView {
public:
    ViewerZoomView() = default;
    ViewerZoomView(const ViewerZoomView &) = delete;
    ViewerZoomView &operator=(const ViewerZoomView &) = delete;
    virtual ~ViewerZoomView();
    virtual void setScaleAndPosition(double scale, QPointF position) = 0;
    virtual void resetToFitted() = 0;
};

/// Zoom and rotation of one image in the viewer: steps of 1.25 between 1 and 5
/// times the fitted scale (the point at the centre stays put), a factor for the
/// wheel, quarter turns clockwise (each one resets the zoom). The view reports
/// every scale it shows through `viewChanged`. UI thread.
class ViewerZoom final {
public:
    static constexpr double kStep = 1.25;
    static constexpr double kMinZoom = 1.0;
    static constexpr double kMaxZoom = 5.0;

    explicit ViewerZoom(ViewerZoomView &view);

    /// Every change of the view's scale or position.
    void viewChanged(double scale, QPointF position);

    void zoomIn() { applyFactor(m_zoom * kStep); }
    void zoomOut() { applyFactor(m_zoom / kStep); }
    void zoomBy(double factor) { applyFactor(m_zoom * factor); }
    void reset();
    void rotateClockwise();

    [[nodiscard]] bool canZoomIn() const { return m_zoom < kMaxZoom; }
    [[nodiscard]] bool canZoomOut() const { return m_zoom > kMinZoom; }
    [[nodiscard]] double zoom() const { return m_zoom; }
    [[nodiscard]] int quarterTurns() const { return m_quarterTurns; }
    [[nodiscard]] bool isZoomedIn() const { return m_zoomedIn; }

private:
    void applyFactor(double target);

    ViewerZoomView *m_view;
    double m_zoom = kMinZoom;
    int m_quarterTurns = 0;
    bool m_zoomedIn = false;
    std::optional<double> m_fittedScale;
    double m_scale = 0.0;
    QPointF m_position;
};

} // namespace tavrin
