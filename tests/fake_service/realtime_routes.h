#pragma once

#include "fake_service/fake_service.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace tavrin::test {

/// The newest change of each checked list, by its check path ("/notes/check"):
/// what both the socket's check answers and the HTTP checks report.
struct FakeCheckFeed {
    QHash<QString, QString> latest; ///< check path → ISO 8601 time of the newest change
    bool answerWhispers = true;     ///< false: whispered checks get no answer
    bool reset = false;             ///< sent as "reset" in every answer
};

/// The check path a whispered check event stands for ("client-note-check" →
/// "/notes/check"); nullopt for events that are not list checks.
[[nodiscard]] std::optional<QString> fakeCheckPathOf(const QString &event);

/// GET and POST of the five list checks ("/conversation/check",
/// "/collections/check", "/core-company-memories/check", "/notes/check",
/// "/meeting-minutes/check"), reading "since" from the query or the JSON body
/// and answering {"need_to_sync", "latest_updated_at", "reset"} from `feed`;
/// and a check responder on the real-time server that answers the matching
/// whispers from the same feed (with "collection_id"/"conversation_slug"
/// echoed when the whisper had one).
void installRealtimeRoutes(FakeService &service, std::shared_ptr<FakeCheckFeed> feed);

} // namespace tavrin::test
