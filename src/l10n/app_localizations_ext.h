#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tavrin {

class AppLocalizations;
class FailureCause;

/// Turns failure messages and error objects into the text a user reads.
class AppLocalizationsExt final {
public:
    AppLocalizationsExt() = delete;

    /// A failure message (a service error key, a client key, or prose) as text in
    /// the catalogue's language: "does_not_support_X_for_Y" answers first, then the
    /// key table, then any denied key ("Permission denied"); anything else is
    /// shown with its underscores as spaces. Never fails; "" gives "".
    [[nodiscard]] static QString resolve_api_error(const AppLocalizations &l10n,
                                                   QStringView message);

    /// An error object as text: an ApiMessageException's trimmed message through
    /// resolve_api_error; any other error (or none, or a blank message) gives the
    /// fallback, else "Unexpected error occurred".
    [[nodiscard]] static QString resolve_error(const AppLocalizations &l10n,
                                               const FailureCause *error,
                                               std::optional<QString> fallback = std::nullopt);
};

} // namespace tavrin
