/*
 * Two input paths, a mouse release and a key press, end in the same callback; an empty callback
 * leaves both events to QWidget.
 */
#include "app/root/tap_area.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tavrin {

TapArea::TapArea(std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

TapArea::~TapArea() = default;

void TapArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) ||
        !m_onTap) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // Runs a local copy: if the tap deletes this widget, m_onTap dies with it while the function
    // is still executing.
    const std::function<void()> tap = m_onTap;
    tap();
}

void TapArea::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) || !m_onTap) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    const std::function<void()> tap = m_onTap;
    tap();
}

} // namespace tavrin

#include "moc_tap_area.cpp"
