/*
 * Makes a whole widget act as one button: mouse and keyboard both end in the stored action, which
 * must hold a callable because it is called unchecked. Focus changes request the repaint that adds
 * or clears the tint.
 */
#include "shared/menus/menu_pick_row.h"

#include "shared/theme/theme_controller.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tavrin {

MenuPickRow::MenuPickRow(std::function<void()> action, QWidget *parent)
    : QWidget(parent)
    , m_action(std::move(action))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void MenuPickRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the row and released outside it does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_action();
}

void MenuPickRow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: m_action(); return;
    // Down and Up follow the tab order, not the geometry, so rows must be created or ordered
    // accordingly.
    case Qt::Key_Down: focusNextChild(); return;
    case Qt::Key_Up: focusPreviousChild(); return;
    default: QWidget::keyPressEvent(event);
    }
}

void MenuPickRow::paintEvent(QPaintEvent *)
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    QColor focus = theme().colors.brand;
    focus.setAlphaF(0.08);
    painter.fillRect(rect(), focus);
}

void MenuPickRow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void MenuPickRow::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace tavrin

#include "moc_menu_pick_row.cpp"
