/*
 * Serves the summarize, summary, transcript and key note requests of a minute on top of the shared
 * minute store. The status fields of the detail store steer the answers: a save looks up the
 * minute, writes through change() only if its status is a 2xx, and then answers with that status.
 * Summarize answers at once and leaves its events to a short timer, which plays them on the
 * minute's pusher channel. The handlers share the store with the test, so a status or stream set
 * later applies to the next request.
 */
#include "fake_service/meeting_minute_detail_routes.h"

#include <QJsonArray>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

const QString kDetailMinutesPath = u"/meeting-minutes"_s;

// Any 2xx counts as stored, 202 and 204 included. The handlers use this one test both to decide on
// writing and to choose the answer, so the two cannot disagree.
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

std::optional<QJsonObject> detailMemberOf(const QJsonObject &minute, const QString &userId)
{
    // Ids are compared as text by way of QVariant, so a member id of 7 and one of "7" both match
    // the user "7".
    for (const QJsonValue &entry : minute.value(u"members"_s).toArray()) {
        if (entry.toObject().value(u"id"_s).toVariant().toString() == userId)
            return entry.toObject();
    }
    return std::nullopt;
}

// Leaves out the id, name and "is_truncated" of the member entry; reading and saving the own note
// answer with the same shape.
QJsonObject detailNoteOf(const QJsonObject &member)
{
    return QJsonObject{{u"key_note"_s, member.value(u"key_note"_s)},
                       {u"status"_s, member.value(u"status"_s)}};
}

FakeAnswer detailMyNote(const FakeMeetingMinuteDetailStore &store, const FakeRequest &request)
{
    const std::optional<QJsonObject> minute = store.minutes->minute(request.params.value(u"id"_s));
    if (!minute || !request.userId)
        return FakeResponse::notFound();
    const std::optional<QJsonObject> member = detailMemberOf(*minute, *request.userId);
    // A member who never wrote has no note yet.
    if (!member || (member->value(u"key_note"_s).toString().isEmpty() &&
                    !member->value(u"status"_s).isString()))
        return FakeResponse::notFound();
    return FakeResponse::json(QJsonObject{{u"data"_s, detailNoteOf(*member)}});
}

FakeAnswer detailSaveMyNote(FakeMeetingMinuteDetailStore &store, const FakeRequest &request)
{
    const QString id = request.params.value(u"id"_s);
    const std::optional<QJsonObject> minute = store.minutes->minute(id);
    if (!minute || !request.userId)
        return FakeResponse::notFound();
    const QJsonObject body = request.json();
    // An empty "key_note" is accepted as long as it is a string; a missing one, or a status other
    // than the two named here, is refused.
    if (!body.value(u"key_note"_s).isString() ||
        (body.value(u"status"_s) != u"draft"_s && body.value(u"status"_s) != u"submitted"_s))
        return FakeResponse::message(422, u"The given data was invalid."_s);
    // This is a copy. The store keeps its old members until change() runs below, so a refused save
    // leaves no trace.
    QJsonArray members = minute->value(u"members"_s).toArray();
    bool created = true;
    QJsonObject saved;
    for (qsizetype i = 0; i < members.size(); ++i) {
        QJsonObject entry = members.at(i).toObject();
        if (entry.value(u"id"_s).toVariant().toString() != *request.userId)
            continue;
        // Must be worked out before the inserts below overwrite the old values. It is the same
        // test by which detailMyNote() answers 404, so the first save after such a 404 counts as
        // new.
        created =
            entry.value(u"key_note"_s).toString().isEmpty() && !entry.value(u"status"_s).isString();
        entry.insert(u"key_note"_s, body.value(u"key_note"_s));
        entry.insert(u"status"_s, body.value(u"status"_s));
        entry.insert(u"is_truncated"_s, false);
        members.replace(i, entry);
        saved = entry;
    }
    // The caller has no member entry yet: one is added, and `created` is still true, which gives
    // 201.
    if (saved.isEmpty()) {
        saved = QJsonObject{{u"id"_s, *request.userId},
                            {u"name"_s, QString()},
                            {u"key_note"_s, body.value(u"key_note"_s)},
                            {u"is_truncated"_s, false},
                            {u"status"_s, body.value(u"status"_s)}};
        members.append(saved);
    }
    // A status set by the test wins over the natural one: without it a first note answers 201 and
    // a second one 200.
    const int status = store.myNoteStatus.value_or(created ? 201 : 200);
    if (!detailStored(status))
        return FakeResponse::message(status, u"Server Error"_s);
    // The saved text is now the whole note. An old entry left here would win over it in
    // detailMemberNote(), which would go on answering the former text.
    store.fullNotes[id].remove(*request.userId);
    store.minutes->change(id, {{u"members"_s, members}});
    if (status == 204)
        return FakeResponse::json(QJsonObject{}, 204);
    return FakeResponse::json(QJsonObject{{u"data"_s, detailNoteOf(saved)}}, status);
}

