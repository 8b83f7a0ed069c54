#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace tavrin {

/// A member as a department record embeds it.
struct DepartmentMember {
    QString id;
    QString name;
    QString initials;
    /// The photo's address; none when the service sent none or an empty one.
    std::optional<QString> profile;

    bool operator==(const DepartmentMember &) const = default;
};

/// One department of the current company's organisation.
struct Department {
    /// Empty when the service sent none.
    QString id;
    QString name;
    QString status = QStringLiteral("active");
    /// The direct parent; none for a top-level department.
    std::optional<QString> parentId;
    QList<DepartmentMember> members;
    int memberCount = 0;
    QStringList memberIds;
    /// Normally "#RRGGBB"; none when absent or empty.
    std::optional<QString> color;
    /// The epoch plus the record's position in its list, in milliseconds:
    /// ordering by it restores the service's order.
    QDateTime createdAt;
    bool membersShareReports = false;

    /// The first letters of the first two words, upper-cased; else the first
    /// character; "?" for an empty name.
    [[nodiscard]] QString initials() const;

    bool operator==(const Department &) const = default;
};

[[nodiscard]] size_t qHash(const DepartmentMember &member, size_t seed = 0);
[[nodiscard]] size_t qHash(const Department &department, size_t seed = 0);

/// The initials rule of departments, for any name.
[[nodiscard]] QString departmentInitials(const QString &name);

/// A department record that does not read: a text key or "member_count" of
/// the wrong kind. The request that carried it fails as a whole.
class DepartmentJsonError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The service's JSON form of an embedded member.
struct DepartmentMemberModel {
    QString id;
    QString name;
    QString initials;
    std::optional<QString> profile;

    /// Throws DepartmentJsonError on a non-text value.
    [[nodiscard]] static DepartmentMemberModel fromJson(const QJsonObject &json);
    [[nodiscard]] DepartmentMember toEntity() const;
};

/// The service's JSON form of a department: strict for the text keys and
/// "member_count", tolerant for the arrays and the flag.
struct DepartmentModel {
    QString id;
    QString name;
    QString status;
    QStringList parentIds; ///< from the root down to the direct parent
    QList<DepartmentMemberModel> members;
    int memberCount = 0;
    QStringList memberIds;
    bool membersShareReports = false;
    std::optional<QString> color;

    /// Throws DepartmentJsonError on a wrongly typed text key or count.
    [[nodiscard]] static DepartmentModel fromJson(const QJsonObject &json);
    /// `position`: the record's place in the list it came from.
    [[nodiscard]] Department toEntity(qint64 position) const;
};

/// The tolerant flag: a boolean as it is, a number unless 0, the texts
/// "true" and "1" in any case; anything else false.
[[nodiscard]] bool readDepartmentFlag(const QJsonValue &value);

} // namespace tavrin
