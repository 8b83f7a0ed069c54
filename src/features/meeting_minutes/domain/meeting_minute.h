#pragma once

#include "core/socket/socket_check_result.h"
#include "core/time/instant.h"
#include "core/types/page_meta.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <vector>

namespace tavrin {

enum class MeetingNoteStatus : quint8 { draft, submitted };

/// The status of the service's exact word ("draft", "submitted"); none for anything else.
[[nodiscard]] std::optional<MeetingNoteStatus> meetingNoteStatusFromApi(const QString &text);

struct MeetingMinuteUser {
    QString id;
    QString name;
    std::optional<QString> profile;

    bool operator==(const MeetingMinuteUser &) const = default;
};

struct MeetingMinuteMember {
    MeetingMinuteUser user;
    QString keyNote;
    bool isTruncated = false;
    std::optional<MeetingNoteStatus> status;

    bool operator==(const MeetingMinuteMember &) const = default;
};

/// One meeting's minutes as the service holds them.
struct MeetingMinute {
    QString id;
    QString title;
    QString location;
    /// kUnknownMeetingAt when the service gave no readable time.
    Instant meetingAt;
    std::chrono::seconds recordingDuration{0};
    QString transcript;
    /// Markdown with the service's "%23" and "%26" decoded.
    QString aiSummary;
    bool hasTranscript = false;
    bool hasSummary = false;
    bool hasRecording = false;
    QList<MeetingMinuteMember> members;
    std::optional<MeetingMinuteUser> creator;
    /// The recorded segments in playback order.
    QStringList recordingUrls;

    [[nodiscard]] bool hasKnownTime() const;

    bool operator==(const MeetingMinute &) const = default;
};

/// The epoch marks a minute without a meeting time; it sorts after every dated one.
inline constexpr Instant kUnknownMeetingAt = Instant::fromSecs(0);

/// A minute with the object it was read from, which the cache keeps as it came.
struct MeetingMinuteModel {
    MeetingMinute minute;
    QJsonObject json;
    /// The service's change time; the meeting time when it gave none.
    Instant updatedAt;

    /// Reads a minute (from "data" when that is an object). Missing members
    /// take their defaults; a member of the wrong JSON type is no minute at all.
    [[nodiscard]] static std::optional<MeetingMinuteModel> fromJson(const QJsonObject &object);
    /// "is_deleted" is true; nullopt when it is neither a boolean nor null.
    [[nodiscard]] static std::optional<bool> isDeleted(const QJsonObject &object);
};

/// Newest meeting first, unknown times last, equal times by id.
[[nodiscard]] bool meetingMinuteNewerFirst(const MeetingMinute &a, const MeetingMinute &b);

/// "recording_time" as a length: a positive number of seconds rounded, or a
/// clock text ("1:02:03", "02:30"); zero for anything else.
[[nodiscard]] std::chrono::seconds meetingRecordingDuration(const QJsonValue &value);

struct MeetingMinutePage {
    std::vector<MeetingMinuteModel> items;
    PageMeta meta;

    [[nodiscard]] bool hasNext() const { return meta.hasMorePages(); }
};

/// The filter of the minute list; the list adds the day itself.
struct MeetingMinuteQuery {
    std::optional<QDate> startDate;
    std::optional<QDate> endDate;
    std::optional<QString> search;
    std::optional<QString> keywordId;
    QStringList participantUserIds;

    [[nodiscard]] bool isUnfiltered() const;
    [[nodiscard]] MeetingMinuteQuery withDateRange(std::optional<QDate> start,
                                                   std::optional<QDate> end) const;

    bool operator==(const MeetingMinuteQuery &) const = default;
};

/// The changes since a cursor, all in one answer.
struct MeetingMinuteSyncResult {
    std::vector<MeetingMinuteModel> minutes;
    QStringList deletedIds;
    bool reset = false;
    /// The newest "updated_at" among the entries, as the service wrote it.
    std::optional<QString> updatedAt;
};

/// A sync answer: its entries under "data" (or "data"."data"); nullopt when
/// an entry cannot be read. No entry list at all is an answer without changes.
[[nodiscard]] std::optional<MeetingMinuteSyncResult>
readMeetingMinuteSync(const QJsonObject &answer);

} // namespace tavrin
