#pragma once

#include "fake_service/chat_routes.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

namespace tavrin::test {

/// The report drafts the service keeps, oldest first; tests read and change them.
struct FakeDraftStore {
    QList<QJsonObject> drafts;
    qint64 nextDraftId = 3000;

    /// A draft of `userId` in `slug`, as the service stores it.
    QJsonObject put(const QString &slug, const QString &userId, const QString &message);
};

/// The report drafts over `chat` (rosters and messages): POST "/message-drafts"
/// (multipart "slug", "message", "upload_ids[]" repeated, "reply_to_id",
/// "scheduled_at"; 422 for a conversation the user is not in or an empty
/// message) → 201 {"data": draft}; POST "/message-drafts/{id}" updates the
/// author's draft (404 otherwise); POST ".../send" posts it as a message of
/// the room (pushed as "NewMessage") and answers {"message": "draft_sent"};
/// GET "/message-drafts" with "conversation_slug", "page" and "per_page"
/// (the user's drafts, oldest first) → {"data", "meta": {"current_page",
/// "last_page", "per_page", "total"}}; DELETE "/message-drafts/{id}" → 204.
std::shared_ptr<FakeDraftStore> installDraftRoutes(FakeService &service,
                                                   std::shared_ptr<FakeChatModel> chat);

} // namespace tavrin::test
