/*
 * Parses the text of a crash file into ordered key/value fields and an optional backtrace, and
 * derives the event's time and description from them. Lines that make no field are skipped rather
 * than failing the file; only a wrong first line does that.
 */
#include "error_reporter/integrations/native_crash_report.h"

#include <QStringList>

#include <limits>

using namespace Qt::StringLiterals;

namespace tavrin {

std::optional<NativeCrashReport> NativeCrashReport::parse(const QString &text)
{
    const QStringList parts = text.split(u'\n');
    // Trimming also removes the carriage return of a file with CRLF line ends.
    if (parts.isEmpty() || parts.first().trimmed() != QLatin1StringView(kMarker))
        return std::nullopt;
    NativeCrashReport report;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString &part = parts[i];
        if (part.trimmed() == u"backtrace:") {
            // All remaining lines are taken as they are, so a frame containing '=' is not mistaken
            // for a field.
            const QString rest = parts.mid(i + 1).join(u'\n').trimmed();
            if (!rest.isEmpty())
                report.m_backtrace = rest;
            break;
        }
        // Only the first '=' splits: "message=a=b" has it at index 7 and gives the key "message"
        // with the value "a=b". A line without '=' or starting with it is skipped.
        const qsizetype equals = part.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = part.left(equals).trimmed();
        const QString value = part.mid(equals + 1).trimmed();
        if (!key.isEmpty() && !value.isEmpty())
            report.m_fields.set(key, value);
    }
    return report;
}

std::optional<QString> NativeCrashReport::field(const QString &key) const
{
    const QString *value = m_fields.find(key);
    if (!value || value->isEmpty())
        return std::nullopt;
    return *value;
}

std::optional<Instant> NativeCrashReport::timestamp() const
{
    const std::optional<QString> text = field(u"timestamp"_s);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 seconds = text->toLongLong(&ok);
    // A damaged file can name any number; one past what an instant holds is no time.
    constexpr qint64 kLatestSeconds = std::numeric_limits<qint64>::max() / 1'000'000;
    // The limit works out as 9223372036854 seconds. Text that is no number, zero and negative
    // values give none, and buildEvent then falls back to the file's time.
    if (!ok || seconds <= 0 || seconds > kLatestSeconds)
        return std::nullopt;
    return Instant::fromSecs(seconds);
}

QString NativeCrashReport::describe() const
{
    // A message replaces the whole composed text. Otherwise name SIGSEGV, code 1, module app and
    // offset 0x10 give "Native crash: SIGSEGV (1) in app+0x10"; an offset without a module is left
    // out.
    if (const std::optional<QString> text = message())
        return *text;
    QString out = u"Native crash"_s;
    if (const std::optional<QString> n = name())
        out += u": "_s + *n;
    if (const std::optional<QString> c = code())
        out += u" ("_s + *c + u')';
    if (const std::optional<QString> m = module()) {
        out += u" in "_s + *m;
        if (const std::optional<QString> offset = moduleOffset())
            out += u'+' + *offset;
    } else if (const std::optional<QString> a = address()) {
        out += u" at "_s + *a;
    }
    return out;
}

} // namespace tavrin
