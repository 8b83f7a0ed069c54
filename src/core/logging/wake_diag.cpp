/*
 * Builds and prints timestamped diagnostic lines: logWakeTick reads the clock once, and
 * wakeTickLine, which reads no clock itself, turns that moment into text.
 */
#include "core/logging/wake_diag.h"

#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace tavrin {

// microsecond is the whole fraction of the second, 0 to 999999, padded to six digits: 4200 becomes
// ".004200".
QString wakeTickLine(const QString &event, const QDateTime &localTime, int microsecond,
                     const QString &detail)
{
    // QDateTime keeps milliseconds only; the microseconds are carried beside it.
    QString line = u"WakeDiag: "_s + event + u" at "_s +
                   localTime.toString(u"yyyy-MM-ddTHH:mm:ss"_s) + u'.' +
                   QString::number(microsecond).rightJustified(6, u'0');
    if (!detail.isEmpty())
        line += u" — "_s + detail;
    return line;
}

void logWakeTick(const QString &event, const QString &detail)
{
    using namespace std::chrono;
    // Date and fraction come from this one reading, so they cannot disagree at a second boundary:
    // 1700000000123456 gives the date from 1700000000123 ms and the fraction 123456.
    const auto sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    const qint64 micros = sinceEpoch.count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000, Qt::LocalTime);
    const QByteArray line = wakeTickLine(event, local, int(micros % 1000000), detail).toUtf8();
    std::fprintf(stdout, "%s\n", line.constData());
    std::fflush(stdout);
}

} // namespace tavrin
