/*
 * Reduces an event to a short key, so that events with equal signatures get equal keys.
 * computeGroupKey() collects signature lines from the fingerprint or from defaultSignature(),
 * joins them with newlines and hashes the text with fnv1a64(). Line order counts, and so does any
 * change to a line's wording.
 */
#include "error_reporter/client/event_grouping.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QStringList defaultSignature(const ReportEvent &event)
{
    QStringList lines;
    if (event.exceptions.empty()) {
        lines << u"message:"_s + (event.message ? event.message->formatted : QString())
              << u"level:"_s + wireName(event.level);
        return lines;
    }
    for (const ReportException &exception : event.exceptions) {
        lines << u"type:"_s + exception.type << u"value:"_s + exception.value.value_or(QString());
        if (!exception.stacktrace)
            continue;
        for (const ReportStackFrame &frame : exception.stacktrace->frames) {
            const QString where = frame.absPath ? *frame.absPath : frame.module.value_or(QString());
            lines << u"frame:"_s + where + u':' + frame.function.value_or(QString()) + u':' +
                         (frame.lineno ? QString::number(*frame.lineno) : QString());
        }
    }
    return lines;
}

} // namespace

QString EventGrouping::fnv1a64(const QString &text)
{
    quint64 hash = 0xcbf29ce484222325ULL;
    for (const QChar unit : text) {
        hash ^= quint64(unit.unicode());
        // Unsigned overflow wraps modulo 2^64, which FNV relies on.
        hash *= 0x100000001b3ULL;
    }
    // Each half is padded to 8 digits, so leading zeros survive: 0x1a becomes "000000000000001a".
    return u"%1%2"_s.arg(quint32(hash >> 32), 8, 16, QChar(u'0'))
        .arg(quint32(hash), 8, 16, QChar(u'0'));
}

QString EventGrouping::computeGroupKey(const ReportEvent &event)
{
    QStringList lines;
    if (event.fingerprint && !event.fingerprint->isEmpty()) {
        // The placeholder expands in place, so custom entries can refine the default grouping;
        // without it they replace that grouping entirely.
        for (const QString &entry : *event.fingerprint) {
            if (entry == u"{{ default }}")
                lines << defaultSignature(event);
            else
                lines << entry;
        }
    } else {
        lines = defaultSignature(event);
    }
    return fnv1a64(lines.join(u'\n'));
}

} // namespace tavrin
