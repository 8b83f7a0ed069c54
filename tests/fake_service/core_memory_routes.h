#pragma once

#include "fake_service/fake_gate.h"
#include "fake_service/fake_service.h"
#include "fake_service/realtime_routes.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <memory>
#include <optional>

namespace tavrin::test {

/// The company memories and announcements the routes serve, with every
/// change stamped by a clock that moves one second per change, so the
/// "updated_at" of each change is later than the one before.
class FakeCoreMemoryStore final {
public:
    /// Told the newest change, for the check routes and whispers; optional.
    std::shared_ptr<FakeCheckFeed> feed;
    /// The time of the next change; each change moves it one second on.
    QDateTime clock = QDateTime(QDate(2026, 1, 5), QTime(9, 0), QTimeZone::utc());
    /// The author of items created through the routes.
    QJsonObject author{{QStringLiteral("id"), QStringLiteral("u1")},
                       {QStringLiteral("name"), QStringLiteral("Aye Aye")}};
    /// The next acknowledgements that fail with 500.
    int failingSeen = 0;
    /// The next deletions that fail with 500.
    int failingDeletes = 0;
    /// Holds each deletion's answer until released, when set.
    QPointer<FakeGate> deleteGate;
    /// Every id a deletion was asked for, in order.
    QStringList deleteRequests;
    /// The next sync answers that say "reset".
    int resetSyncs = 0;
    /// Rows per sync page (the rest waits for the next sync).
    int syncPageSize = 100;
    /// Every create, update and send body as received, valid or not.
    QList<QJsonObject> bodies;

    /// Adds an item as the service would store it; its object. `fields`
    /// override the defaults (a sent memory for everyone).
    QJsonObject add(const QJsonObject &fields = {});
    /// Changes fields of an item (stamping a new "updated_at").
    void change(const QString &id, const QJsonObject &fields);
    /// Deletes an item, leaving a tombstone for the sync.
    void remove(const QString &id);
    /// Queues a forced-read item for every reader.
    void queueForced(const QString &id);

    [[nodiscard]] std::optional<QJsonObject> memory(const QString &id) const;
    [[nodiscard]] const QList<QJsonObject> &memories() const { return m_memories; }
    [[nodiscard]] QStringList forcedQueue() const { return m_forced; }
    /// The error of a create, update or send body, or nullopt when every key
    /// follows the body's rules.
    [[nodiscard]] static std::optional<QString> bodyError(const QJsonObject &body);

private:
    friend void installCoreMemoryRoutes(FakeService &service,
                                        std::shared_ptr<FakeCoreMemoryStore> store);
    QString stamp();
    QJsonObject apply(QJsonObject memory, const QJsonObject &body);

    QList<QJsonObject> m_memories;
    /// Deleted ids with the time of their deletion.
    QList<QPair<QString, QString>> m_tombstones;
    QStringList m_forced;
    int m_nextId = 1;
};

/// GET "/core-company-memories" ("status[]" repeated, "type", "page",
/// "per_page") → {"data": [...], "meta": {...}}; GET ".../sync" ("since",
/// "type") → {"data": {"data": [changes and tombstones], "reset"}}, every
/// change of the type whatever its status, oldest first; POST
/// "/core-company-memories", ".../{id}" and ".../{id}/send" with the body
/// checked key by key (422 naming the first wrong key); GET and DELETE
/// ".../{id}"; GET "/announcements"; GET "/my-company-memories/pending-forced"
/// and POST ".../{id}/seen". The check routes come from
/// installRealtimeRoutes with the store's feed.
void installCoreMemoryRoutes(FakeService &service, std::shared_ptr<FakeCoreMemoryStore> store);

/// The dev service's memories, for `authorId` on the check feed `feed`:
/// released memories with mentions and files, two drafts, an announcement
/// released later, and two items the user must read (one with a long body).
std::shared_ptr<FakeCoreMemoryStore> installDevCoreMemories(FakeService &service,
                                                            const QString &authorId,
                                                            std::shared_ptr<FakeCheckFeed> feed);

} // namespace tavrin::test
