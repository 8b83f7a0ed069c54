#pragma once

#include <QString>

#include <optional>

namespace tavrin {

class AppLocalizations;

/// A disappearing message's window in words: "1 second", "59 seconds", and from
/// 60 on whole minutes only ("1 minute" for 90 seconds).
[[nodiscard]] QString expiryLongLabel(const AppLocalizations &l10n, qint64 seconds);
/// The same window for a chip: "59s", "1m".
[[nodiscard]] QString expiryShortLabel(const AppLocalizations &l10n, qint64 seconds);
/// What stands in a deleted message's place: "Message deleted", "... after
/// seen" for a window of 1 second, else "... after " and the window's words.
[[nodiscard]] QString deletedMessageLabel(const AppLocalizations &l10n,
                                          std::optional<qint64> autoDeleteSeconds);

} // namespace tavrin
