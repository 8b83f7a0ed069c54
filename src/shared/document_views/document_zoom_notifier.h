#pragma once

#include "core/state/notifier_provider.h"
#include "core/state/provider_options.h"
#include "core/state/state_notifier.h"
#include "core/state/subscription.h"

#include <QPointF>

#include <functional>
#include <optional>

namespace tavrin {

class ProviderContainer;

/// The zoom of a document preview and the pinch flags around it.
struct DocumentZoomState {
    /// 1.0 is the view's base size (fit to width for PDF pages).
    double zoom = 1.0;
    /// The point, in the zoom input's coordinates, that the view keeps in
    /// place after the last change; none for toolbar and keyboard zooms.
    std::optional<QPointF> focalPoint;
    bool isPinching = false;
    /// A pointer holds a movable item on the page (a placed signature).
    bool isContentHeld = false;
    /// The live ratio of a two-finger pinch forwarded to the held item.
    std::optional<double> contentPinchScale;

    bool operator==(const DocumentZoomState &) const = default;
};

/// The one zoom model of the PDF, DOCX and spreadsheet previews: 0.5 to 2.0,
/// with toolbar and keyboard stops at the powers of 1.25.
class DocumentZoomNotifier final : public StateNotifier<DocumentZoomState> {
public:
    static constexpr double kMinZoom = 0.5;
    static constexpr double kMaxZoom = 2.0;
    static constexpr double kStepRatio = 1.25;
    /// A zoom this close to a stop (in steps) counts as that stop.
    static constexpr double kStopTolerance = 1e-6;
    /// A free zoom strictly closer than this to 1.0 becomes exactly 1.0.
    static constexpr double kSnapTolerance = 0.02;

    DocumentZoomNotifier();

    void zoomIn();
    void zoomOut();
    void reset();
    /// A free zoom around `focalPoint`, clamped and snapped to 1.0.
    void zoomTo(QPointF focalPoint, double target);
    void setPinching(bool pinching);
    void setContentHeld(bool held);
    void setContentPinchScale(std::optional<double> scale);

    /// The next stop from `zoom` (direction +1 in, -1 out), before clamping.
    [[nodiscard]] static double nextStop(double zoom, int direction);
    /// The desktop label's number: zoom × 100, halves away from zero.
    [[nodiscard]] static int percentOf(double zoom);

private:
    void apply(double target, std::optional<QPointF> focalPoint);
    // Sets one flag or value; setState skips an unchanged state.
    template <class T>
    void setField(T DocumentZoomState::*field, T value)
    {
        DocumentZoomState next = state();
        next.*field = std::move(value);
        setState(std::move(next));
    }
};

/// One zoom per container while anything listens, so each opening of the
/// viewer starts at 1.0.
inline const NotifierProvider<DocumentZoomNotifier> documentZoomProvider{
    [](Ref &) { return std::make_unique<DocumentZoomNotifier>(); }, kAutoDispose};

/// Called with the previous zoom, the new zoom and the new focal point.
using DocumentZoomCallback =
    std::function<void(double previous, double next, std::optional<QPointF> focalPoint)>;

/// Calls `callback` whenever the zoom or its focal point changes (not for the
/// pinch flags), so a view can keep the content under the focal point in
/// place. Keeps the zoom alive while the subscription lives.
[[nodiscard]] Subscription listenDocumentZoom(ProviderContainer &container,
                                              DocumentZoomCallback callback);

} // namespace tavrin
