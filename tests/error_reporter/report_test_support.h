#pragma once

#include "error_reporter/database/report_database.h"
#include "error_reporter/model/report_event.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace tavrin::test {

/// A reporter database in a fresh temporary folder.
class TempReportDatabase final {
public:
    TempReportDatabase();
    ~TempReportDatabase();

    [[nodiscard]] ReportDatabase &db() { return *m_db; }
    [[nodiscard]] QString folder() const { return m_dir.path(); }
    [[nodiscard]] QString file() const;
    /// Closes the database (finishing its statements) so that the file can be inspected.
    void close() { m_db.reset(); }
    void reopen();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ReportDatabase> m_db;
};

/// The sqlite3 tool on `file` with `script` on its standard input, run in the
/// folder of the committed old-database scripts; its standard output.
[[nodiscard]] QString sqliteTool(const QString &file, const QString &script);

/// An event with one exception of two frames, a breadcrumb, a tag, a context and a user.
[[nodiscard]] ReportEvent sampleEvent(Instant at);
/// The smallest event: an id, a time, one exception without frames.
[[nodiscard]] ReportEvent plainEvent(Instant at, const QString &type = QStringLiteral("Boom"));

} // namespace tavrin::test
