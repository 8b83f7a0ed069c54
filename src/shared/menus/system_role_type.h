#pragma once

#include "core/state/future_provider.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

/// A system role type of the company: its display name and its key. Two
/// types are the same type when their keys are equal; the name is a label.
struct SystemRoleType {
    QString name;
    QString key;

    /// Reads "name" and "key"; a missing or null field is empty. Throws
    /// std::runtime_error for a field of another type.
    [[nodiscard]] static SystemRoleType fromJson(const QJsonObject &json);
    bool operator==(const SystemRoleType &other) const { return key == other.key; }

    /// The seven built-in types, most senior first.
    [[nodiscard]] static const QList<SystemRoleType> &builtIns();
    /// The built-in type whose key equals `key` in any letter case (so a
    /// display name such as "Owner" finds its type too); none otherwise.
    [[nodiscard]] static std::optional<SystemRoleType> fromKey(const std::optional<QString> &key);
    /// The seniority tier, 0 (owner) to 5 (entry); staff and contractor share
    /// tier 4. None for an empty or unknown key.
    [[nodiscard]] static std::optional<int> rankOf(const std::optional<QString> &key);
    /// Whether a member of type `own` may open a personal chat with one of
    /// type `other`: always towards a junior tier, never towards a senior
    /// one, and among peers only above the staff tier.
    [[nodiscard]] static bool canStartPersonalChat(const std::optional<QString> &own,
                                                   const std::optional<QString> &other);
    /// "SystemType(name: ..., key: ...)".
    [[nodiscard]] QString toString() const;
};

/// The company's system role types in the service's order. Empty here; the
/// roles module overrides it with its fetch.
inline const FutureProvider<QList<SystemRoleType>> systemRoleListProvider{
    [](Ref) -> QCoro::Task<QList<SystemRoleType>> { co_return QList<SystemRoleType>{}; },
    ProviderOptions{.autoDispose = true, .name = "systemRoleListProvider"}};

} // namespace tavrin
