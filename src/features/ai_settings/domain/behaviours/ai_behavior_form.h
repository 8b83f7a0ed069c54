#pragma once

#include "features/ai_settings/domain/behaviours/ai_behavior_records.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

/// One usage limit the service offers; a none value means unlimited.
struct QuotaOption {
    QString key;
    std::optional<qint64> value;

    /// "key" a text or absent (empty), "value" a whole number or absent;
    /// another type gives none.
    [[nodiscard]] static std::optional<QuotaOption> fromJson(const QJsonObject &json);
    bool operator==(const QuotaOption &) const = default;
};

/// The value of the first option with the key; none for no key or no match.
[[nodiscard]] std::optional<qint64> quotaFor(const QList<QuotaOption> &options,
                                             const std::optional<QString> &key);
/// The key of the first option whose value equals the quota (none finds the
/// unlimited option); none when nothing matches.
[[nodiscard]] std::optional<QString> quotaKeyFor(const QList<QuotaOption> &options,
                                                 const std::optional<qint64> &quota);

/// One provider line as sent to the service.
struct AiBehaviorProviderPayload {
    QString provider;
    QString model;
    std::optional<qint64> quota;
    bool enabled = true;

    /// "provider", "model", "quota", "enabled" in this order; none as null.
    [[nodiscard]] QByteArray toJsonText() const;
    /// Provider, model and quota; the switch takes no part.
    bool operator==(const AiBehaviorProviderPayload &other) const
    {
        return provider == other.provider && model == other.model && quota == other.quota;
    }
};

/// Payloads by provider key in the order the keys were first stored.
class RememberedProviders {
public:
    void put(const AiBehaviorProviderPayload &payload);
    [[nodiscard]] const AiBehaviorProviderPayload *find(const QString &provider) const;
    [[nodiscard]] const QList<AiBehaviorProviderPayload> &lines() const { return m_lines; }
    [[nodiscard]] bool isEmpty() const { return m_lines.isEmpty(); }
    bool operator==(const RememberedProviders &) const = default;

private:
    QList<AiBehaviorProviderPayload> m_lines;
};

enum class AiBehaviorFormStep : quint8 { identity, aiBrain };

/// What an edit was seeded from, kept so an update sends back what the form
/// does not show: the description, "extra" and every provider line with its
/// own quota.
struct AiBehaviorLoaded {
    QJsonValue description;
    QJsonValue extra;
    QList<AiBehaviorProviderDetail> lines;
    bool operator==(const AiBehaviorLoaded &) const = default;
};

struct AiBehaviorFormUiState {
    AiBehaviorFormStep currentStep = AiBehaviorFormStep::identity;
    QString name;
    /// The "Instructions" field; sent as "instruction".
    QString description;
    std::optional<QString> tone;
    std::optional<QString> workingStyle;
    /// The key of the chosen quota option.
    std::optional<QString> usageLimit;
    std::optional<QString> provider;
    std::optional<QString> modelKey;
    RememberedProviders rememberedProviders;
    /// The per-provider switch; a missing key counts as on.
    QHash<QString, bool> enabledProviders;
    /// The state as seeded in edit mode; none when creating.
    std::shared_ptr<const AiBehaviorFormUiState> baseline;
    std::shared_ptr<const AiBehaviorLoaded> loaded;

    [[nodiscard]] bool canAdvanceFromIdentity() const;
    [[nodiscard]] bool canSubmit() const { return canAdvanceFromIdentity(); }
    /// Against the baseline: always false when creating.
    [[nodiscard]] bool hasChanges() const;
    [[nodiscard]] bool providerEnabled(const QString &provider) const
    {
        return enabledProviders.value(provider, true);
    }
};

/// The form's rules as pure steps over the state; `quota` is the value of
/// the chosen usage limit where a step stores it.
namespace ai_behavior_form {

/// Keeps the current provider's model and shows the new provider's
/// remembered one (none when it has none).
[[nodiscard]] AiBehaviorFormUiState setProvider(AiBehaviorFormUiState state, QString provider,
                                                std::optional<qint64> quota);
[[nodiscard]] AiBehaviorFormUiState setModel(AiBehaviorFormUiState state, QString model,
                                             std::optional<qint64> quota);
/// The edit form from the service's detail; the baseline is the result.
[[nodiscard]] AiBehaviorFormUiState seed(AiBehaviorFormUiState state,
                                         const CompanyAiBehavior &detail,
                                         const QList<QuotaOption> &options);
/// The line shown first: the first attachable one, else the first.
[[nodiscard]] const AiBehaviorProviderDetail *
preferredLine(const QList<AiBehaviorProviderDetail> &lines);

/// The lines to send. Creating: every remembered line (the current choice
/// winning) with the chosen limit. Updating: every loaded line with its own
/// quota unless the limit was changed, with the user's model choices and
/// switches applied, then the providers newly chosen.
[[nodiscard]] QList<AiBehaviorProviderPayload> providerLines(const AiBehaviorFormUiState &state,
                                                             std::optional<qint64> quota);

} // namespace ai_behavior_form

/// The body of a behaviour's create or update, in the service's key order.
struct AiBehaviorWrite {
    QString name;
    /// null when creating; the loaded value on update.
    QJsonValue description = QJsonValue::Null;
    std::optional<QString> instruction;
    QStringList tone;
    std::optional<QString> workingStyle;
    QJsonValue extra = QJsonValue::Null;
    std::optional<qint64> quota;
    QList<AiBehaviorProviderPayload> providers;

    /// "name", "description", "instruction", "tone", "working_style",
    /// "extra", "quota", "providers" in this order.
    [[nodiscard]] QByteArray toJsonText() const;
    bool operator==(const AiBehaviorWrite &) const = default;
};

/// The request the form's state makes: the trimmed texts, the one tone, and
/// in edit mode the loaded description and extra.
[[nodiscard]] AiBehaviorWrite aiBehaviorWriteFrom(const AiBehaviorFormUiState &state,
                                                  std::optional<qint64> quota);

} // namespace tavrin
