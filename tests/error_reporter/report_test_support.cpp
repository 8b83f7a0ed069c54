/*
 * Gives the reporter tests a database on a temporary directory, a way to run the sqlite3 tool on
 * its file, and ready-made events. The database can be closed and opened again on the same folder,
 * so a test can look at the file in between. The fuller event is built on top of the smallest one,
 * so a change to the small one reaches both.
 */
#include "report_test_support.h"

#include "support/sqlite_tool.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {

TempReportDatabase::TempReportDatabase()
{
    reopen();
}

// Members are destroyed in reverse order of declaration, so the database is closed before the
// temporary directory is removed.
TempReportDatabase::~TempReportDatabase() = default;

QString TempReportDatabase::file() const
{
    return QDir(m_dir.path()).filePath(QString::fromLatin1(ReportDatabase::kFileName));
}

void TempReportDatabase::reopen()
{
    // The old database goes first; a plain assignment would construct the new one while the old
    // one still had the same file open.
    m_db.reset();
    // The lambda captures a copy of the path, so the options don't refer back to this object.
    const QString folder = m_dir.path();
    m_db =
        std::make_unique<ReportDatabase>(ReportDatabase::Options{[folder] { return folder; }, {}});
}

QString sqliteTool(const QString &file, const QString &script)
{
    return runSqliteToolIn(QStringLiteral(TAVRIN_SQLITE3_TOOL),
                           QStringLiteral(TAVRIN_REPORT_OLD_DATABASES_DIR), file, script)
        .output;
}

ReportEvent plainEvent(Instant at, const QString &type)
{
    ReportEvent event;
    event.eventId = ReportId::newId();
    event.timestamp = at;
    ReportException exception;
    exception.type = type;
    exception.value = u"it broke"_s;
    exception.mechanism.type = u"manual"_s;
    exception.mechanism.handled = true;
    event.exceptions.push_back(exception);
    return event;
}

ReportEvent sampleEvent(Instant at)
{
    ReportEvent event = plainEvent(at, u"std::runtime_error"_s);
    event.release = u"1.2.3"_s;
    event.environment = u"production"_s;
    event.transaction = u"/home"_s;
    event.message = ReportMessage{u"saving failed"_s, std::nullopt, std::nullopt};
    event.fingerprint = QStringList{u"save"_s, u"{{ default }}"_s};
    ReportStackFrame outer;
    outer.function = u"main"_s;
    outer.absPath = u"/src/main.cpp"_s;
    outer.filename = u"main.cpp"_s;
    outer.lineno = 10;
    outer.raw = u"#1 main at /src/main.cpp:10"_s;
    // Copying the outer frame keeps its path and file name. The innermost frame comes last in the
    // list, although its raw text carries #0.
    ReportStackFrame inner = outer;
    inner.function = u"save"_s;
    inner.lineno = 42;
    inner.inApp = true;
    inner.raw = u"#0 save at /src/main.cpp:42"_s;
    event.exceptions[0].stacktrace = ReportStackTrace{{outer, inner}};
    event.exceptions[0].mechanism.data = ReportMap{{"hook", "test"}};
    ReportBreadcrumb crumb;
    crumb.type = u"navigation"_s;
    crumb.category = u"route"_s;
    crumb.message = u"opened /home"_s;
    crumb.data = ReportMap{{"from", "/"}, {"to", "/home"}};
    crumb.timestamp = at - std::chrono::seconds(3);
    event.breadcrumbs.push_back(crumb);
    event.tags.set(u"role"_s, u"admin"_s);
    event.contexts.os = ReportMap{{"name", "Linux"}};
    event.contexts.contexts.set(u"http"_s, ReportMap{{"status", 500}});
    event.user = ReportUser{u"7"_s, u"aye"_s, u"aye@example.test"_s, std::nullopt, std::nullopt};
    return event;
}

} // namespace tavrin::test
