#pragma once

#include <QCoroTask>

namespace tavrin {

class SharedPrefUtils;

/// Removes, at every start, the keys that an earlier ticketing module left in
/// the preferences. Never fails.
class TicketingPrefsSweep final {
public:
    TicketingPrefsSweep() = delete;

    [[nodiscard]] static QCoro::Task<> removeResidue(SharedPrefUtils &prefs);
};

} // namespace tavrin
