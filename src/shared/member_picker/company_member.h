#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

/// One member of the current company as the pickers show it.
struct CompanyMember {
    QString id;
    /// May be empty.
    QString name;
    QString email;
    QString phone;
    QString role;
    /// The photo's path or address.
    std::optional<QString> profile;

    bool operator==(const CompanyMember &) const = default;
};

/// The members whose name contains the trimmed query, ignoring case, in
/// order; an empty query gives the list unchanged. Only the name is searched.
[[nodiscard]] QList<CompanyMember> filterCompanyMembersByName(const QList<CompanyMember> &members,
                                                              const QString &query);

/// Whether two id lists hold the same ids, order aside.
[[nodiscard]] bool sameMemberIds(const QStringList &a, const QStringList &b);

} // namespace tavrin
