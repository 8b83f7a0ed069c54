#pragma once

#include <QJsonObject>
#include <QString>

namespace tavrin {

enum class AuthMode : quint8 { login, registration };
enum class AuthIdentifierMethod : quint8 { email, phone };
enum class OtpType : quint8 { login, registration };

/// "login" or "register", as the code request sends it.
[[nodiscard]] QString otpTypeWireName(OtpType type);

/// Who signs in: the kind ("email" or "phone") and the trimmed value.
struct AuthIdentifier {
    QString kind;
    QString value;

    /// {kind: value}, merged into every request that names the user.
    [[nodiscard]] QJsonObject wireFields() const;
    /// The form log lines use; never the full identifier.
    [[nodiscard]] QString redacted() const;

    bool operator==(const AuthIdentifier &) const = default;
};

} // namespace tavrin
