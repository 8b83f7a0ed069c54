#pragma once

#include "fake_service/fake_service.h"
#include "fake_service/meeting_minute_routes.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavrin::test {

/// One event of a summary stream on the minute's channel ("meeting_minute_id"
/// is added to its data unless it has one).
struct FakeSummaryEvent {
    QString event;
    QJsonObject data;

    static FakeSummaryEvent started();
    /// `seq` as given: a number, a text or nothing (null leaves it out).
    static FakeSummaryEvent delta(const QString &text, const QJsonValue &seq);
    static FakeSummaryEvent summarized(const QJsonValue &total);
    static FakeSummaryEvent failed();
};

/// The service's side of a minute's detail: transcript, summary and summary
/// edit saves write into the minute store; summarize answers and then plays
/// `nextStream` on "private-meeting-minute.{id}".
class FakeMeetingMinuteDetailStore final {
public:
    explicit FakeMeetingMinuteDetailStore(std::shared_ptr<FakeMeetingMinuteStore> minutes)
        : minutes(std::move(minutes))
    {
    }

    std::shared_ptr<FakeMeetingMinuteStore> minutes;
    /// Played after the next accepted summarize request, then cleared; empty:
    /// silence (the stream never comes).
    QList<FakeSummaryEvent> nextStream;
    /// Played when `nextStream` is empty (the development service's summary);
    /// none: silence.
    QList<FakeSummaryEvent> everyStream;
    /// The summarize answer: a 2xx accepts; another status answers {"message"}.
    int summarizeStatus = 202;
    QString summarizeMessage = QStringLiteral("The AI service is busy. Please try again later.");
    /// The status of a stored summary, summary edit or transcript (200 or 201 both store).
    int saveStatus = 200;
    int editStatus = 200;
    int transcriptStatus = 200;
    /// The status of a saved own key note (another than 200 or 201 stores nothing).
    std::optional<int> myNoteStatus;
    /// Members' whole notes by minute id and user id, for members whose
    /// note the minute carries shortened; a member without one has its
    /// minute's "key_note" as its whole note.
    QHash<QString, QHash<QString, QString>> fullNotes;
    /// Member-note reads answered 500 (a failing service).
    bool failMemberNotes = false;
    /// The member-note reads, "minute/user", in order.
    QStringList memberNoteReads;

    /// A whole summary in order: "Started", one delta per piece, "Summarized".
    static QList<FakeSummaryEvent> inOrder(const QStringList &pieces);
};

/// POST "/meeting-minutes/{id}" {transcript, recording_time}, ".../summarize"
/// {template_id?}, ".../summary" {summary}, ".../summary/edit" {summary}.
/// Each save changes the minute in its store (a new "updated_at").
/// GET ".../my-note" → {"data": {"key_note", "status"}} of the caller's member
/// entry, 404 while the caller has none; POST ".../my-note" {key_note, status}
/// writes that entry (201 when it is new, else 200) and answers it. GET
/// ".../members/{uid}/note" → {"data": {"key_note": the whole note}}, 404 for
/// a minute or member the store does not hold.
void installMeetingMinuteDetailRoutes(FakeService &service,
                                      std::shared_ptr<FakeMeetingMinuteDetailStore> store);

/// Plays `events` on the minute's channel now, in order.
void playSummaryStream(FakeService &service, const QString &minuteId,
                       const QList<FakeSummaryEvent> &events);

} // namespace tavrin::test
