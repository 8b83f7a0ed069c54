#pragma once

#include "shared/member_picker/ai_behavior.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

/// A member's role in the company.
struct MemberRole {
    QString id;
    QString name;
    /// "owner" marks the company's owner.
    QString slug;

    /// A missing or null key gives empty text; any other non-text value
    /// gives nullopt (the member's read fails).
    [[nodiscard]] static std::optional<MemberRole> fromJson(const QJsonObject &json);
    bool operator==(const MemberRole &) const = default;
};

/// Where a member last signed in from.
struct LastLogin {
    std::optional<QString> device;
    std::optional<QString> ipAddress;

    /// Any present value keeps its text form (a number becomes its digits).
    [[nodiscard]] static LastLogin fromJson(const QJsonObject &json);
    bool operator==(const LastLogin &) const = default;
};

/// One person of the current company: what the member pages, the pickers
/// and other features' rosters hold. Callers that build one from partial data
/// set only id, name and active; every other field may be absent.
struct CompanyMember {
    QString id;
    QString name;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<MemberRole> role;
    bool active = false;
    /// "active", "pending" (invited) or "banned" (removed), as the service sends it.
    std::optional<QString> status;
    /// The service's text, not parsed.
    std::optional<QString> createdAt;
    /// The photo's address.
    std::optional<QString> profile;
    std::optional<LastLogin> lastLogin;
    std::optional<AiBehavior> gem;

    /// Strict by type for the member's own fields: a present, non-null value
    /// of another type (a numeric "id") gives nullopt, which fails the read
    /// holding the row. "role", "last_login" and "gem" count only as objects.
    [[nodiscard]] static std::optional<CompanyMember> fromJson(const QJsonObject &json);

    /// The first letters of the first two words of the trimmed name,
    /// upper-cased; one word gives its first letter; an empty name "?".
    [[nodiscard]] QString initials() const;
    [[nodiscard]] bool isOwner() const { return role && role->slug == u"owner"; }

    bool operator==(const CompanyMember &) const = default;
};

/// The initials rule shared by every member record: see CompanyMember::initials.
[[nodiscard]] QString memberInitials(const QString &name);

/// The members whose name contains the trimmed query, ignoring case, in
/// order; an empty query gives the list unchanged. Only the name is searched.
[[nodiscard]] QList<CompanyMember> filterCompanyMembersByName(const QList<CompanyMember> &members,
                                                              const QString &query);

/// Whether two id lists hold the same ids, order aside.
[[nodiscard]] bool sameMemberIds(const QStringList &a, const QStringList &b);

} // namespace tavrin
