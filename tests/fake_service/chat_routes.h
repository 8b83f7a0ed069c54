#pragma once

#include "fake_service/fake_service.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <memory>
#include <optional>

namespace tavrin::test {

/// What the service knows of the chat: conversations with their rosters and
/// list scope, and each conversation's messages in id order. Times come from
/// the model's own clock, one second apart, so answers are the same every run.
/// UI thread.
class FakeChatModel final {
public:
    /// A conversation object as the service serves it; "id" and "slug" must be
    /// set, "company_id", "ai_action" ("none" or "feed") and
    /// "is_external_enabled" (a JSON boolean) say which list holds it; "updated_at"
    /// is filled when missing. `members` may read and change it.
    void putConversation(QJsonObject conversation, QStringList members);
    [[nodiscard]] std::optional<QJsonObject> conversation(const QString &slug) const;
    /// A message as the service stores it; "id", "created_at" and
    /// "updated_at" are filled when missing.
    QJsonObject putMessage(const QString &slug, QJsonObject message);
    [[nodiscard]] QList<QJsonObject> messages(const QString &slug) const;
    [[nodiscard]] bool isMember(const QString &slug, const QString &userId) const;
    [[nodiscard]] QStringList members(const QString &slug) const { return m_members.value(slug); }
    /// The next time of the model's clock (ISO-8601 with microseconds, UTC).
    QString nextTime();

    /// The stored messages of a conversation, for routes that change them.
    QList<QJsonObject> &messagesOf(const QString &slug) { return m_messages[slug]; }

    /// A stored message by id, with the slug of its conversation.
    [[nodiscard]] std::optional<QJsonObject> findMessage(const QString &id,
                                                         QString *slug = nullptr) const;
    /// Replaces a stored message (same id) in place.
    void replaceMessage(const QString &slug, const QJsonObject &message);
    /// Keeps a message as the service keeps a deleted one: "is_deleted" true
    /// and a later "updated_at", so lists, checks and syncs still carry it.
    void markDeleted(const QString &slug, const QString &id);

    /// Conversations in the order they were put.
    QList<QJsonObject> conversations;
    /// "slug|client id" → message id: a resend of a known client id is the same message.
    QHash<QString, QString> sentByClientId;
    /// Whether a send with a known "client_id" answers the message already
    /// made. A service may ignore the key: then every send makes a message
    /// (still carrying the "client_id" it was sent with).
    bool deduplicatesClientIds = true;
    /// The next this many sends make their message and then lose the answer
    /// on the way back (the connection breaks mid-body), as a dropped network may.
    int loseSendAnswers = 0;
    /// Whether a new message is pushed to the members' lists as
    /// "ConversationModified" with the conversation's new "latest_message"
    /// (its "updated_at" left as it was, so a conversation check sees nothing
    /// new), as a deployed service does.
    bool pushesConversationOnMessage = false;
    qint64 nextConversationId = 9000;
    /// Per conversation: who can be mentioned, objects with "id", "name",
    /// "email", "profile", "updated_at" (filled when missing) and "is_removed".
    QHash<QString, QList<QJsonObject>> mentionCandidates;
    /// Per conversation: pinned message ids with the time of the pin, newest first.
    QHash<QString, QList<QPair<QString, QString>>> pins;
    /// Per message: its comments, oldest first.
    QHash<QString, QList<QJsonObject>> comments;
    /// Per message: its edits, oldest first.
    QHash<QString, QList<QJsonObject>> editLogs;
    /// "slug|user id" → the id of the last message that user saw there; the
    /// room's "/message/list" answers it as "last_seen" (room_routes.h).
    QHash<QString, QString> lastSeen;
    /// Texts "/message/refactor" answers, in order; the text itself when none is left.
    QStringList rewrites;
    /// Message id → its whole body, for a message listed cut ("see_more"):
    /// GET "/message/{id}/see-more" answers it whole, "see_more" false.
    QHash<QString, QString> fullBodies;
    qint64 nextSideId = 500;

private:
    QHash<QString, QStringList> m_members;
    QHash<QString, QList<QJsonObject>> m_messages;
    QDateTime m_clock = QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC);
    qint64 m_nextMessageId = 70000;
};

/// The conversation and message routes over `model`: GET "/conversation/list",
/// "/conversation/check", "/conversation/sync", "/conversation/archived",
/// "/conversation/forward-targets"; POST "/conversation/create",
/// "/conversation/{slug}", "/conversation/{slug}/archive", ".../unarchive",
/// ".../confidential" {"enabled": 1}, "/conversation/accept-invitation/{id}",
/// "/conversation/decline-invitation/{id}"; GET "/message/list"; POST
/// "/message/send" (a known "client_id" answers the message already made and
/// pushes nothing, unless the model ignores client ids); POST
/// "/message/seen/{id}"; DELETE "/message/{id}" (204; the message stays as a
/// tombstone with a later "updated_at" for lists, check and sync, and
/// "MessageDeleted" is pushed; a tombstone again is 404).
/// Flags must be sent as 1 or 0 (else 422); a conversation the user is not in
/// is 404. A sent message is pushed as "NewMessage" on "presence-chat.{slug}".
/// With them (chat_side_routes.cpp): GET "/message/{id}", POST
/// "/message/{id}/edit" (the sender only, else 403; logged in the edit history,
/// pushed as "MessageModified"), GET "/message/{id}/edit-logs", POST
/// "/message/forward-bulk" and "/message/delete-bulk" (an empty id list is 422),
/// POST "/message/{id}/buzz" (no user is 422), POST "/message/{id}/pin" and
/// ".../unpin", GET "/message/pinned-list" with ".../check" and ".../sync"
/// (cursor = the time of the pin), GET "/conversation/{slug}/mentionable-users"
/// with ".../check" and ".../sync" (cursor = the candidate's "updated_at",
/// 30 a page), the comments of a message (GET and POST ".../comments", POST
/// ".../comments/{c}" by the author only, POST ".../react", DELETE
/// ".../react/{r}", DELETE ".../comments/{c}" as 204; a new comment is pushed
/// as "NewComment", an edit or a reaction change as "CommentModified", each
/// with its "message_id", on "presence-chat.{slug}") and POST
/// "/message/refactor" (blank text is 422).
void installChatRoutes(FakeService &service, std::shared_ptr<FakeChatModel> model);

/// A message stored in `slug` reaches the members' lists, when the model
/// pushes conversations on messages (see FakeChatModel).
void pushConversationOfMessage(FakeService &service, FakeChatModel &model, const QString &slug,
                               const QJsonObject &message);

} // namespace tavrin::test
