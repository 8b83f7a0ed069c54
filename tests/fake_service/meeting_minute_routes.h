#pragma once

#include "fake_service/fake_service.h"
#include "fake_service/realtime_routes.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin::test {

/// The meeting minutes (and summary templates) the routes serve. Every
/// change is stamped by a clock that moves one second per change, so each
/// change's "updated_at" is later than the one before.
class FakeMeetingMinuteStore final {
public:
    /// Told the newest change, for the check route and whispers; optional.
    std::shared_ptr<FakeCheckFeed> feed;
    /// The time of the next change; each change moves it one second on.
    QDateTime clock = QDateTime(QDate(2026, 1, 5), QTime(9, 0), QTimeZone::utc());
    /// The zone whose calendar days "start_date" and "end_date" name.
    QTimeZone zone = QTimeZone::systemTimeZone();
    /// Every list page claims a further page (a service that never ends).
    bool endlessPages = false;
    /// Every template page claims a further page (a service that never ends).
    bool endlessTemplatePages = false;
    /// Runs before a list page is answered, with its number (a change
    /// arriving while a client pages through).
    std::function<void(int page)> beforePage;
    /// The list page that answers 500 (0: none).
    int failingPage = 0;
    /// The template page answered without its list (0: none).
    int misshapenTemplatePage = 0;
    /// Templates per page.
    int templatePageSize = 10;

    /// Adds a minute met at `meetingAt`; `fields` override the defaults. Its object.
    QJsonObject add(const QDateTime &meetingAt, const QJsonObject &fields = {});
    /// Changes fields of a minute (stamping a new "updated_at").
    void change(const QString &id, const QJsonObject &fields);
    /// Deletes a minute, leaving a tombstone for the sync.
    void remove(const QString &id);
    /// Adds a summary template; `fields` override the defaults. Its object.
    QJsonObject addTemplate(const QJsonObject &fields = {});

    [[nodiscard]] std::optional<QJsonObject> minute(const QString &id) const;
    [[nodiscard]] const QList<QJsonObject> &minutes() const { return m_minutes; }
    [[nodiscard]] const QList<QJsonObject> &templates() const { return m_templates; }

private:
    friend void installMeetingMinuteRoutes(FakeService &service,
                                           std::shared_ptr<FakeMeetingMinuteStore> store);
    QString stamp();

    QList<QJsonObject> m_minutes;
    QList<QJsonObject> m_templates;
    /// Deleted ids with the time of their deletion.
    QList<QPair<QString, QString>> m_tombstones;
    int m_nextId = 1;
    int m_nextTemplateId = 1;
};

/// GET "/meeting-minutes" ("page", "per_page", "start_date", "end_date" as
/// local days of the store's zone, "search" in the title, "keyword_ids[]"
/// and "participant_user_ids[]" repeated: a minute matches any of the
/// values) → {"data": [...], "meta": {...}}, newest meeting first; GET
/// ".../sync" ("since") → {"data": [changes and tombstones], "reset": false}
/// oldest first; GET ".../{id}" (404 when absent); GET ".../templates"
/// ("page") → {"data": [...], "meta": {...}}. The check route and the
/// whisper's answer come from installRealtimeRoutes with the store's feed.
void installMeetingMinuteRoutes(FakeService &service,
                                std::shared_ptr<FakeMeetingMinuteStore> store);

/// The development service's minutes around `today`: a month of meetings,
/// three that overlap on one morning, forty on one day for paging, a meeting
/// on each of the year's daylight-saving days, and summary templates.
void seedDevMeetingMinutes(FakeMeetingMinuteStore &store, QDate today);

} // namespace tavrin::test
