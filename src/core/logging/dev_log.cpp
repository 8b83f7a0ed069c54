/*
 * Formats developer log lines and decides how Qt messages reach stderr. devLog and devWarn check
 * their category, build the line with devLogLine and hand it to QMessageLogger; once
 * installDevLogHandler has run, Qt passes the result to devLogHandler, as it does with messages
 * from other Qt code.
 */
#include "core/logging/dev_log.h"

#include <QByteArray>

#include <cstdio>

namespace tavrin {

QString devLogLine(QStringView component, const QString &text)
{
    // Both values go in with one arg call, so a "%1" inside text stays as written.
    return QStringLiteral("[%1] %2").arg(component, text);
}

void devLog(const QLoggingCategory &category, QStringView component, const QString &text)
{
    // A QMessageLogger given only a category name does not filter, so the check is made here; it
    // also spares building the line.
    if (category.isInfoEnabled())
        QMessageLogger(nullptr, 0, nullptr, category.categoryName()).info().noquote()
            << devLogLine(component, text);
}

void devWarn(const QLoggingCategory &category, QStringView component, const QString &text)
{
    if (category.isWarningEnabled())
        QMessageLogger(nullptr, 0, nullptr, category.categoryName()).warning().noquote()
            << devLogLine(component, text);
}

namespace {

const char *devLogLevelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
    }
    return "log";
}

void devLogHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray line = message.toUtf8();
    std::fprintf(stderr, "%s %s: %s\n", devLogLevelName(type),
                 context.category ? context.category : "default", line.constData());
    std::fflush(stderr);
}

} // namespace

void installDevLogHandler()
{
    qInstallMessageHandler(devLogHandler);
}

} // namespace tavrin
