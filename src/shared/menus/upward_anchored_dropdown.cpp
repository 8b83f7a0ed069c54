/*
 * Opens the menu above its trigger from a rectangle captured once per opening. beginOpen() records
 * where the trigger lies in overlay coordinates, and menuGeometry() sizes and places the menu from
 * that record, so it returns an empty rectangle until an opening has succeeded.
 */
#include "shared/menus/upward_anchored_dropdown.h"

namespace tavrin {

UpwardAnchoredDropdown::UpwardAnchoredDropdown(TriggerBuilder trigger, MenuBuilder menu,
                                               QWidget *parent)
    : AnchoredDropdown({std::move(trigger), std::move(menu), AnchoredDropdownWidth::matchTrigger(),
                        QPoint(0, 4), false},
                       parent)
{
}

UpwardAnchoredDropdown::~UpwardAnchoredDropdown() = default;

bool UpwardAnchoredDropdown::beginOpen()
{
    // A trigger that is not laid out keeps the menu closed.
    if (!trigger()->isVisible() || trigger()->size().isEmpty())
        return false;
    m_triggerRect = triggerRectInOverlay();
    return true;
}

QRect UpwardAnchoredDropdown::menuGeometry(QSize overlay) const
{
    QWidget *frame = menu();
    if (!m_triggerRect || !frame)
        return {};
    // The height is asked for the width left after both limits, then capped by the overlay again.
    const QSize natural = frame->sizeHint().boundedTo(overlay).boundedTo(frame->maximumSize());
    const int h = qMin(menuHeightFor(natural.width()), overlay.height());
    const QSize size(natural.width(), h);
    return {upwardMenuTopLeft(overlay, size, *m_triggerRect), size};
}

} // namespace tavrin

#include "moc_upward_anchored_dropdown.cpp"
