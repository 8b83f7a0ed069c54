/*
 * Tracks an image's zoom as a ratio to the fitted scale, which it learns from the view's own
 * reports. Zooming in or out only asks the view for a new scale; m_zoom moves when the view
 * answers through viewChanged, so without that report the next step would start from the old zoom.
 */
#include "features/chat/domain/viewer_zoom.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

ViewerZoomView::~ViewerZoomView() = default;

ViewerZoom::ViewerZoom(ViewerZoomView &view)
    : m_view(&view)
{
}

void ViewerZoom::viewChanged(double scale, QPointF position)
{
    // Written as a negation so that NaN is refused along with zero and negative scales.
    if (!(scale > 0.0))
        return;
    m_scale = scale;
    m_position = position;
    // While fitted, the smallest scale seen is the fitted one (layouts settle downwards).
    if (!m_zoomedIn)
        m_fittedScale = m_fittedScale ? std::min(*m_fittedScale, scale) : scale;
    if (m_fittedScale && *m_fittedScale > 0.0)
        m_zoom = std::clamp(scale / *m_fittedScale, kMinZoom, kMaxZoom);
}

void ViewerZoom::applyFactor(double target)
{
    if (!m_fittedScale || !(m_scale > 0.0))
        return;
    const double t = std::clamp(target, kMinZoom, kMaxZoom);
    if (std::abs(t - m_zoom) < 0.001)
        return;
    if (t == kMinZoom) {
        reset();
        return;
    }
    m_zoomedIn = true;
    const double scale = *m_fittedScale * t;
    // Scaling the offset by the same ratio holds the centre: from scale 0.5 to 0.625, position
    // (40, 0) becomes (50, 0).
    m_view->setScaleAndPosition(scale, m_position * (scale / m_scale));
}

void ViewerZoom::reset()
{
    if (m_zoom == kMinZoom)
        return;
    m_zoomedIn = false;
    m_zoom = kMinZoom;
    m_view->resetToFitted();
}

void ViewerZoom::rotateClockwise()
{
    reset();
    m_quarterTurns = (m_quarterTurns + 1) % 4;
}

} // namespace tavrin
