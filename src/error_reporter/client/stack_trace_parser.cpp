/*
 * Obtains stack text from the back-end plug-in and turns such text into report frames. parse() has
 * readFrames() read each line through readFrameLine(); if one line does not fit, or there are
 * none, rawOnly() handles the whole text instead. The text runs innermost first and the report
 * outermost first, so both ways walk it backwards.
 */
#include "error_reporter/client/stack_trace_parser.h"

#include "core/backends/backend_loader.h"
#include "error_reporter/client/stack_trace_backend.h"

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// One line split into its parts; `printed` keeps the line unchanged for the frame's raw text.
struct ReadFrame {
    QString function;
    std::optional<QString> file;
    std::optional<qint64> line;
    std::optional<QString> module;
    QString printed;
};

// "#<n> <function>[ at <file>:<line>][ in <object>]", read by hand: captures
// run on the UI thread. The object follows the last " in ", the location the
// last " at " before it.
std::optional<ReadFrame> readFrameLine(const QString &line)
{
    if (line.size() < 3 || line.front() != u'#')
        return std::nullopt;
    qsizetype i = 1;
    while (i < line.size() && line.at(i).isDigit())
        ++i;
    // At least one digit, then a space, must follow the '#'.
    if (i == 1 || i >= line.size() || line.at(i) != u' ')
        return std::nullopt;
    QStringView rest = QStringView(line).mid(i + 1);
    ReadFrame frame;
    frame.printed = line;
    if (const qsizetype in = rest.lastIndexOf(u" in "); in > 0) {
        frame.module = rest.mid(in + 4).toString();
        rest = rest.left(in);
    }
    if (const qsizetype at = rest.lastIndexOf(u" at "); at > 0) {
        const QStringView where = rest.mid(at + 4);
        // The last colon is the separator, so a path that contains colons stays whole.
        const qsizetype colon = where.lastIndexOf(u':');
        bool numeric = false;
        const qint64 number = colon > 0 ? where.mid(colon + 1).toLongLong(&numeric) : 0;
        // An " at " without a file and a number after it makes the line unreadable, which sends
        // the whole text to rawOnly().
        if (!numeric)
            return std::nullopt;
        frame.file = where.left(colon).toString();
        frame.line = number;
        rest = rest.left(at);
    }
    if (rest.isEmpty())
        return std::nullopt;
    frame.function = rest.toString();
    return frame;
}

// All or nothing: a single unreadable line gives none. Empty lines are skipped, so the newline
// that ends the text does no harm.
std::optional<std::vector<ReadFrame>> readFrames(const QString &text)
{
    std::vector<ReadFrame> frames;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        std::optional<ReadFrame> frame = readFrameLine(line);
        if (!frame)
            return std::nullopt;
        frames.push_back(std::move(*frame));
    }
    return frames;
}

bool startsWithAny(const QStringList &prefixes, const QString &a, const QString &b)
{
    for (const QString &prefix : prefixes) {
        if (a.startsWith(prefix) || b.startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace

// Must not be inlined: the `skip + 1` below counts on this function having a frame of its own, and
// without one a frame of the caller's would be lost.
[[gnu::noinline]] QString StackTraceParser::capture(int skip)
{
    auto loaded = loadBackendAs<StackTraceBackend>(QString::fromLatin1(kStackTraceBackendName));
    // The loader's result holds the back-end pointer only on success; get_if gives null for
    // anything else.
    auto *const *backend = std::get_if<StackTraceBackend *>(&loaded);
    // Without the back end (its load is logged) a report carries no frames.
    if (!backend)
        return {};
    // This function's own frame as well.
    QString text = (*backend)->capture(skip + 1);
    // Keeps this frame on the stack through the call: a call in tail position
    // would replace it and the skip would drop the caller's frame instead.
    asm volatile("" ::: "memory");
    return text;
}

// Only `raw` is filled, so the text survives even though nothing in it was understood.
ReportStackTrace StackTraceParser::rawOnly(const QString &stackTrace)
{
    ReportStackTrace trace;
    const QStringList pieces = stackTrace.split(u'\n');
    for (qsizetype i = pieces.size() - 1; i >= 0; --i) {
        if (pieces[i].isEmpty())
            continue;
        ReportStackFrame frame;
        frame.raw = pieces[i];
        trace.frames.push_back(std::move(frame));
    }
    return trace;
}

ReportStackTrace StackTraceParser::parse(const QStringList &notInAppPrefixes,
                                         const QStringList &inAppPrefixes,
                                         const QString &stackTrace)
{
    const std::optional<std::vector<ReadFrame>> read = readFrames(stackTrace);
    if (!read || read->empty())
        return rawOnly(stackTrace);
    ReportStackTrace trace;
    for (auto it = read->rbegin(); it != read->rend(); ++it) {
        ReportStackFrame frame;
        const QString uri = it->file.value_or(QString());
        if (it->file) {
            frame.absPath = *it->file;
            // "/src/app/main.cpp" gives "main.cpp"; a path without a slash is kept whole.
            const qsizetype slash = it->file->lastIndexOf(u'/');
            frame.filename = slash < 0 ? *it->file : it->file->mid(slash + 1);
        }
        if (it->function != u"??")
            frame.function = it->function;
        frame.module = it->module;
        frame.lineno = it->line;
        frame.raw = it->printed;
        const QString moduleText = it->module ? u"package:"_s + *it->module : uri;
        // Exclusion wins over inclusion, and with no in-app prefixes every frame is marked as not
        // in-app. The "package:" form matches the one ErrorReportClientImpl::frameInApp() builds,
        // so the same prefixes work in both places.
        if (startsWithAny(notInAppPrefixes, moduleText, uri))
            frame.inApp = false;
        else
            frame.inApp = !inAppPrefixes.isEmpty() && startsWithAny(inAppPrefixes, moduleText, uri);
        trace.frames.push_back(std::move(frame));
    }
    return trace;
}

} // namespace tavrin
