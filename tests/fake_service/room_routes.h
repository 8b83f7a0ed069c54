#pragma once

#include "fake_service/chat_routes.h"
#include "fake_service/fake_service.h"

#include <QJsonObject>
#include <QString>

#include <memory>

namespace tavrin::test {

/// What an open room asks of the service beyond the chat routes: GET
/// "/message/list" also with "message_id" (the page holding that message)
/// and "last_seen" from FakeChatModel::lastSeen,
/// GET "/message/search" ("content" within the text, newest first), GET
/// "/message/check" and "/message/sync" (15 rows after a cursor of
/// "updated_at" and id, "next_since"/"next_since_id"); POST "/message/{id}/react"
/// and DELETE "/message/{id}/react/{reaction}" (one reaction per member, pushed
/// as "MessageReacted"); POST "/message/{id}/auto-delete/start" (422 for a
/// message without a window) and DELETE "/message/{id}/auto-delete".
/// Call after installChatRoutes.
void installRoomRoutes(FakeService &service, std::shared_ptr<FakeChatModel> model);

/// Another member (or the user's other session) posts a message: stored and
/// pushed as "NewMessage" on the room's channel. `clientId` as that client sent it.
QJsonObject postRoomMessage(FakeService &service, FakeChatModel &model, const QString &slug,
                            const QString &senderId, const QString &text,
                            const QString &clientId = QString());
/// A member edits a message: new text, a later "updated_at", "MessageModified" pushed.
void editRoomMessage(FakeService &service, FakeChatModel &model, const QString &slug,
                     const QString &messageId, const QString &text);
/// A member deletes a message: kept as a tombstone for the sync, "MessageDeleted" pushed.
void deleteRoomMessage(FakeService &service, FakeChatModel &model, const QString &slug,
                       const QString &messageId);
/// A member's reaction of `kind` on a message (replacing theirs), pushed live.
void reactAsMember(FakeService &service, FakeChatModel &model, const QString &slug,
                   const QString &messageId, const QString &userId, const QString &kind);
/// How many stored messages of the room carry this client id.
int messagesWithClientId(const FakeChatModel &model, const QString &slug, const QString &clientId);

} // namespace tavrin::test
