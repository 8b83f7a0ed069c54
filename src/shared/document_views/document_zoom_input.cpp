/*
 * Turns zoom keys, wheels, trackpad pinches and touches over a wrapped child into calls on the
 * zoom notifier. An application-wide filter catches keys, wheels and native gestures on their way
 * to a descendant, while touches arrive in event(). A page pinch runs through beginPinch, preview
 * and endPinch: a snapshot is scaled and the real zoom changes once, at the end. A pinch on an
 * item that the content target recognises only publishes a scale and leaves the page's zoom alone.
 * Touch and trackpad share the snapshot layer, so neither starts a page pinch during the other's.
 */
#include "shared/document_views/document_zoom_input.h"

#include "core/state/provider_container.h"
#include "shared/document_views/document_zoom_notifier.h"
#include "shared/theme/theme_controller.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineF>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Draws the snapshot of the child scaled about the pinch's centre while a
// pinch runs, so the child lays out once per gesture.
class ZoomPinchPreviewLayer final : public QWidget {
public:
    explicit ZoomPinchPreviewLayer(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    QPixmap snapshot;
    QPointF focal;
    double scale = 1.0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Covers the live child below, which would otherwise show around a snapshot scaled to less
        // than its size.
        p.fillRect(rect(), theme().colors.pageBackground);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Moves the focal point to the origin, scales, and moves it back, so that point stays
        // still. With a focal x of 100 and a scale of 2, x = 100 stays at 100 and x = 150 lands at
        // 200.
        p.translate(focal);
        p.scale(scale, scale);
        p.translate(-focal);
        p.drawPixmap(QPointF(0, 0), snapshot);
    }
};

bool zoomModifierHeld(Qt::KeyboardModifiers modifiers)
{
    // On macOS Qt reports Command as Control and the Control key as Meta, so testing both covers
    // either key there.
    return modifiers & (Qt::ControlModifier | Qt::MetaModifier);
}

} // namespace

DocumentZoomInput::DocumentZoomInput(ProviderContainer &container, QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_child(child)
    , m_previewLayer(new ZoomPinchPreviewLayer(this))
{
    setObjectName(u"documentZoomInput"_s);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_AcceptTouchEvents);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    child->setParent(this);
    column->addWidget(child);
    // Keeps the zoom alive while the wrapper is shown.
    m_zoomSubscription = m_container.listen(documentZoomProvider, [](const DocumentZoomState &) {});
    // Keys and wheels reach the focused or hovered descendant first; look at
    // them on their way there.
    qApp->installEventFilter(this);
}

DocumentZoomInput::~DocumentZoomInput()
{
    qApp->removeEventFilter(this);
}

DocumentZoomNotifier &DocumentZoomInput::notifier() const
{
    return m_container.read(documentZoomProvider.notifier());
}

double DocumentZoomInput::zoom() const
{
    return m_container.read(documentZoomProvider).zoom;
}

void DocumentZoomInput::setContentPinchTarget(ContentPinchTarget target)
{
    m_contentTarget = std::move(target);
}

bool DocumentZoomInput::isContentAt(QPointF local) const
{
    // Without a target function no point counts as an item, and every pinch is a page pinch.
    return m_contentTarget && m_contentTarget(local);
}

bool DocumentZoomInput::isPreviewing() const
{
    return m_previewLayer->isVisible();
}

void DocumentZoomInput::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Focus is taken on the first show only, so showing the wrapper again does not pull it from
    // another widget. The zoom keys need it, as the filter passes over keys sent to widgets
    // outside the wrapper.
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        setFocus(Qt::OtherFocusReason);
    }
}

bool DocumentZoomInput::eventFilter(QObject *watched, QEvent *event)
{
    auto *target = qobject_cast<QWidget *>(watched);
    // The filter sees the events of the whole application. Objects that are not widgets, and
    // widgets outside this wrapper or in another window, are let through untouched.
    if (!target || (target != this && !isAncestorOf(target)))
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claims the zoom keys before a window shortcut does.
        if (handleKey(static_cast<QKeyEvent *>(event))) {
            // Accepting the override makes Qt deliver the stroke as an ordinary KeyPress, and that
            // is the event that zooms.
            event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress: return handleKey(static_cast<QKeyEvent *>(event));
    case QEvent::Wheel: return handleWheel(target, static_cast<QWheelEvent *>(event));
    case QEvent::NativeGesture:
        if (!handleNativeGesture(target, static_cast<QNativeGestureEvent *>(event)))
            return false;
        // Accepted, or the event would travel on to the parents.
        event->accept();
        return true;
    default: return false;
    }
}

bool DocumentZoomInput::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        handleTouch(static_cast<QTouchEvent *>(event));
        // Qt sends the later points of a touch only to a widget that accepted its TouchBegin.
        event->accept();
        return true;
    // The layer is in no layout, so its size has to follow the wrapper by hand.
    case QEvent::Resize: m_previewLayer->setGeometry(rect()); break;
    default: break;
    }
    return QWidget::event(event);
}

