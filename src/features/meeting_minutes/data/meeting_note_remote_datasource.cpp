/*
 * Reads and saves one user's key note for a minute over HTTP, turning each answer into a note or a
 * failure with a text to show. A missing note is a normal result here, not an error, while an
 * object that cannot be parsed is one. Log lines carry ids, statuses and sizes but not the note's
 * text. The repository at the end hands calls and results straight through.
 */
#include "features/meeting_minutes/data/meeting_note_remote_datasource.h"

#include "core/constants/api_constants.h"
#include "core/network/http_fault.h"
#include "features/meeting_minutes/data/minute_remote_log.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kNoteLogName = u"MeetingNoteRemoteDatasource"_s;
const QString kNoteUnreadable = u"Something went wrong. Please try again."_s;

void noteLog(const QString &line)
{
    minuteRemoteLog(kNoteLogName, line);
}

Failure noteTransportFailure(const QString &operation, const Failure &failure)
{
    return minuteTransportFailure(kNoteLogName, operation, failure);
}

// Gives 0 when the failure is no HttpFault or carries no status, a value that matches no real HTTP
// status.
int faultStatus(const Failure &failure)
{
    const HttpFault *fault = failure.as<HttpFault>();
    return fault ? fault->statusCode().value_or(0) : 0;
}

} // namespace

QCoro::Task<Result<MeetingNote>> MeetingNoteRemoteDatasource::getMyNote(QString minuteId)
{
    auto request = get(ApiConstants::meetingMinuteMyNote(minuteId));
    const Result<HttpResponse> answer = co_await std::move(request);
    // The status is taken from whichever side holds it, so a 404 is recognised both as a failure
    // and as a plain answer.
    const int status =
        answer.failure() ? faultStatus(*answer.failure()) : answer.data()->statusCode;
    // Must come before the failure check, which would otherwise turn a note not yet written into
    // an error.
    if (status == 404) {
        noteLog(u"getMyNote: no note yet (404)"_s);
        co_return Result<MeetingNote>::success(MeetingNote{});
    }
    if (const Failure *failure = answer.failure())
        co_return noteTransportFailure(u"getMyNote"_s, *failure);
    if (status != 200) {
        noteLog(u"getMyNote: non-200 status %1"_s.arg(status));
        co_return Failure{u"Failed to load key note"_s};
    }
    const QJsonValue &body = answer.data()->data;
    if (!body.isObject()) {
        noteLog(u"getMyNote: empty payload for "_s + minuteId);
        co_return Result<MeetingNote>::success(MeetingNote{});
    }
    std::optional<MeetingNote> note = MeetingNote::fromJson(body.toObject());
    // Unlike a body that is no object, an object that does not parse is a failure: read as an
    // empty note, it would hide one that may exist.
    if (!note) {
        noteLog(u"getMyNote: error — unexpected payload shape"_s);
        co_return Failure{kNoteUnreadable};
    }
    noteLog(u"getMyNote: loaded %1 chars"_s.arg(note->keyNote.size()));
    co_return Result<MeetingNote>::success(std::move(*note));
}

QCoro::Task<Result<MeetingNote>>
MeetingNoteRemoteDatasource::saveMyNote(QString keyNote, QString minuteId, MeetingNoteStatus status)
{
    auto request =
        post(ApiConstants::meetingMinuteMyNote(minuteId),
             QJsonObject{{u"key_note"_s, keyNote}, {u"status"_s, meetingNoteStatusToApi(status)}});
    const Result<HttpResponse> answer = co_await std::move(request);
    if (const Failure *failure = answer.failure())
        co_return noteTransportFailure(u"saveMyNote"_s, *failure);
    const int code = answer.data()->statusCode;
    // Other success codes fail too: a 204 ends here with the failure text.
    if (code != 200 && code != 201) {
        noteLog(u"saveMyNote: non-2xx status %1"_s.arg(code));
        co_return Failure{u"Failed to save key note"_s};
    }
    const QJsonValue &body = answer.data()->data;
    // Starts from what was sent, so a success without an object still gives the caller a note. An
    // object in the answer replaces it whole, text and status alike.
    MeetingNote saved{keyNote, status};
    if (body.isObject()) {
        std::optional<MeetingNote> read = MeetingNote::fromJson(body.toObject());
        if (!read) {
            noteLog(u"saveMyNote: error — unexpected payload shape"_s);
            co_return Failure{kNoteUnreadable};
        }
        saved = std::move(*read);
    }
    noteLog(u"saveMyNote: saved as "_s + meetingNoteStatusToApi(status));
    co_return Result<MeetingNote>::success(std::move(saved));
}

// `remote` must not be null, since both methods call through it unchecked.
MeetingNoteRepositoryImpl::MeetingNoteRepositoryImpl(
    std::unique_ptr<MeetingNoteRemoteDatasource> remote)
    : m_remote(std::move(remote))
{
}

MeetingNoteRepositoryImpl::~MeetingNoteRepositoryImpl() = default;

QCoro::Task<Result<MeetingNote>> MeetingNoteRepositoryImpl::getMyNote(QString minuteId)
{
    auto call = m_remote->getMyNote(std::move(minuteId));
    co_return co_await std::move(call);
}

QCoro::Task<Result<MeetingNote>>
MeetingNoteRepositoryImpl::saveMyNote(QString keyNote, QString minuteId, MeetingNoteStatus status)
{
    auto call = m_remote->saveMyNote(std::move(keyNote), std::move(minuteId), status);
    co_return co_await std::move(call);
}

} // namespace tavrin
