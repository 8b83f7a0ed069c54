#pragma once

#include <QString>

namespace tavrin {

class SharedPrefUtils;

/// Local work written before it carried its user belongs to the user of the
/// last session: only that user, signed in again, may take it over. Anyone
/// else would read another person's work. False for an empty user id.
[[nodiscard]] bool mayAdoptUnownedWork(const SharedPrefUtils &prefs, const QString &userId);

} // namespace tavrin
