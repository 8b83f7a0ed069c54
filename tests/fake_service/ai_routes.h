#pragma once

#include "fake_service/fake_service.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin::test {

/// One stored provider key, as the service keeps it.
struct FakeAiKey {
    QString id;
    QString provider;
    QString apiKey;
    bool supportsVision = false;
};

/// The provider keys of the company and of each member, the voice keys and
/// the predefined avatars the AI routes serve. Keys are stored whole and
/// answered masked, as the service should; `answerFullKeys` makes every
/// answer carry them whole, as a real service may.
class FakeAiStore final {
public:
    /// Whether a request reads and writes its member's own keys; by default
    /// the company's.
    std::function<bool(const FakeRequest &)> individualMode = [](const FakeRequest &) {
        return false;
    };
    bool answerFullKeys = false;
    /// Keys a test refuses with 422 and the message below (blank keys always are).
    QSet<QString> refusedKeys;
    QString refusalMessage = QStringLiteral("The API key is not valid for this provider.");
    /// The voice providers the service offers: listed unconnected until a key is stored.
    QStringList offeredVoices{QStringLiteral("gemini")};
    /// GET "/avatars" in this order.
    QList<QJsonObject> avatars;

    /// Stores a key (replacing the provider's earlier one); its configuration id.
    QString addCompanyKey(const QString &provider, const QString &apiKey);
    QString addMemberKey(const QString &userId, const QString &provider, const QString &apiKey);
    QString addVoiceKey(const QString &provider, const QString &apiKey);

    [[nodiscard]] const QList<FakeAiKey> &companyKeys() const { return m_company; }
    [[nodiscard]] QList<FakeAiKey> memberKeys(const QString &userId) const
    {
        return m_members.value(userId);
    }
    [[nodiscard]] const QList<FakeAiKey> &voiceKeys() const { return m_voice; }

    /// A stored key as the routes answer it.
    [[nodiscard]] QJsonObject configOf(const FakeAiKey &key) const;

private:
    friend void installAiRoutes(FakeService &service, std::shared_ptr<FakeAiStore> store);
    QString put(QList<FakeAiKey> &keys, const QString &provider, const QString &apiKey);

    QList<FakeAiKey> m_company;
    QHash<QString, QList<FakeAiKey>> m_members;
    QList<FakeAiKey> m_voice;
    int m_nextId = 1;
};

/// GET "/llm/configs" → {"data": [config]} (the member's own in individual
/// mode); POST "/llm/company-config/provider" and
/// "/llm/individual-configs/provider" {"provider", "api_key"} → {"data":
/// config} (422 {"message"} for a blank or refused key);
/// POST "…/provider/{id}" removes by id or provider key (404 when none);
/// GET "/voices/configs" (the offered voices first, unconnected ones without
/// a key), POST "/voices/company-config/provider" and
/// "/voices/company-config/provider/{id}" the same for voice keys;
/// GET "/avatars" → {"data": avatars}.
void installAiRoutes(FakeService &service, std::shared_ptr<FakeAiStore> store);

} // namespace tavrin::test
