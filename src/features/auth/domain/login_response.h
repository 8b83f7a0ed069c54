#pragma once

#include "features/auth/domain/company.h"
#include "features/auth/domain/user.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

/// The answer of the sign-in, registration and one-time-code requests.
struct LoginResponse {
    std::optional<QString> token;
    std::optional<User> user;
    std::optional<bool> hasCompany;
    std::optional<bool> hasInvitation;
    std::optional<bool> hasExternalConversation;
    std::optional<QList<Company>> companies;
    std::optional<Company> currentCompany;
    std::optional<bool> isQxConnected;

    /// nullopt on a type mismatch: a "user" that is not a readable object, a
    /// "companies" entry that is not one, a flag that is not a boolean.
    [[nodiscard]] static std::optional<LoginResponse> fromJson(const QJsonObject &json);
    /// The record with the token written as "***". It still holds the user's
    /// e-mail, phone and devices: never log it, log summary() instead.
    [[nodiscard]] QJsonObject toJson() const;
    /// What a log line may say of a sign-in: the user's id, the flags and the
    /// number of companies.
    [[nodiscard]] QString summary() const;

    bool operator==(const LoginResponse &) const = default;
};

} // namespace tavrin
