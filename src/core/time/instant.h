#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <QTimeZone>
#include <QtGlobal>

#include <chrono>
#include <compare>
#include <optional>

namespace tavrin {

/// A point in time with microsecond precision: microseconds since
/// 1970-01-01T00:00:00Z. QDateTime keeps only milliseconds, and cursors that
/// compare server timestamps need the full precision.
class Instant final {
public:
    using Duration = std::chrono::microseconds;

    /// The Unix epoch.
    constexpr Instant() = default;

    [[nodiscard]] static constexpr Instant fromMicros(qint64 micros) { return Instant(micros); }
    [[nodiscard]] static constexpr Instant fromMillis(qint64 millis)
    {
        return Instant(millis * 1000);
    }
    [[nodiscard]] static constexpr Instant fromSecs(qint64 secs) { return Instant(secs * 1000000); }

    [[nodiscard]] constexpr qint64 micros() const { return m_micros; }
    /// Milliseconds since the epoch, rounded toward the past.
    [[nodiscard]] qint64 millis() const;
    [[nodiscard]] qint64 secs() const;

    /// Parses ISO-8601 date and time: "YYYY-MM-DD", then 'T' or a space, then
    /// "hh:mm" with optional ":ss" and a fraction of any length (digits past the
    /// sixth are dropped), then an optional zone: "Z", "+hh:mm", "+hhmm" or
    /// "+hh". Text without a zone is read as UTC. nullopt for anything else,
    /// including a date without a time.
    [[nodiscard]] static std::optional<Instant> parse(QStringView text);

    /// As parse, but text without a zone is read as wall time in `zone`.
    [[nodiscard]] static std::optional<Instant> parse(QStringView text, const QTimeZone &zone);

    /// "2024-01-02T03:04:05.123456Z": UTC, always six fraction digits.
    [[nodiscard]] QString toIsoString() const;

    /// "2024-01-02T09:34:05.123456+06:30": wall time in `zone` with its offset
    /// at this instant (also "+00:00" for a zero offset).
    [[nodiscard]] QString toIsoString(const QTimeZone &zone) const;

    /// As above in the system's local time zone.
    [[nodiscard]] QString toLocalIsoString() const;

    /// An invalid QDateTime gives nullopt.
    [[nodiscard]] static std::optional<Instant> fromDateTime(const QDateTime &dateTime);

    /// UTC QDateTime; the sub-millisecond part is dropped (rounded toward the past).
    [[nodiscard]] QDateTime toDateTime() const;

    constexpr auto operator<=>(const Instant &) const = default;

    constexpr Instant &operator+=(Duration d)
    {
        m_micros += d.count();
        return *this;
    }
    constexpr Instant &operator-=(Duration d)
    {
        m_micros -= d.count();
        return *this;
    }
    friend constexpr Instant operator+(Instant i, Duration d) { return i += d; }
    friend constexpr Instant operator-(Instant i, Duration d) { return i -= d; }
    friend constexpr Duration operator-(Instant a, Instant b)
    {
        return Duration(a.m_micros - b.m_micros);
    }

private:
    explicit constexpr Instant(qint64 micros)
        : m_micros(micros)
    {
    }

    qint64 m_micros = 0;
};

inline size_t qHash(Instant instant, size_t seed = 0) noexcept
{
    return ::qHash(instant.micros(), seed);
}

} // namespace tavrin
