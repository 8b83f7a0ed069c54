#pragma once

#include <QString>

#include <optional>

namespace tavrin {

/// The input rules of the sign-in and registration forms.
class AuthValidators final {
public:
    AuthValidators() = delete;

    /// The error text, or nullopt for an acceptable address.
    [[nodiscard]] static std::optional<QString> validateEmail(const QString &email);
    /// Registration only; applied to the trimmed user name.
    [[nodiscard]] static std::optional<QString> validateUsername(const QString &trimmed);
    /// An error key for the trimmed national number, or nullopt.
    [[nodiscard]] static std::optional<QString> validatePhone(const QString &trimmed);
    /// "mm:ss" with two digits each.
    [[nodiscard]] static QString formatTimerDuration(int seconds);
};

} // namespace tavrin
