#pragma once

#include "fake_service/fake_service.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin::test {

class FakeRoleStore;

/// The people of every company as the member routes see them; the caller's
/// company is their current one in the role store.
class FakeMemberStore final {
public:
    /// A member row: "id", "name", "email", "phone", "role" {"id","name","slug"},
    /// "active", "status", "created_at", "profile", "last_login".
    void put(const QString &companyId, QJsonObject member);
    [[nodiscard]] QList<QJsonObject> membersOf(const QString &companyId) const;
    [[nodiscard]] std::optional<QJsonObject> member(const QString &companyId,
                                                    const QString &id) const;
    /// Replaces the fields of `patch` in the member; false when there is none.
    bool patch(const QString &companyId, const QString &id, const QJsonObject &patch);
    bool remove(const QString &companyId, const QString &id);
    [[nodiscard]] std::optional<QJsonObject> byEmail(const QString &companyId,
                                                     const QString &email) const;
    /// A pending member for each address not yet in the company.
    void invite(const QString &companyId, const QStringList &emails,
                const std::optional<QJsonObject> &role);
    /// Whether a user takes part in a conversation ("except_conversation_slugs[]"
    /// of the list); none leaves nobody out.
    std::function<bool(const QString &slug, const QString &memberId)> inConversation;
    /// The profile card of a user ({"data": card}), when set.
    QHash<QString, QJsonObject> cards;

private:
    QHash<QString, QList<QJsonObject>> m_members;
    int m_nextInvite = 1;
};

/// A member row for tests and the seed.
[[nodiscard]] QJsonObject fakeMemberRow(const QString &id, const QString &name,
                                        const QString &status, const QJsonObject &role,
                                        const std::optional<QString> &device = std::nullopt,
                                        const std::optional<QString> &ip = std::nullopt);
/// The "role" object of a member from a role store's role.
[[nodiscard]] QJsonObject fakeMemberRole(const QJsonObject &role);

/// GET "/company/member-list" ("page", "per_page", "search" over name and
/// e-mail, "role_id", "status", "except_conversation_slugs[]") → {"data",
/// "meta"}; GET "/company/member-list/select" ("status") → {"data"}; GET
/// "/company/member-summary"; POST "/company/invite", "/conversation/invite",
/// "/conversation/{slug}/external-invite", "/company/check-invite",
/// "/company/update-member-role", "/company/member-list/{id}/profile",
/// "/company/block-member/{id}", "/company/unblock-member/{id}",
/// "/company/cancel-invitation", "/company/resend-invitation"; GET
/// "/chat-roles/list" and "/users/{id}/card". Actions change the member's
/// status and so the summary; writes need the caller's company.
void installMemberRoutes(FakeService &service, std::shared_ptr<FakeMemberStore> members,
                         std::shared_ptr<FakeRoleStore> roles);

} // namespace tavrin::test
