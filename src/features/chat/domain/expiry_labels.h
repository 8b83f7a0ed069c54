#pragma once

#include <QString>

namespace tavrin {

class AppLocalizations;

/// A disappearing message's window in words: "1 second", "59 seconds", and from
/// 60 on whole minutes only ("1 minute" for 90 seconds).
[[nodiscard]] QString expiryLongLabel(const AppLocalizations &l10n, qint64 seconds);
/// The same window for a chip: "59s", "1m".
[[nodiscard]] QString expiryShortLabel(const AppLocalizations &l10n, qint64 seconds);

} // namespace tavrin
