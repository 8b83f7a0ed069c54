/*
 * Decides whether a change-feed cursor may move, comparing times as parsed instants and turning to
 * the ids only when both times are equal. Nothing here keeps state. The replacement check and the
 * floor read times through the same parser, so text without a zone means local time in both, while
 * times formatted here are in UTC.
 */
#include "core/sync/delta_cursor.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

bool isAllDigits(QStringView text)
{
    // An empty id is no number: it goes to the text order, where it sorts before any other id.
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Numeric order for digit strings of any length (ids may exceed 64 bits).
int compareDigitStrings(QStringView a, QStringView b)
{
    // Keeps the last digit, so "000" becomes "0". Without leading zeros the longer string is the
    // larger number, and strings of equal length sort by value as text.
    auto stripZeros = [](QStringView s) {
        qsizetype i = 0;
        while (i + 1 < s.size() && s[i] == u'0')
            ++i;
        return s.mid(i);
    };
    const QStringView x = stripZeros(a);
    const QStringView y = stripZeros(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

bool idSortsAfter(const QString &candidate, const QString &stored)
{
    if (isAllDigits(candidate) && isAllDigits(stored))
        return compareDigitStrings(candidate, stored) > 0;
    return QStringView(candidate).compare(QStringView(stored)) > 0;
}

} // namespace

std::optional<Instant> DeltaCursor::parseTime(const QString &text)
{
    return Instant::parse(text, QTimeZone::systemTimeZone());
}

bool DeltaCursor::isNewer(const QString &candidateSinceId, const QString &candidateUpdatedSince,
                          const QString &storedSinceId, const QString &storedUpdatedSince)
{
    const std::optional<Instant> candidate = parseTime(candidateUpdatedSince);
    if (!candidate)
        return false;
    // The candidate was checked first, so when neither time parses the stored cursor stays.
    const std::optional<Instant> stored = parseTime(storedUpdatedSince);
    if (!stored)
        return true;
    if (*candidate != *stored)
        return *candidate > *stored;
    return idSortsAfter(candidateSinceId, storedSinceId);
}

std::optional<SyncCursor> DeltaCursor::gateFloor(const QString &currentUpdatedSince,
                                                 const QString &currentSinceId,
                                                 std::optional<Instant> latestChange,
                                                 std::optional<QString> latestChangeText)
{
    const std::optional<Instant> current = parseTime(currentUpdatedSince);
    if (!current || !latestChange || !(*latestChange > *current))
        return std::nullopt;
    SyncCursor floor;
    floor.sinceId = currentSinceId;
    floor.updatedSince = latestChangeText && !latestChangeText->isEmpty()
                             ? *latestChangeText
                             : formatUtc(*latestChange);
    return floor;
}

QString DeltaCursor::formatUtc(Instant instant)
{
    const qint64 micros = instant.micros();
    // The remainder of a negative count is negative, so it is shifted into 0..999999 and the
    // seconds round down: -1 gives 999999 and second -1, which is 1969-12-31T23:59:59.999999Z.
    const qint64 subSecond = ((micros % 1'000'000) + 1'000'000) % 1'000'000;
    const QDateTime seconds =
        QDateTime::fromSecsSinceEpoch((micros - subSecond) / 1'000'000, QTimeZone::utc());
    const QString base = seconds.toString(u"yyyy-MM-ddTHH:mm:ss"_s);
    // 5000 microseconds are written as .005, 5001 as .005001.
    if (subSecond % 1000 == 0)
        return base + u'.' + QString::number(subSecond / 1000).rightJustified(3, u'0') + u'Z';
    return base + u'.' + QString::number(subSecond).rightJustified(6, u'0') + u'Z';
}

} // namespace tavrin