bool DocumentZoomInput::handleKey(QKeyEvent *event)
{
    if (!zoomModifierHeld(event->modifiers()))
        return false;
    // One stroke arrives first as ShortcutOverride and then as KeyPress. Both report the key as
    // handled, but only the second acts, so the zoom moves one step and not two.
    const bool press = event->type() == QEvent::KeyPress;
    switch (event->key()) {
    // On many keyboards plus is Shift with the equals key, so the unshifted key counts as well.
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        if (press)
            notifier().zoomIn();
        return true;
    case Qt::Key_Minus:
        if (press)
            notifier().zoomOut();
        return true;
    case Qt::Key_0:
        if (press)
            notifier().reset();
        return true;
    default: return false;
    }
}

bool DocumentZoomInput::handleWheel(QWidget *receiver, QWheelEvent *event)
{
    if (!zoomModifierHeld(event->modifiers())) {
        // While a pinch runs or an item on the page is held, the page stays put.
        const bool paused =
            m_pair || m_trackpadPinch || m_container.read(documentZoomProvider).isContentHeld;
        if (paused)
            event->accept();
        return paused;
    }
    // Pixel deltas (trackpads) count as they are; a wheel notch (120 eighths
    // of a degree) counts as one step.
    const double units = !event->pixelDelta().isNull()
                             ? event->pixelDelta().y()
                             : event->angleDelta().y() * kWheelUnitsPerStep / 120.0;
    if (units == 0)
        return true;
    // Steps multiply: one notch gives an exponent of 1 and thus kStepRatio, two notches its
    // square, and one notch back its inverse, so equal turns forth and back cancel out.
    const double factor = std::pow(DocumentZoomNotifier::kStepRatio, units / kWheelUnitsPerStep);
    // The position is in the coordinates of the descendant that got the event; the notifier is
    // given the wrapper's.
    const QPointF local = receiver->mapTo(this, event->position());
    notifier().zoomTo(local, zoom() * factor);
    event->accept();
    return true;
}

bool DocumentZoomInput::handleNativeGesture(QWidget *receiver, QNativeGestureEvent *event)
{
    const QPointF local = receiver->mapTo(this, event->position());
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture:
        m_trackpadStart = local;
        m_trackpadScale = 1.0;
        // Decided once at the start, so the pinch stays with the item or the page even if the
        // pointer drifts off it.
        m_trackpadContent = !m_pair && isContentAt(local);
        return true;
    case Qt::ZoomNativeGesture:
        // Each event carries the change since the last one.
        m_trackpadScale *= 1.0 + event->value();
        if (m_trackpadContent) {
            // Begun on an item of the page: the item follows, the page stays.
            if (!m_contentPinch) {
                m_contentPinch = true;
                notifier().setPinching(true);
            }
            notifier().setContentPinchScale(m_trackpadScale);
            return true;
        }
        if (!m_trackpadPinch) {
            // Below the threshold nothing is shown yet, so a slight finger movement does not cost
            // a snapshot. The scale keeps adding up meanwhile, and the preview starts from the
            // full amount.
            if (m_pair || std::abs(m_trackpadScale - 1.0) < kTrackpadPinchThreshold)
                return true;
            m_trackpadPinch = true;
            beginPinch(m_trackpadStart);
        }
        preview(m_trackpadScale);
        return true;
    case Qt::EndNativeGesture:
        // A gesture that ended before any pinch began matches neither branch and only has its
        // state cleared.
        if (m_trackpadContent && m_contentPinch)
            endContentPinch();
        else if (m_trackpadPinch)
            endPinch(true);
        m_trackpadContent = false;
        m_trackpadScale = 1.0;
        return true;
    default: return false;
    }
}

