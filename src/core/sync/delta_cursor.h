#pragma once

#include "core/time/instant.h"

#include <QString>

#include <optional>

namespace tavrin {

/// The position of a cached list in the service's change feed: the time of
/// the newest change seen and the id of its row, as the service wrote them.
struct SyncCursor {
    QString updatedSince;
    QString sinceId;

    bool operator==(const SyncCursor &) const = default;
};

/// The rules every cursor-keeping list shares. Times are compared as instants
/// (text without a zone is local time), with microsecond precision.
class DeltaCursor final {
public:
    DeltaCursor() = delete;

    /// Whether a candidate cursor may replace the stored one: a later time, or
    /// the same instant with a later id. Ids made only of digits compare as
    /// numbers ("10" is after "9"); other ids in code-unit order. An unparsable
    /// candidate is never newer; an unparsable stored time accepts any candidate.
    [[nodiscard]] static bool isNewer(const QString &candidateSinceId,
                                      const QString &candidateUpdatedSince,
                                      const QString &storedSinceId,
                                      const QString &storedUpdatedSince);

    /// The cursor to save after a check reported changes at `latestChange` but
    /// the drain brought no rows: the current id with the change time (the
    /// service's own text when given, else UTC ISO 8601). nullopt when the
    /// current time does not parse or the change is not strictly after it.
    [[nodiscard]] static std::optional<SyncCursor>
    gateFloor(const QString &currentUpdatedSince, const QString &currentSinceId,
              std::optional<Instant> latestChange, std::optional<QString> latestChangeText);

    /// "2024-01-02T03:04:05.120Z": UTC, three fraction digits, six when the
    /// time has microseconds.
    [[nodiscard]] static QString formatUtc(Instant instant);

    /// The cursor's time text as an instant (local time when it has no zone).
    [[nodiscard]] static std::optional<Instant> parseTime(const QString &text);
};

} // namespace tavrin
