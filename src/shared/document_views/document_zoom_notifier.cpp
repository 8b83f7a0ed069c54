/*
 * Keeps the preview zoom between its limits, steps it along a logarithmic scale and reports its
 * changes to views. Each zoom request ends in `apply`, which clamps the target and keeps the pinch
 * flags, while the pinch setters leave the zoom alone. `listenDocumentZoom` filters the resulting
 * states, so listeners hear about the zoom and focal point only.
 */
#include "shared/document_views/document_zoom_notifier.h"

#include "core/state/provider_container.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace tavrin {

DocumentZoomNotifier::DocumentZoomNotifier()
    : StateNotifier(DocumentZoomState{})
{
}

double DocumentZoomNotifier::nextStop(double zoom, int direction)
{
    // Counts steps from 1.0. At 1.25 the logarithm may land just below 1; the tolerance still
    // floors it to 1, so zooming in gives 1.5625 instead of 1.25 again.
    const double steps = std::log(zoom) / std::log(kStepRatio);
    const double k = direction > 0 ? std::floor(steps + kStopTolerance) + 1
                                   : std::ceil(steps - kStopTolerance) - 1;
    return std::pow(kStepRatio, k);
}

int DocumentZoomNotifier::percentOf(double zoom)
{
    return static_cast<int>(std::lround(zoom * 100.0));
}

void DocumentZoomNotifier::zoomIn()
{
    apply(nextStop(state().zoom, +1), std::nullopt);
}

void DocumentZoomNotifier::zoomOut()
{
    apply(nextStop(state().zoom, -1), std::nullopt);
}

void DocumentZoomNotifier::reset()
{
    apply(1.0, std::nullopt);
}

void DocumentZoomNotifier::zoomTo(QPointF focalPoint, double target)
{
    apply(std::abs(target - 1.0) < kSnapTolerance ? 1.0 : target, focalPoint);
}

void DocumentZoomNotifier::apply(double target, std::optional<QPointF> focalPoint)
{
    const double clamped = std::clamp(target, kMinZoom, kMaxZoom);
    // Compared after clamping, so zooming in at 2.0 changes nothing and the earlier focal point
    // stays.
    if (clamped == state().zoom)
        return;
    setState(DocumentZoomState{clamped, focalPoint, state().isPinching, state().isContentHeld,
                               state().contentPinchScale});
}

void DocumentZoomNotifier::setPinching(bool pinching)
{
    setField(&DocumentZoomState::isPinching, pinching);
}

void DocumentZoomNotifier::setContentHeld(bool held)
{
    setField(&DocumentZoomState::isContentHeld, held);
}

void DocumentZoomNotifier::setContentPinchScale(std::optional<double> scale)
{
    setField(&DocumentZoomState::contentPinchScale, scale);
}

Subscription listenDocumentZoom(ProviderContainer &container, DocumentZoomCallback callback)
{
    struct LastZoom {
        double zoom = 1.0;
        std::optional<QPointF> focal;
    };
    auto last = std::make_shared<LastZoom>();
    // Listen first: an auto-dispose zoom read without a listener may go away.
    Subscription subscription = container.listen(
        documentZoomProvider, [last, callback = std::move(callback)](const DocumentZoomState &s) {
            if (s.zoom == last->zoom && s.focalPoint == last->focal)
                return;
            // Stored before the callback runs, so a zoom change made inside it is compared with
            // the new value.
            const double previous = last->zoom;
            *last = LastZoom{s.zoom, s.focalPoint};
            callback(previous, s.zoom, s.focalPoint);
        });
    const DocumentZoomState &now = container.read(documentZoomProvider);
    *last = LastZoom{now.zoom, now.focalPoint};
    return subscription;
}

} // namespace tavrin
