#pragma once

#include "fake_service/fake_service.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace tavrin::test {

/// What the service knows of companies: each company once (its name, logo,
/// owner, dates...), and per user the companies they belong to with their
/// role there, the current one and whether a pending registration may be
/// cancelled. Settings are per company. UI thread.
class FakeCompanyDirectory final {
public:
    /// Every permission a company owner holds.
    static QStringList ownerPermissions();
    /// A role object {"id", "name", "slug", "system_type", "permissions"}.
    static QJsonObject role(const QString &systemType, QStringList permissions);

    /// Adds (or replaces) a company's own fields; "id" must be set.
    void putCompany(QJsonObject company);
    /// Makes the user a member with this role; the first membership is current.
    void addMember(const QString &userId, const QString &companyId, QJsonObject role,
                   bool canCancelRegistration = false);
    /// The companies of the user as the list answers them, in joining order.
    [[nodiscard]] QJsonArray companiesOf(const QString &userId) const;
    [[nodiscard]] std::optional<QJsonObject> companyFor(const QString &userId,
                                                        const QString &companyId) const;
    [[nodiscard]] std::optional<QString> currentCompanyId(const QString &userId) const;
    [[nodiscard]] std::optional<QJsonObject> company(const QString &companyId) const;
    [[nodiscard]] std::optional<QString> setting(const QString &companyId,
                                                 const QString &key) const;
    void putSetting(const QString &companyId, const QString &key, const QString &value);

    /// How long a switch's answer is held after the switch took place (so a
    /// test can see the client's progress).
    std::chrono::milliseconds switchAnswerDelay{0};

private:
    friend void installCompanyRoutes(FakeService &, std::shared_ptr<FakeCompanyDirectory>);
    struct Membership {
        QString companyId;
        QJsonObject role;
        bool canCancelRegistration = false;
    };
    [[nodiscard]] QJsonObject served(const Membership &membership) const;

    QHash<QString, QJsonObject> m_companies;
    QHash<QString, QList<Membership>> m_members;
    QHash<QString, QString> m_current;
    QHash<QString, QList<QPair<QString, QString>>> m_settings;
    int m_nextId = 5000;
};

/// GET "/company/list" ("search" in the name, any case; "start_date" and
/// "end_date" against the creation day) → {"data": [company]}; POST
/// "/company/register" {"name"} → {"company": {"id", "name"}} (the user owns
/// it and it becomes current); POST "/company/switch" {"company_id"} (a company
/// of the user's, else 404); POST "/company/update-detail/{id}" {"name" |
/// "llm_config_mode" | "upload_id"} → {"data": company}; DELETE
/// "/company/{id}" (only where the registration may be cancelled, else 403);
/// GET and POST "/company/settings" of the user's current company
/// ({"data": [{"key", "value"}]}; a write answers 201 for a new key, 200 else).
void installCompanyRoutes(FakeService &service, std::shared_ptr<FakeCompanyDirectory> directory);

/// Adds the user to the company and pushes "NewCompany" {"data": company} on
/// the user's private channel, as the service does when a company adds them.
void pushNewCompany(FakeService &service, FakeCompanyDirectory &directory, const QString &userId,
                    const QString &companyId, QJsonObject role);

} // namespace tavrin::test
