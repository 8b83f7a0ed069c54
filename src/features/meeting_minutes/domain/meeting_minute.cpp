/*
 * Turns the service's JSON into minutes and sync results, and decides how minutes are ordered and
 * filtered. A sync answer is unwrapped, each entry is sorted into deleted or kept, and kept
 * entries go through `MeetingMinuteModel::fromJson`, which hands members, creator and recordings
 * to the small readers. Those readers report a wrong JSON type as a failure, and the failure
 * travels up: one bad field rejects its minute, and one rejected minute rejects the whole sync
 * answer. A missing field is no failure and takes its default.
 */
#include "features/meeting_minutes/domain/meeting_minute.h"

#include "features/meeting_minutes/domain/minute_json.h"

#include "core/sync/delta_cursor.h"
#include "utils/datetime/date_time_parser.h"
#include "utils/rich_text/markdown_utils.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// `QJsonObject::value` gives Undefined for a missing key, so a key left out and a key set to null
// count as the same thing in every reader below.
bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

/// A text member: absent or null gives empty, a string its value, any other
/// type fails the whole reading.
bool readText(const QJsonObject &object, const QString &key, QString &out)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value)) {
        out.clear();
        return true;
    }
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

// Nothing is coerced: absent or null is false, but 1 or "true" fails the reading.
bool readFlag(const QJsonObject &object, const QString &key, bool &out)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value)) {
        out = false;
        return true;
    }
    if (!value.isBool())
        return false;
    out = value.toBool();
    return true;
}

/// A time member: a readable text gives its instant, absent, null or
/// unreadable text gives none; another JSON type fails.
bool readTime(const QJsonObject &object, const QString &key, std::optional<Instant> &out)
{
    std::optional<QString> text;
    if (!readOptionalJsonText(object, key, text))
        return false;
    out = text ? DeltaCursor::parseTime(*text) : std::nullopt;
    return true;
}

// A missing name becomes empty text while a missing profile stays none, so callers can tell "no
// profile" from an empty one. The id goes through `scalarJsonText` and cannot fail the user here.
std::optional<MeetingMinuteUser> readUser(const QJsonObject &object)
{
    MeetingMinuteUser user;
    user.id = scalarJsonText(object.value(u"id"_s));
    if (!readText(object, u"name"_s, user.name) ||
        !readOptionalJsonText(object, u"profile"_s, user.profile))
        return std::nullopt;
    return user;
}

// The user's fields and the note's fields sit side by side in one object, so the same object is
// also passed to `readUser`.
std::optional<MeetingMinuteMember> readMember(const QJsonObject &object)
{
    std::optional<MeetingMinuteUser> user = readUser(object);
    if (!user)
        return std::nullopt;
    MeetingMinuteMember member;
    member.user = std::move(*user);
    std::optional<QString> status;
    if (!readText(object, u"key_note"_s, member.keyNote) ||
        !readFlag(object, u"is_truncated"_s, member.isTruncated) ||
        !readOptionalJsonText(object, u"status"_s, status))
        return std::nullopt;
    // A status word that is not known leaves the status unset and keeps the member; only a status
    // that is not text fails it.
    if (status)
        member.status = meetingNoteStatusFromApi(*status);
    return member;
}

/// The urls of the recording segments ordered by "sequence"; an entry
/// without a url is dropped.
std::optional<QStringList> readRecordings(const QJsonValue &value)
{
    // Absent, null or any other type means no recordings, not a failure.
    if (!value.isArray())
        return QStringList();
    QList<std::pair<qint64, QString>> segments;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        const QJsonValue sequence = object.value(u"sequence"_s);
        if (!isAbsent(sequence) && !sequence.isDouble())
            return std::nullopt;
        QString url;
        if (!readText(object, u"url"_s, url))
            return std::nullopt;
        if (url.isEmpty())
            continue;
        // An absent or null sequence counts as 0, and fractions are cut off, so 2.7 and 2 rank as
        // equal.
        segments.append({static_cast<qint64>(std::trunc(sequence.toDouble(0))), url});
    }
    // The sort has to be stable so that equal sequences keep the service's order: c(2), a(1), b(1)
    // becomes a, b, c.
    std::stable_sort(segments.begin(), segments.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList urls;
    for (const auto &segment : std::as_const(segments))
        urls.append(segment.second);
    return urls;
}

} // namespace

