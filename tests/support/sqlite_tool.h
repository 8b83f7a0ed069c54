#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace tavrin::test {

struct SqliteToolRun {
    bool ok = false; ///< started, ended with status 0 and wrote nothing to standard error
    QString output;  ///< standard output, trimmed
};

/// The sqlite3 tool at `tool` on `file`, with `script` on its standard input,
/// run in `folder` (so that ".read x.sql" finds the committed scripts). A
/// message on standard error is a test failure. It waits up to 10 s for a
/// lock that the program's own connection holds, as the program's would.
inline SqliteToolRun runSqliteToolIn(const QString &tool, const QString &folder,
                                     const QString &file, const QString &script)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(tool, {QStringLiteral("-cmd"), QStringLiteral(".timeout 10000"), file});
    if (!process.waitForStarted())
        return {false, QStringLiteral("<sqlite3 did not start>")};
    process.write(script.toUtf8());
    process.closeWriteChannel();
    process.waitForFinished();
    const QByteArray errors = process.readAllStandardError();
    if (!errors.isEmpty())
        ADD_FAILURE() << "sqlite3: " << errors.constData();
    const bool ok =
        process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && errors.isEmpty();
    return {ok, QString::fromUtf8(process.readAllStandardOutput()).trimmed()};
}

} // namespace tavrin::test
