/*
 * Derives, prints and compares session states. SessionNotifier builds its updates with copyWith,
 * which leaves the original untouched, and the comparison decides whether two states count as the
 * same, down to the contents of their companies.
 */
#include "features/auth/domain/session_state.h"

using namespace Qt::StringLiterals;

namespace tavrin {

// Each argument has two levels: absent means keep, present means replace, even with false or an
// empty list. copyWith(std::nullopt, false, QList<Company>()) therefore keeps the user, clears the
// flag and empties the list.
SessionState SessionState::copyWith(std::optional<User> newUser, std::optional<bool> newHasCompany,
                                    std::optional<QList<Company>> newCompanies,
                                    std::optional<Company> newCurrentCompany) const
{
    SessionState next = *this;
    if (newUser)
        next.user = std::move(newUser);
    if (newHasCompany)
        next.hasCompany = *newHasCompany;
    if (newCompanies)
        next.companies = std::move(*newCompanies);
    if (newCurrentCompany)
        next.currentCompany = std::move(newCurrentCompany);
    return next;
}

// Only the presence of the token is tested, so an empty token also prints as "***" although
// isAuthenticated() is false. The invitation, external conversation and is_qx_connected flags are
// not printed, so two unequal states can give the same text.
QString SessionState::toString() const
{
    // Ids and counts only: it is logged.
    return u"SessionState(token: "_s + (token ? u"***"_s : u"null"_s) + u", user: "_s +
           (user ? user->id : u"null"_s) + u", hasCompany: "_s +
           (hasCompany ? u"true"_s : u"false"_s) + u", companies: "_s +
           QString::number(companies.size()) + u", currentCompany: "_s +
           (currentCompany ? currentCompany->id.value_or(u"null"_s) : u"null"_s) + u")"_s;
}

bool SessionState::operator==(const SessionState &other) const
{
    const auto sameCompany = [](const std::optional<Company> &a, const std::optional<Company> &b) {
        if (a.has_value() != b.has_value())
            return false;
        // Both are present or both absent at this point, so !a means two absent companies, which
        // are equal. Otherwise every field that toJson() writes counts, not only the id.
        return !a || a->toJson() == b->toJson();
    };
    const auto sameList = [](const QList<Company> &a, const QList<Company> &b) {
        if (a.size() != b.size())
            return false;
        // Compared by position: the same companies in another order make a different list.
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a[i].toJson() != b[i].toJson())
                return false;
        }
        return true;
    };
    // A field added to SessionState has to be added here as well, or states that differ only in it
    // count as equal.
    return token == other.token && user == other.user && hasCompany == other.hasCompany &&
           hasInvitation == other.hasInvitation &&
           hasExternalConversation == other.hasExternalConversation &&
           sameList(companies, other.companies) &&
           sameCompany(currentCompany, other.currentCompany) &&
           isQxConnected == other.isQxConnected;
}

} // namespace tavrin
