#pragma once

#include "features/auth/domain/company.h"
#include "features/auth/domain/user.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

/// The signed-in session: token, user, company flags, companies and the
/// current company. Immutable; `token`, `hasInvitation`,
/// `hasExternalConversation` and `isQxConnected` change only with a whole new state.
struct SessionState {
    std::optional<QString> token;
    std::optional<User> user;
    bool hasCompany = false;
    bool hasInvitation = false;
    bool hasExternalConversation = false;
    QList<Company> companies;
    std::optional<Company> currentCompany;
    bool isQxConnected = false;

    [[nodiscard]] bool isAuthenticated() const { return token && !token->isEmpty(); }
    /// The user belongs to no company but takes part in another company's
    /// conversations.
    [[nodiscard]] bool isExternalOnly() const { return hasExternalConversation && !hasCompany; }

    /// An absent argument keeps the old value: the user and the current company
    /// can never be removed this way.
    [[nodiscard]] SessionState
    copyWith(std::optional<User> newUser = std::nullopt,
             std::optional<bool> newHasCompany = std::nullopt,
             std::optional<QList<Company>> newCompanies = std::nullopt,
             std::optional<Company> newCurrentCompany = std::nullopt) const;
    /// For developer logs: the token shows as "***" (or "null").
    [[nodiscard]] QString toString() const;

    // Companies compare by id; the current company's other fields count too,
    // so that an updated logo or role reaches the watchers.
    bool operator==(const SessionState &other) const;
};

} // namespace tavrin