// Unlike `readText`, this keeps absent apart from empty: a missing key gives none, "" gives a set
// but empty text. `out` is reset before the type check, so a failure never leaves an earlier value
// in it.
bool readOptionalJsonText(const QJsonObject &object, const QString &key,
                          std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    out.reset();
    if (isAbsent(value))
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

std::optional<MeetingNoteStatus> meetingNoteStatusFromApi(const QString &text)
{
    if (text == u"draft"_s)
        return MeetingNoteStatus::draft;
    if (text == u"submitted"_s)
        return MeetingNoteStatus::submitted;
    return std::nullopt;
}

bool MeetingMinute::hasKnownTime() const
{
    return meetingAt != kUnknownMeetingAt;
}

// Numbers are tried before clock texts, so "90" means 90 seconds and only a text that is no
// number, such as "1:02:03", reaches the clock parser.
std::chrono::seconds meetingRecordingDuration(const QJsonValue &value)
{
    if (isAbsent(value))
        return std::chrono::seconds(0);
    double number = 0;
    bool isNumber = false;
    if (value.isDouble()) {
        number = value.toDouble();
        isNumber = true;
    } else if (value.isString()) {
        number = value.toString().trimmed().toDouble(&isNumber);
    }
    // Halves round up, so 89.5 gives 90 s; negative numbers give zero.
    if (isNumber)
        return std::chrono::seconds(number > 0 ? std::llround(number) : 0);
    if (!value.isString())
        return std::chrono::seconds(0);
    return parseClockDuration(value.toString().trimmed());
}

std::optional<MeetingMinuteModel> MeetingMinuteModel::fromJson(const QJsonObject &object)
{
    // Accepts both a wrapped and a bare minute. The model keeps the unwrapped object, so reading
    // `json` again takes the bare path.
    const QJsonValue envelope = object.value(u"data"_s);
    const QJsonObject source = envelope.isObject() ? envelope.toObject() : object;
    MeetingMinuteModel model;
    model.json = source;
    MeetingMinute &minute = model.minute;
    minute.id = scalarJsonText(source.value(u"id"_s));
    QString summary;
    std::optional<QString> unused;
    std::optional<Instant> meetingAt;
    std::optional<Instant> updatedAt;
    // The chain stops at the first field of a wrong type. The calendar event id and the status are
    // read only for that type check; their values are dropped.
    if (!readText(source, u"title"_s, minute.title) ||
        !readText(source, u"location"_s, minute.location) ||
        !readText(source, u"transcript"_s, minute.transcript) ||
        !readText(source, u"ai_summary"_s, summary) ||
        !readFlag(source, u"has_transcript"_s, minute.hasTranscript) ||
        !readFlag(source, u"has_summary"_s, minute.hasSummary) ||
        !readFlag(source, u"has_recording"_s, minute.hasRecording) ||
        !readOptionalJsonText(source, u"calendar_event_id"_s, unused) ||
        !readOptionalJsonText(source, u"status"_s, unused) ||
        !readTime(source, u"meeting_at"_s, meetingAt) ||
        !readTime(source, u"updated_at"_s, updatedAt))
        return std::nullopt;
    minute.aiSummary = MarkdownUtils::decodeBackendEscapes(summary);
    minute.meetingAt = meetingAt.value_or(kUnknownMeetingAt);
    // Relies on `minute.meetingAt` being set just above. With neither time given, both end up as
    // `kUnknownMeetingAt`.
    model.updatedAt = updatedAt.value_or(minute.meetingAt);
    minute.recordingDuration = meetingRecordingDuration(source.value(u"recording_time"_s));
    const QJsonValue members = source.value(u"members"_s);
    // A list that is no array, or an entry that is no object, is passed over, but an object with a
    // wrongly typed field rejects the minute.
    if (members.isArray()) {
        for (const QJsonValue &element : members.toArray()) {
            if (!element.isObject())
                continue;
            std::optional<MeetingMinuteMember> member = readMember(element.toObject());
            if (!member)
                return std::nullopt;
            minute.members.append(std::move(*member));
        }
    }
    const QJsonValue creator = source.value(u"creator"_s);
    if (creator.isObject()) {
        minute.creator = readUser(creator.toObject());
        if (!minute.creator)
            return std::nullopt;
    }
    std::optional<QStringList> urls = readRecordings(source.value(u"recordings"_s));
    if (!urls)
        return std::nullopt;
    minute.recordingUrls = std::move(*urls);
    return model;
}

std::optional<bool> MeetingMinuteModel::isDeleted(const QJsonObject &object)
{
    const QJsonValue value = object.value(u"is_deleted"_s);
    if (isAbsent(value))
        return false;
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

bool meetingMinuteNewerFirst(const MeetingMinute &a, const MeetingMinute &b)
{
    // Settled before the times are compared, so the epoch placeholder never competes as a real
    // date.
    if (a.hasKnownTime() != b.hasKnownTime())
        return a.hasKnownTime();
    if (a.meetingAt != b.meetingAt)
        return a.meetingAt > b.meetingAt;
    // A fixed tie-break keeps the order the same from one sort to the next. Ids compare as text,
    // so "10" comes before "9".
    return a.id < b.id;
}

// A search of blanks counts as no search, but a keyword id that is set counts as a filter even
// when its text is empty.
bool MeetingMinuteQuery::isUnfiltered() const
{
    return !startDate && !endDate && (!search || search->trimmed().isEmpty()) && !keywordId &&
           participantUserIds.isEmpty();
}

// Both ends are replaced, so passing none clears that end; the other filters are carried over.
MeetingMinuteQuery MeetingMinuteQuery::withDateRange(std::optional<QDate> start,
                                                     std::optional<QDate> end) const
{
    MeetingMinuteQuery out = *this;
    out.startDate = start;
    out.endDate = end;
    return out;
}

std::optional<MeetingMinuteSyncResult> readMeetingMinuteSync(const QJsonObject &answer)
{
    // The entries may sit in "data" or one level deeper. If "data" is an object it is the page
    // holding "reset" and the entries; if it is an array, the answer itself is the page.
    const QJsonValue inner = answer.value(u"data"_s);
    const QJsonObject page = inner.isObject() ? inner.toObject() : answer;
    MeetingMinuteSyncResult out;
    const QJsonValue reset = page.value(u"reset"_s);
    if (!isAbsent(reset) && !reset.isBool())
        return std::nullopt;
    out.reset = reset.toBool(false);
    const QJsonValue rows = page.value(u"data"_s);
    // "reset" is already read here, so an answer without entries still passes it on.
    if (isAbsent(rows))
        return out;
    if (!rows.isArray())
        return std::nullopt;
    std::optional<Instant> newest;
    for (const QJsonValue &row : rows.toArray()) {
        if (!row.isObject())
            continue;
        const QJsonObject entry = row.toObject();
        std::optional<Instant> updated;
        const std::optional<bool> deleted = MeetingMinuteModel::isDeleted(entry);
        if (!readTime(entry, u"updated_at"_s, updated) || !deleted)
            return std::nullopt;
        // Deleted entries count too, since this runs before they are split off: 10:00, 12:00
        // (deleted) and 11:00 give 12:00. Times are compared as instants, but the service's own
        // text is kept. A parsed time implies the value was a string, so `toString` cannot come
        // back empty for a wrong type.
        if (updated && (!newest || *updated > *newest)) {
            newest = updated;
            out.updatedAt = entry.value(u"updated_at"_s).toString();
        }
        // A deleted entry needs only its id and is not read as a minute, so its other fields
        // cannot fail the answer. Without an id there is nothing to delete and it is passed over.
        if (*deleted) {
            const QString id = scalarJsonText(entry.value(u"id"_s));
            if (!id.isEmpty())
                out.deletedIds.append(id);
            continue;
        }
        std::optional<MeetingMinuteModel> model = MeetingMinuteModel::fromJson(entry);
        // Leaving out just this entry would let `updatedAt` move past a change that was never
        // delivered to the caller.
        if (!model)
            return std::nullopt;
        out.minutes.push_back(std::move(*model));
    }
    return out;
}

} // namespace tavrin
