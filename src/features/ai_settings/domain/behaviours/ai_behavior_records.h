#pragma once

#include "core/types/page_meta.h"
#include "shared/typeahead/ai_behavior_option.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

/// One provider line of a company's AI behaviour: which model it uses there
/// and with what token quota.
struct AiBehaviorProviderDetail {
    QString provider;
    QString model;
    /// None means unlimited.
    std::optional<qint64> quota;
    bool canAttach = false;
    bool enabled = true;

    /// Missing or null keys take their defaults; a value of another type
    /// (a quota that is no whole number included) gives none.
    [[nodiscard]] static std::optional<AiBehaviorProviderDetail> fromJson(const QJsonObject &json);
    bool operator==(const AiBehaviorProviderDetail &) const = default;
};

/// A company-defined AI persona (the service's "gem") as the behaviour pages
/// read it. The member records carry a lighter view of it (AiBehavior).
struct CompanyAiBehavior {
    QString id;
    QString name;
    std::optional<QString> description;
    QString instruction;
    std::optional<QDateTime> createdAt;
    std::optional<QStringList> tone;
    std::optional<QString> workingStyle;
    std::optional<QList<AiBehaviorProviderDetail>> providers;
    /// The service's "extra" as sent (undefined when absent): an update sends
    /// it back unchanged so that nothing set elsewhere is erased.
    QJsonValue extra;

    /// None when the record cannot be read: "id" missing or not a text, a
    /// text field of another type, or an unreadable provider line. "tone"
    /// keeps its text elements, "providers" its object elements; any other
    /// value of either reads as none.
    [[nodiscard]] static std::optional<CompanyAiBehavior> fromJson(const QJsonObject &json);
    bool operator==(const CompanyAiBehavior &) const = default;
};

enum class AiBehaviorStatus : quint8 { active, inactive };

/// The wire text: "active" or "inactive".
[[nodiscard]] QString aiBehaviorStatusValue(AiBehaviorStatus status);

/// One page of the behaviour list as the service answered it.
struct AiBehaviorsPage {
    QList<CompanyAiBehavior> items;
    PageMeta meta;

    /// The has-next flag when the answer set it, else current < last page.
    [[nodiscard]] bool hasMore() const { return meta.hasMorePages(); }
};

/// The behaviours offered to choose from: "id" and "name" must be texts
/// when present (missing or null gives empty text); another type gives none.
[[nodiscard]] std::optional<AiBehaviorOption> readAiBehaviorOption(const QJsonObject &json);

} // namespace tavrin
