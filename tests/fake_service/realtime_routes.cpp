/*
 * Answers "has anything changed since" checks over HTTP and over the socket from one shared feed,
 * so both channels report the same state. One table of event names and paths drives both: its
 * values become GET and POST routes, its keys turn a whispered event into a path. Either way the
 * request ends in checkAnswer. The handlers share ownership of the feed and read it on each call,
 * so a test can change it after installation.
 */
#include "fake_service/realtime_routes.h"

#include "fake_service/fake_pusher_server.h"

#include <QDateTime>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

const QHash<QString, QString> &fakeCheckPaths()
{
    static const QHash<QString, QString> paths{
        {u"client-conversation-check"_s, u"/conversation/check"_s},
        {u"client-collection-check"_s, u"/collections/check"_s},
        {u"client-core-company-memory-check"_s, u"/core-company-memories/check"_s},
        {u"client-note-check"_s, u"/notes/check"_s},
        {u"client-meeting-minute-check"_s, u"/meeting-minutes/check"_s},
    };
    return paths;
}

QJsonObject checkAnswer(const FakeCheckFeed &feed, const QString &path, const QString &since)
{
    // A path without an entry gives an empty text, so an invalid time and no sync. A missing or
    // unreadable "since" counts as never synced, and any valid newest time then asks for one.
    // Equal times do not.
    const QString latest = feed.latest.value(path);
    const QDateTime latestTime = QDateTime::fromString(latest, Qt::ISODateWithMs);
    const QDateTime sinceTime = QDateTime::fromString(since, Qt::ISODateWithMs);
    const bool changed = latestTime.isValid() && (!sinceTime.isValid() || latestTime > sinceTime);
    QJsonObject answer{{u"need_to_sync"_s, changed}, {u"reset"_s, feed.reset}};
    answer.insert(u"latest_updated_at"_s, latest.isEmpty() ? QJsonValue() : QJsonValue(latest));
    return answer;
}

} // namespace

std::optional<QString> fakeCheckPathOf(const QString &event)
{
    const auto found = fakeCheckPaths().constFind(event);
    if (found == fakeCheckPaths().constEnd())
        return std::nullopt;
    return *found;
}

void installRealtimeRoutes(FakeService &service, std::shared_ptr<FakeCheckFeed> feed)
{
    for (const QString &path : fakeCheckPaths()) {
        const FakeHandler answer = [feed, path](const FakeRequest &request) -> FakeAnswer {
            QString since = request.query.queryItemValue(u"since"_s, QUrl::FullyDecoded);
            if (since.isEmpty())
                since = request.json().value(u"since"_s).toString();
            return FakeResponse::json(checkAnswer(*feed, path, since));
        };
        service.route("GET", path, answer);
        service.route("POST", path, answer);
    }
    service.pusher().setCheckResponder(
        [feed](const FakeClientEvent &event) -> std::optional<QJsonValue> {
            const std::optional<QString> path = fakeCheckPathOf(event.event);
            // The switch silences only the socket; the HTTP checks keep answering.
            if (!feed->answerWhispers || !path)
                return std::nullopt;
            const QJsonObject data = event.data.toObject();
            QJsonObject answer = checkAnswer(*feed, *path, data.value(u"since"_s).toString());
            for (const QString &key : {u"collection_id"_s, u"conversation_slug"_s}) {
                if (data.contains(key))
                    answer.insert(key, data.value(key));
            }
            return answer;
        });
}

} // namespace tavrin::test
