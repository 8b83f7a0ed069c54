#pragma once

#include <QDateTime>
#include <QString>

namespace tavrin {

/// "WakeDiag: <event> at <local ISO time with microseconds>[ — <detail>]".
QString wakeTickLine(const QString &event, const QDateTime &localTime, int microsecond,
                     const QString &detail = {});

/// Prints the wake diagnostic for now to standard output (not the developer log),
/// marking the moments the program starts, wakes or reconnects.
void logWakeTick(const QString &event, const QString &detail = {});

} // namespace tavrin
