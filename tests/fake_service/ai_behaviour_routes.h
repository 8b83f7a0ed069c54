#pragma once

#include "fake_service/fake_service.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin::test {

class FakeMemberStore;

/// The company's AI behaviours, the models and quota options the service
/// offers, the predefined avatars and the user's assistant persona, as the
/// routes below serve and change them.
class FakeAiBehaviourStore final {
public:
    /// A behaviour object without "id" (one is given) and with its "status".
    QString add(QJsonObject behaviour, const QString &status = QStringLiteral("active"));
    [[nodiscard]] std::optional<QJsonObject> behaviour(const QString &id) const;
    [[nodiscard]] QList<QJsonObject> behaviours(const QString &status) const;
    /// Replaces a stored behaviour's object (for malformed records).
    void put(const QString &id, QJsonObject behaviour);

    /// Model names by provider key; an unknown key answers an empty list.
    QHash<QString, QStringList> models;
    /// {"key", "value"} objects; a null value is unlimited.
    QJsonArray quotaOptions;
    /// The avatars a saved persona's "profile" is found among (the AI
    /// routes serve GET "/avatars").
    QJsonArray avatars;

    /// The persona as GET "/bot-behaviors" sends it under "bot_behavior".
    QJsonObject persona;
    /// The user's active behaviour with its quota ("gem"), when any.
    std::optional<QJsonObject> activeGem;
    QJsonArray personaProviders;
    QString llmConfigMode = QStringLiteral("company");
    /// The answer of GET "/llm/bot-behavior-options" as written: the order of
    /// its members is the order of the categories.
    QByteArray personaOptionsText;
    /// The fields of each persona save in the order received, repeats kept.
    QList<QList<QPair<QString, QString>>> personaSaves;

    /// Who holds which behaviour: member id to behaviour id.
    QHash<QString, QString> assignments;
    /// When set, an assignment also changes the member's "gem" there.
    std::shared_ptr<FakeMemberStore> members;
    std::function<QString(const FakeRequest &)> companyOf = [](const FakeRequest &) {
        return QString();
    };

    /// Behaviours with three provider lines whose quotas differ and a
    /// description set elsewhere, models for three providers, four quota
    /// options, two avatars and a persona with its options.
    void seedSamples();

private:
    friend void installAiBehaviourRoutes(FakeService &service,
                                         std::shared_ptr<FakeAiBehaviourStore> store);
    QList<QJsonObject> m_behaviours;
    int m_nextId = 1;
};

/// GET "/gems" ("page", "per_page", "status") → {"data", "meta"}; GET
/// "/gems/options" ("status") → {"data": [{"id", "name"}]}; GET, POST (JSON
/// update: absent keys keep their value) and DELETE (deactivates)
/// "/gems/{id}"; POST "/gems" (422 for a blank name); POST
/// "/gems/{id}/users" {"user_ids"} and DELETE "/gems/{id}/users/{uid}";
/// GET "/llm/models" ("provider"), "/llm/quota-options",
/// "/llm/bot-behavior-options"; GET "/bot-behaviors" and its multipart POST
/// ("tone[]" repeated).
void installAiBehaviourRoutes(FakeService &service, std::shared_ptr<FakeAiBehaviourStore> store);

} // namespace tavrin::test
