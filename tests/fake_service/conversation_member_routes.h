#pragma once

#include "fake_service/fake_service.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tavrin::test {

class FakeMemberStore;
class FakeRoleStore;

/// The people of every conversation as the roster routes see them.
class FakeConversationRosters final {
public:
    /// A roster row as the service serves it: "id" (the user), "participant_id",
    /// "conversation_role", "system_role", "name", "email", "is_external",
    /// "profile" and "status" ("active", "pending" or "banned").
    void put(const QString &slug, QJsonObject row);
    [[nodiscard]] QList<QJsonObject> rowsOf(const QString &slug) const;
    [[nodiscard]] std::optional<QJsonObject> byParticipant(const QString &slug,
                                                           const QString &participantId) const;
    [[nodiscard]] std::optional<QJsonObject> byEmail(const QString &slug,
                                                     const QString &email) const;
    /// An active or pending member of the conversation.
    [[nodiscard]] bool holds(const QString &slug, const QString &userId) const;
    bool patch(const QString &slug, const QString &participantId, const QJsonObject &patch);
    bool removeByEmail(const QString &slug, const QString &email);

    /// Pending outside invitations per conversation, as the service serves them.
    QHash<QString, QList<QJsonObject>> externalInvitations;
    int nextParticipant = 1;

private:
    QHash<QString, QList<QJsonObject>> m_rows;
};

/// A roster row for tests and the seed.
[[nodiscard]] QJsonObject fakeRosterRow(const QString &userId, const QString &name,
                                        const QString &conversationRole, const QString &systemRole,
                                        const QString &status = QStringLiteral("active"),
                                        bool isExternal = false);

/// GET "/conversation/{slug}/members" ("status"); POST ".../members/{participant}/ban",
/// ".../unban", ".../change-role" {"role"} (each pushes "ConversationMemberBanned" or
/// "ConversationMemberUnbanned" {"conversation_slug", "user_id"} on the private
/// channel of the member removed or restored); POST "/conversation/{slug}/cancel-invitation" and
/// ".../resend-invitation" {"email"}; GET ".../external-invitations" and POST
/// ".../external-invitations/{id}/cancel" and ".../resend"; and, in place of the
/// member routes' ones, POST "/conversation/invite" {"emails", "slug", "role_id",
/// "chat_role"} (a company member becomes pending; one already in the conversation
/// is 422 "The user is already a member of this conversation.") and
/// "/conversation/{slug}/external-invite" {"emails"}. Also makes "/company/member-list"
/// leave out the members of "except_conversation_slugs[]". Install after the member routes.
std::shared_ptr<FakeConversationRosters>
installConversationMemberRoutes(FakeService &service, std::shared_ptr<FakeMemberStore> members,
                                std::shared_ptr<FakeRoleStore> roles);

} // namespace tavrin::test
