/*
 * Wraps a child in a plain column or in a frameless scroll area, chosen once at construction;
 * m_scroll stays null in the plain form.
 */
#include "shared/layout/scroll_un_scroll_widget.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrin {

ScrollUnScrollWidget::ScrollUnScrollWidget(bool scrollable, QWidget *child, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scrollUnScrollWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    if (!scrollable) {
        layout->addWidget(child);
        return;
    }
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // No vertical bar is offered, so the minimum height set below makes room for the child's full
    // height hint.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The child widens with the area but not below its minimum size; past that the horizontal bar
    // appears.
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(child);
    // The child keeps its natural width; the scroller clamps at both ends.
    m_scroll->setMinimumHeight(child->sizeHint().height());
    layout->addWidget(m_scroll);
}

ScrollUnScrollWidget::~ScrollUnScrollWidget() = default;

} // namespace tavrin

#include "moc_scroll_un_scroll_widget.cpp"