FakeAnswer detailMemberNote(FakeMeetingMinuteDetailStore &store, const FakeRequest &request)
{
    const QString id = request.params.value(u"id"_s);
    const QString userId = request.params.value(u"uid"_s);
    // Noted before any check, so reads that end in 500 or 404 are listed too.
    store.memberNoteReads.append(id + u'/' + userId);
    if (store.failMemberNotes)
        return FakeResponse::message(500, u"Server Error"_s);
    const std::optional<QJsonObject> minute = store.minutes->minute(id);
    const std::optional<QJsonObject> member =
        minute ? detailMemberOf(*minute, userId) : std::nullopt;
    if (!member)
        return FakeResponse::notFound();
    // The long text held apart comes first; without one, the "key_note" carried by the minute is
    // taken as whole.
    const QString whole =
        store.fullNotes.value(id).value(userId, member->value(u"key_note"_s).toString());
    return FakeResponse::json(QJsonObject{{u"data"_s, QJsonObject{{u"key_note"_s, whole}}}});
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
    // Sequence numbers start at 1 and the total equals the last of them: two pieces give started,
    // delta 1, delta 2 and summarized with a total of 2.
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
        // An event that brings its own id keeps it, so a test can send another minute's id on this
        // channel.
        if (!data.contains(u"meeting_minute_id"_s))
            data.insert(u"meeting_minute_id"_s, minuteId);
        service.pusher().trigger(channel, event.event, data);
    }
}

void installMeetingMinuteDetailRoutes(FakeService &service,
                                      std::shared_ptr<FakeMeetingMinuteDetailStore> store)
{
    // The timer below may come due after the service is gone; the guarded pointer lets it notice
    // instead of using a dead object.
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
                      // `nextStream` was emptied by the exchange above, so it plays once, while
                      // `everyStream` is copied and serves again at each later request. If both
                      // are empty, the timer plays nothing. A refused request returns earlier and
                      // leaves `nextStream` for the next one.
                      if (events.isEmpty())
                          events = store->everyStream;
                      // The events are captured by value, so what the test puts into the store
                      // after this does not alter a stream already on its way.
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
                      // With a failing status the minute stays as it was, "updated_at" included,
                      // and the sync route has nothing new to report.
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
    service.route("GET", kDetailMinutesPath + u"/{id}/my-note"_s,
                  [store](const FakeRequest &request) { return detailMyNote(*store, request); });
    service.route(
        "POST", kDetailMinutesPath + u"/{id}/my-note"_s,
        [store](const FakeRequest &request) { return detailSaveMyNote(*store, request); });
    service.route(
        "GET", kDetailMinutesPath + u"/{id}/members/{uid}/note"_s,
        [store](const FakeRequest &request) { return detailMemberNote(*store, request); });
    service.route(
        "POST", kDetailMinutesPath + u"/{id}"_s, [store](const FakeRequest &request) -> FakeAnswer {
            const QString id = request.params.value(u"id"_s);
            if (!store->minutes->minute(id))
                return FakeResponse::notFound();
            const QJsonObject body = request.json();
            // A key missing from the body is undefined, and Qt leaves undefined values out of an
            // object. A body without "recording_time" therefore keeps the minute's present one.
            if (detailStored(store->transcriptStatus))
                store->minutes->change(id, {{u"transcript"_s, body.value(u"transcript"_s)},
                                            {u"recording_time"_s, body.value(u"recording_time"_s)},
                                            {u"has_transcript"_s, true}});
            return detailStatusAnswer(store->transcriptStatus, u"Transcript saved"_s);
        });
}

} // namespace tavrin::test
