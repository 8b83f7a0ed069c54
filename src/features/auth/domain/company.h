#pragma once

#include "core/time/instant.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavrin {

/// The user's role inside one company. Roles have no value equality of their
/// own: a company holds its role behind a shared pointer.
struct Role {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> slug;
    std::optional<QString> systemType;
    std::optional<QStringList> permissions;

    /// nullopt when "permissions" is not a list of texts.
    [[nodiscard]] static std::optional<Role> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
};

/// The fields Company::copyWith may replace; an absent one keeps the old value.
struct CompanyChanges {
    std::optional<QString> name;
    std::optional<QString> profile;
    std::shared_ptr<const Role> role;
    std::optional<QString> roleName;
    std::optional<QString> llmConfigMode;
};

/// One company (workspace) of the signed-in user. Two companies are equal when
/// their ids are equal. The reader is tolerant: numbers where text is expected
/// become their text, unreadable numbers and dates become absent.
struct Company {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> profile;
    std::shared_ptr<const Role> role;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> address;
    std::optional<QString> description;
    std::optional<QString> ownerName;
    std::optional<QString> ownerEmail;
    std::optional<qint64> memberCount;
    std::optional<QString> llmConfigMode;
    std::optional<QString> roleName;
    bool canCancelRegistration = false;
    bool isVendorCompany = false;
    bool isWazoConfigured = false;
    std::optional<Instant> createdAt;
    std::optional<Instant> updatedAt;

    /// nullopt when "role" is not an object or its permissions are unreadable.
    [[nodiscard]] static std::optional<Company> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toString() const;
    /// A copy with the given fields replaced; it can never clear a field.
    [[nodiscard]] Company copyWith(CompanyChanges changes) const;

    bool operator==(const Company &other) const { return id == other.id; }
};

/// Reads a JSON array of companies; nullopt when an entry is not a readable object.
[[nodiscard]] std::optional<QList<Company>> companiesFromJson(const QJsonValue &value);
[[nodiscard]] QJsonArray companiesToJson(const QList<Company> &companies);

} // namespace tavrin
