#pragma once

#include "base_repositories/local_persistence/app_database.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tavrin::test {

/// An AppDatabase over a file in a fresh temporary folder.
class TempDatabase final {
public:
    TempDatabase();
    ~TempDatabase();

    [[nodiscard]] AppDatabase &db() { return *m_db; }
    [[nodiscard]] QString folder() const { return m_dir.path(); }
    [[nodiscard]] QString file() const;
    /// Closes the database (finishing its requests) so the file can be inspected.
    void close() { m_db.reset(); }
    void reopen();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<AppDatabase> m_db;
};

/// Runs the sqlite3 tool on `file` with `script` on its standard input, in the
/// folder of the committed old-database scripts (so ".read v17.sql" works).
[[nodiscard]] bool runSqliteTool(const QString &file, const QString &script);

/// The first column of every row of `sql`, as text, joined with ",".
[[nodiscard]] QString queryText(const QString &file, const QString &sql);

/// The schema as "table|index name" -> its column list ("name type notnull dflt pk; ...")
/// or, for an index, its table and columns. Internal sqlite_ objects are left out.
[[nodiscard]] QMap<QString, QString> describeSchema(const QString &file);

/// What the column list leaves out, per table: "AUTOINCREMENT" when the key counts up,
/// "UNIQUE(a, b)" for each unique constraint and "CHECK (...)" for each check, joined
/// with "; " in that order. Tables without any map to the empty text.
[[nodiscard]] QMap<QString, QString> describeConstraints(const QString &file);

} // namespace tavrin::test
