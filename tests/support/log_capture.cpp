/*
 * Gathers Qt log messages in one file-wide list while a LogCapture lives, its constructor swapping
 * in a handler and its destructor putting the old one back. Instances share the list and the saved
 * handler, so captures must not overlap.
 */
#include "support/log_capture.h"

#include <QLoggingCategory>
#include <QMutex>

namespace tavrin::test {

namespace {

QMutex g_captureMutex;
QStringList g_capturedLines;
QtMessageHandler g_previousHandler = nullptr;

// Keeps only the text; nothing is passed on to the previous handler.
void captureHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&g_captureMutex);
    g_capturedLines.append(message);
}

} // namespace

LogCapture::LogCapture()
{
    clear();
    QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
    g_previousHandler = qInstallMessageHandler(captureHandler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(g_previousHandler);
    QLoggingCategory::setFilterRules(QString());
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&g_captureMutex);
    return g_capturedLines;
}

bool LogCapture::contains(const QString &needle) const
{
    // lines() locks and copies; holding the lock here would deadlock, as QMutex is not recursive.
    const QStringList all = lines();
    for (const QString &line : all) {
        if (line.contains(needle))
            return true;
    }
    return false;
}

QStringList LogCapture::linesWithAny(const QStringList &secrets) const
{
    QStringList found;
    const QStringList all = lines();
    for (const QString &line : all) {
        for (const QString &secret : secrets) {
            // An empty string is found in every line, so it is skipped.
            if (!secret.isEmpty() && line.contains(secret, Qt::CaseInsensitive)) {
                found.append(line);
                break;
            }
        }
    }
    return found;
}

void LogCapture::clear()
{
    QMutexLocker lock(&g_captureMutex);
    g_capturedLines.clear();
}

} // namespace tavrin::test