void DocumentZoomInput::handleTouch(QTouchEvent *event)
{
    if (event->type() == QEvent::TouchCancel) {
        // releaseTouch erases from m_touches, so the loop runs over a copy.
        const auto touches = m_touches;
        for (const auto &[id, pos] : touches)
            releaseTouch(id, false);
        return;
    }
    for (const QEventPoint &point : event->points()) {
        const int id = point.id();
        const QPointF pos = point.position();
        auto tracked = std::find_if(m_touches.begin(), m_touches.end(),
                                    [id](const auto &t) { return t.first == id; });
        switch (point.state()) {
        case QEventPoint::Pressed:
            if (tracked == m_touches.end())
                m_touches.append({id, pos});
            else
                tracked->second = pos;
            // A first finger on an item holds it: the page does not scroll
            // under it, and a second finger pinches the item.
            if (m_touches.size() == 1 && isContentAt(pos))
                notifier().setContentHeld(true);
            // Exactly the second finger forms the pair. A third is tracked but changes nothing,
            // and neither does a second finger during a trackpad page pinch.
            if (!m_pair && !m_trackpadPinch && m_touches.size() == 2) {
                m_pair = std::make_pair(m_touches[0].first, m_touches[1].first);
                m_pairStartDistance = QLineF(m_touches[0].second, m_touches[1].second).length();
                if (m_container.read(documentZoomProvider).isContentHeld) {
                    m_contentPinch = true;
                    notifier().setPinching(true);
                    notifier().setContentPinchScale(1.0);
                } else {
                    // The focal point is the middle between the fingers as they landed; it does
                    // not follow them afterwards.
                    beginPinch((m_touches[0].second + m_touches[1].second) / 2);
                }
            }
            break;
        case QEventPoint::Stationary: break;
        case QEventPoint::Updated: {
            if (tracked == m_touches.end())
                break;
            tracked->second = pos;
            // Two fingers reported at the same point give a start distance of 0, which must not
            // become the divisor below.
            if (!m_pair || m_pairStartDistance <= 0)
                break;
            QPointF a;
            QPointF b;
            for (const auto &[tid, tpos] : std::as_const(m_touches)) {
                if (tid == m_pair->first)
                    a = tpos;
                if (tid == m_pair->second)
                    b = tpos;
            }
            // Measured against the start and not the last event: fingers 100 apart at first and
            // 150 now give 1.5.
            const double ratio = QLineF(a, b).length() / m_pairStartDistance;
            if (m_contentPinch)
                notifier().setContentPinchScale(ratio);
            else
                preview(ratio);
            break;
        }
        case QEventPoint::Released: releaseTouch(id, true); break;
        case QEventPoint::Unknown: break;
        }
    }
}

void DocumentZoomInput::releaseTouch(int id, bool commit)
{
    auto tracked = std::find_if(m_touches.begin(), m_touches.end(),
                                [id](const auto &t) { return t.first == id; });
    if (tracked == m_touches.end())
        return;
    m_touches.erase(tracked);
    // The hold lasts until the last finger lifts. After an item pinch loses one finger, the other
    // still holds the item, and a new second finger pinches it again.
    if (m_touches.isEmpty())
        notifier().setContentHeld(false);
    // Lifting either finger of the pair ends the pinch; lifting any other finger does not.
    if (m_pair && (m_pair->first == id || m_pair->second == id)) {
        if (m_contentPinch)
            endContentPinch();
        else
            endPinch(commit);
    }
}

void DocumentZoomInput::beginPinch(QPointF focal)
{
    m_previewFocal = focal;
    m_previewScale = 1.0;
    auto *layer = static_cast<ZoomPinchPreviewLayer *>(m_previewLayer);
    // Taken once per pinch; the layer only rescales this picture while the fingers move.
    layer->snapshot = m_child->grab();
    // The layer paints in the child's coordinates, while m_previewFocal keeps the wrapper's for
    // the final zoomTo.
    layer->focal = m_child->mapFrom(this, focal);
    layer->scale = 1.0;
    layer->setGeometry(rect());
    layer->raise();
    layer->show();
    notifier().setPinching(true);
}

void DocumentZoomInput::preview(double scale)
{
    const double current = zoom();
    // Limits the resulting zoom, not the scale, then turns it back into a factor. If the zoom is 2
    // and the upper limit were 4, a scale of 3 would give 6, be cut to 4 and preview as 2.
    const double next = std::clamp(current * scale, DocumentZoomNotifier::kMinZoom,
                                   DocumentZoomNotifier::kMaxZoom) /
                        current;
    // Past a limit the clamped factor stops changing, and the repaint is skipped.
    if (next == m_previewScale)
        return;
    m_previewScale = next;
    auto *layer = static_cast<ZoomPinchPreviewLayer *>(m_previewLayer);
    layer->scale = next;
    layer->update();
}

void DocumentZoomInput::endPinch(bool commit)
{
    // Saved first, because the member is reset before the zoom is committed.
    const double scale = m_previewScale;
    m_pair.reset();
    m_trackpadPinch = false;
    m_previewScale = 1.0;
    auto *layer = static_cast<ZoomPinchPreviewLayer *>(m_previewLayer);
    layer->hide();
    // Frees the picture, which is as large as the child, until the next pinch takes a new one.
    layer->snapshot = QPixmap();
    notifier().setPinching(false);
    // The zoom has not changed during the preview, so multiplying it by the clamped scale gives
    // the size last shown.
    if (commit)
        notifier().zoomTo(m_previewFocal, zoom() * scale);
}

void DocumentZoomInput::endContentPinch()
{
    m_pair.reset();
    m_contentPinch = false;
    // Withdraws the item's scale instead of setting it to 1, so no scale is published between
    // pinches. The page's zoom is not touched.
    notifier().setContentPinchScale(std::nullopt);
    notifier().setPinching(false);
}

} // namespace tavrin

#include "moc_document_zoom_input.cpp"
