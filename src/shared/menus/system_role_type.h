#pragma once

#include "core/state/future_provider.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace tavrin {

/// A system role type of the company: its display name and its key.
struct SystemRoleType {
    QString name;
    QString key;

    /// Reads "name" and "key"; a missing or non-text field is empty.
    [[nodiscard]] static SystemRoleType fromJson(const QJsonObject &json);
    bool operator==(const SystemRoleType &) const = default;
};

/// The company's system role types in the service's order. Empty here; the
/// roles module overrides it with its fetch.
inline const FutureProvider<QList<SystemRoleType>> systemRoleListProvider{
    [](Ref) -> QCoro::Task<QList<SystemRoleType>> { co_return QList<SystemRoleType>{}; },
    ProviderOptions{.autoDispose = true, .name = "systemRoleListProvider"}};

} // namespace tavrin
