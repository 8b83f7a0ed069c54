#include "error_reporter/client/stack_trace_parser.h"

#include <boost/stacktrace.hpp>
#include <dlfcn.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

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
        const qsizetype colon = where.lastIndexOf(u':');
        bool numeric = false;
        const qint64 number = colon > 0 ? where.mid(colon + 1).toLongLong(&numeric) : 0;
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

QString StackTraceParser::capture(int skip)
{
    const boost::stacktrace::stacktrace trace(std::size_t(skip + 1), std::size_t(-1));
    QString out;
    int index = 0;
    for (const boost::stacktrace::frame &frame : trace) {
        QString name = QString::fromStdString(frame.name());
        if (name.isEmpty())
            name = u"??"_s;
        QString line = u"#%1 %2"_s.arg(index++).arg(name);
        const std::string file = frame.source_file();
        if (!file.empty())
            line += u" at %1:%2"_s.arg(QString::fromStdString(file)).arg(frame.source_line());
        Dl_info info{};
        if (frame.address() && dladdr(frame.address(), &info) != 0 && info.dli_fname &&
            *info.dli_fname)
            line += u" in "_s + QString::fromLocal8Bit(info.dli_fname);
        out += line + u'\n';
    }
    return out;
}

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
            const qsizetype slash = it->file->lastIndexOf(u'/');
            frame.filename = slash < 0 ? *it->file : it->file->mid(slash + 1);
        }
        if (it->function != u"??")
            frame.function = it->function;
        frame.module = it->module;
        frame.lineno = it->line;
        frame.raw = it->printed;
        const QString moduleText = it->module ? u"package:"_s + *it->module : uri;
        if (startsWithAny(notInAppPrefixes, moduleText, uri))
            frame.inApp = false;
        else
            frame.inApp = !inAppPrefixes.isEmpty() && startsWithAny(inAppPrefixes, moduleText, uri);
        trace.frames.push_back(std::move(frame));
    }
    return trace;
}

} // namespace tavrin
