/*
 * Keeps the index within the tabs, or at 0 when there are none: with 3 tabs an initial 9 becomes
 * 2, while setIndex(9) is ignored.
 */
#include "shared/controls/tab_controller.h"

#include <algorithm>

namespace tavrin {

TabController::TabController(int length, int initialIndex, QObject *parent)
    : QObject(parent)
    , m_length(std::max(0, length))
    , m_index(m_length == 0 ? 0 : std::clamp(initialIndex, 0, m_length - 1))
{
}

TabController::~TabController() = default;

void TabController::setIndex(int index)
{
    if (index < 0 || index >= m_length || index == m_index)
        return;
    // Stored before the signal, so slots reading index() get the new tab.
    m_index = index;
    emit indexChanged(index);
}

} // namespace tavrin

#include "moc_tab_controller.cpp"
