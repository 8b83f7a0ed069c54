#include "fake_service/meeting_minute_detail_routes.h"

#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

const QString kDetailMinutesPath = u"/meeting-minutes"_s;

bool detailStored(int status)
{
    return status >= 200 && status <= 299;
}

FakeAnswer detailStatusAnswer(int status, const QString &message)
{
    if (detailStored(status))
        return FakeResponse::json(QJsonObject{{u"message"_s, message}}, status);
    return FakeResponse::message(status, u"Server Error"_s);
}

} // namespace

FakeSummaryEvent FakeSummaryEvent::started()
{
    return {u"MeetingMinuteSummaryStarted"_s, {}};
}

FakeSummaryEvent FakeSummaryEvent::delta(const QString &text, const QJsonValue &seq)
{
    QJsonObject data{{u"delta"_s, text}};
    if (!seq.isNull())
        data.insert(u"seq"_s, seq);
    return {u"MeetingMinuteSummaryDelta"_s, data};
}

FakeSummaryEvent FakeSummaryEvent::summarized(const QJsonValue &total)
{
    QJsonObject data;
    if (!total.isNull())
        data.insert(u"total"_s, total);
    return {u"MeetingMinuteSummarized"_s, data};
}

FakeSummaryEvent FakeSummaryEvent::failed()
{
    return {u"MeetingMinuteSummaryFailed"_s, {}};
}

QList<FakeSummaryEvent> FakeMeetingMinuteDetailStore::inOrder(const QStringList &pieces)
{
    QList<FakeSummaryEvent> events{FakeSummaryEvent::started()};
    for (int i = 0; i < pieces.size(); ++i)
        events.append(FakeSummaryEvent::delta(pieces.at(i), i + 1));
    events.append(FakeSummaryEvent::summarized(int(pieces.size())));
    return events;
}

void playSummaryStream(FakeService &service, const QString &minuteId,
                       const QList<FakeSummaryEvent> &events)
{
    const QString channel = u"private-meeting-minute."_s + minuteId;
    for (const FakeSummaryEvent &event : events) {
        QJsonObject data = event.data;
        if (!data.contains(u"meeting_minute_id"_s))
            data.insert(u"meeting_minute_id"_s, minuteId);
        service.pusher().trigger(channel, event.event, data);
    }
}

void installMeetingMinuteDetailRoutes(FakeService &service,
                                      std::shared_ptr<FakeMeetingMinuteDetailStore> store)
{
    QPointer<FakeService> host(&service);
    service.route("POST", kDetailMinutesPath + u"/{id}/summarize"_s,
                  [store, host](const FakeRequest &request) -> FakeAnswer {
                      const QString id = request.params.value(u"id"_s);
                      if (!store->minutes->minute(id))
                          return FakeResponse::notFound();
                      if (!detailStored(store->summarizeStatus))
                          return FakeResponse::message(store->summarizeStatus,
                                                       store->summarizeMessage);
                      // The stream starts once the answer is on its way.
                      QList<FakeSummaryEvent> events = std::exchange(store->nextStream, {});
                      if (events.isEmpty())
                          events = store->everyStream;
                      QTimer::singleShot(5, host, [host, id, events] {
                          if (host)
                              playSummaryStream(*host, id, events);
                      });
                      return FakeResponse::json(QJsonObject{{u"message"_s, u"Summarizing"_s}},
                                                store->summarizeStatus);
                  });
    service.route("POST", kDetailMinutesPath + u"/{id}/summary"_s,
                  [store](const FakeRequest &request) -> FakeAnswer {
                      const QString id = request.params.value(u"id"_s);
                      if (!store->minutes->minute(id))
                          return FakeResponse::notFound();
                      if (detailStored(store->saveStatus))
                          store->minutes->change(
                              id, {{u"ai_summary"_s, request.json().value(u"summary"_s)},
                                   {u"has_summary"_s, true}});
                      return detailStatusAnswer(store->saveStatus, u"Summary saved"_s);
                  });
    service.route("POST", kDetailMinutesPath + u"/{id}/summary/edit"_s,
                  [store](const FakeRequest &request) -> FakeAnswer {
                      const QString id = request.params.value(u"id"_s);
                      if (!store->minutes->minute(id))
                          return FakeResponse::notFound();
                      if (detailStored(store->editStatus))
                          store->minutes->change(
                              id, {{u"ai_summary"_s, request.json().value(u"summary"_s)},
                                   {u"has_summary"_s, true}});
                      return detailStatusAnswer(store->editStatus, u"Summary updated"_s);
                  });
    service.route(
        "POST", kDetailMinutesPath + u"/{id}"_s, [store](const FakeRequest &request) -> FakeAnswer {
            const QString id = request.params.value(u"id"_s);
            if (!store->minutes->minute(id))
                return FakeResponse::notFound();
            const QJsonObject body = request.json();
            if (detailStored(store->transcriptStatus))
                store->minutes->change(id, {{u"transcript"_s, body.value(u"transcript"_s)},
                                            {u"recording_time"_s, body.value(u"recording_time"_s)},
                                            {u"has_transcript"_s, true}});
            return detailStatusAnswer(store->transcriptStatus, u"Transcript saved"_s);
        });
}

} // namespace tavrin::test
