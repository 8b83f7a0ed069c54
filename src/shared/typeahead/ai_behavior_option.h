#pragma once

#include "core/state/future_provider.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

namespace tavrin {

/// An AI behaviour offered for choice.
struct AiBehaviorOption {
    QString id;
    QString name;

    /// Reads "id" and "name"; a missing or non-text field is empty.
    [[nodiscard]] static AiBehaviorOption fromJson(const QJsonObject &json);
    bool operator==(const AiBehaviorOption &) const = default;
};

/// The company's active AI behaviours in the service's order. Empty here; the
/// AI module overrides it with its fetch.
inline const FutureProvider<QList<AiBehaviorOption>> aiBehaviorOptionsProvider{
    [](Ref) -> QCoro::Task<QList<AiBehaviorOption>> { co_return QList<AiBehaviorOption>{}; },
    ProviderOptions{.autoDispose = true, .name = "aiBehaviorOptionsProvider"}};

} // namespace tavrin

Q_DECLARE_METATYPE(tavrin::AiBehaviorOption)
