/*
 * Forwards a notifier's state change to its owner; without one, nothing is told.
 */
#include "core/state/state_notifier.h"

namespace tavrin::state_detail {

StateNotifierBase::~StateNotifierBase() = default;

void StateNotifierBase::stateChanged()
{
    if (m_owner)
        m_owner->notifierStateChanged();
}

} // namespace tavrin::state_detail
