/*
 * Shows one entry of a numbered list and lets the user step through it. Mouse wheel, drag and keys
 * each work out a target index and hand it to setIndex, which clamps it, stores it, repaints and
 * emits indexChanged. The handlers can therefore overshoot either end without checks of their own.
 * The text comes from the label callback, asked again at each paint.
 */
#include "shared/pickers/time_wheel.h"

#include "shared/pickers/month_switcher.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kWheelDragStep = 24;

} // namespace

TimeWheel::TimeWheel(int count, std::function<QString(int)> label, QWidget *parent)
    : QWidget(parent)
    , m_count(qMax(1, count))
    , m_label(std::move(label))
{
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(kItemExtent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::SizeVerCursor);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

TimeWheel::~TimeWheel() = default;

void TimeWheel::setIndex(int index)
{
    // The constructor keeps m_count at 1 or more, so the upper bound is never below 0. A target
    // that clamps to the current index returns early, and no signal goes out.
    const int next = qBound(0, index, m_count - 1);
    if (next == m_index)
        return;
    m_index = next;
    setAccessibleDescription(currentLabel());
    update();
    emit indexChanged(m_index);
}

QSize TimeWheel::sizeHint() const
{
    return {90, kItemExtent};
}

void TimeWheel::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = pickerCellFill(t);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    p.setClipPath(clip);
    p.fillPath(clip, fill);
    if (hasFocus()) {
        p.setPen(QPen(t.colors.brand, 1.5));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
    }
    p.setPen(t.colors.primaryText);
    p.setFont(t.font(t.text.displaySmall.withWeight(QFont::DemiBold)));
    p.drawText(rect(), Qt::AlignCenter, currentLabel());
}

void TimeWheel::wheelEvent(QWheelEvent *event)
{
    // Fine-grained devices send less than 120 at a time, so the remainder is kept: three events of
    // 50 make 150, which is one step with 30 left over.
    m_wheelAccumulated += event->angleDelta().y();
    while (qAbs(m_wheelAccumulated) >= 120) {
        const int dir = m_wheelAccumulated > 0 ? 1 : -1;
        // Turning the wheel away from the user shows the next item.
        setIndex(m_index - dir);
        m_wheelAccumulated -= dir * 120;
    }
    event->accept();
}

void TimeWheel::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    m_dragStartY = event->position().y();
    m_dragStartIndex = m_index;
}

void TimeWheel::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Counted from the press position, not from the last move, so rounding does not add up.
    // Dragging up from 100 to 50 gives 50 / 24, cut to 2 steps forward.
    const int steps = int((m_dragStartY - event->position().y()) / kWheelDragStep);
    setIndex(m_dragStartIndex + steps);
}

void TimeWheel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up: setIndex(m_index - 1); break;
    case Qt::Key_Down: setIndex(m_index + 1); break;
    case Qt::Key_PageUp: setIndex(m_index - 5); break;
    case Qt::Key_PageDown: setIndex(m_index + 5); break;
    case Qt::Key_Home: setIndex(0); break;
    case Qt::Key_End: setIndex(m_count - 1); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

} // namespace tavrin

#include "moc_time_wheel.cpp"
