/*
 * Gives the database tests a throwaway AppDatabase and ways to look at its file from outside.
 * TempDatabase owns the folder and the open database, while the free functions open their own
 * SqlConnection on a path or run the sqlite3 tool on it. The two describe functions turn a schema
 * into maps of text, so that two databases can be compared as plain values.
 */
#include "database_test_support.h"

#include "base_repositories/local_persistence/sql_connection.h"
#include "support/sqlite_tool.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {

TempDatabase::TempDatabase()
{
    reopen();
}

// m_db is declared after m_dir and so destroyed first: the database closes before its folder is
// deleted.
TempDatabase::~TempDatabase() = default;

QString TempDatabase::file() const
{
    return QDir(m_dir.path()).filePath(u"app_database.sqlite"_s);
}

// The old database is dropped before a new one is created over the same file. References obtained
// through db() end here and must be fetched again.
void TempDatabase::reopen()
{
    m_db.reset();
    const QString folder = m_dir.path();
    m_db = std::make_unique<AppDatabase>(AppDatabase::Options{[folder] { return folder; }, {}});
}

bool runSqliteTool(const QString &file, const QString &script)
{
    // Both macros must expand to string literals, since QStringLiteral accepts nothing else.
    return runSqliteToolIn(QStringLiteral(TAVRIN_SQLITE3_TOOL),
                           QStringLiteral(TAVRIN_OLD_DATABASES_DIR), file, script)
        .ok;
}

QString queryText(const QString &file, const QString &sql)
{
    SqlConnection db;
    // Failures come back as text in angle brackets, so a comparison in a test fails and shows the
    // reason.
    if (db.open(file).isFailure())
        return u"<cannot open>"_s;
    auto rows = db.select<QString>(
        sql, {}, [](const SqlRow &row) { return row.isNull(0) ? u"null"_s : row.text(0); });
    if (rows.isFailure())
        return u"<error: "_s + *rows.error() + u'>';
    return QStringList(rows.data()->begin(), rows.data()->end()).join(u',');
}

QMap<QString, QString> describeSchema(const QString &file)
{
    QMap<QString, QString> out;
    SqlConnection db;
    if (db.open(file).isFailure())
        return out;
    struct Entry {
        QString type, name, table;
    };
    // The filter also drops the automatic indexes behind UNIQUE constraints, whose names start
    // with sqlite_; describeConstraints reports those.
    auto entries = db.select<Entry>(
        u"SELECT type, name, tbl_name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name;"_s,
        {}, [](const SqlRow &row) {
            return Entry{row.text(0), row.text(1), row.text(2)};
        });
    if (entries.isFailure())
        return out;
    for (const Entry &entry : *entries.data()) {
        const bool isTable = entry.type == u"table"_s;
        const QString pragma = isTable ? u"PRAGMA table_info('%1');"_s.arg(entry.name)
                                       : u"PRAGMA index_info('%1');"_s.arg(entry.name);
        // table_info yields cid, name, type, notnull, dflt_value, pk, and index_info yields seqno,
        // cid, name, hence the column numbers. A column declared as id INTEGER PRIMARY KEY becomes
        // "id INTEGER 0 - 1", where the dash means no default.
        auto columns = db.select<QString>(pragma, {}, [isTable](const SqlRow &row) {
            if (!isTable)
                return row.text(2);
            return u"%1 %2 %3 %4 %5"_s.arg(row.text(1), row.text(2), QString::number(row.int64(3)),
                                           row.isNull(4) ? u"-"_s : row.text(4),
                                           QString::number(row.int64(5)));
        });
        QString description = isTable ? QString() : entry.table + u": "_s;
        if (columns.data())
            description +=
                QStringList(columns.data()->begin(), columns.data()->end()).join(u"; "_s);
        out.insert(entry.type + u' ' + entry.name, description);
    }
    return out;
}

namespace {

// Every "CHECK (...)" of a table definition, with its parentheses balanced.
QStringList checkClauses(const QString &sql)
{
    QStringList out;
    static const QRegularExpression check(u"\\bCHECK\\s*\\("_s,
                                          QRegularExpression::CaseInsensitiveOption);
    for (auto it = check.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        int depth = 0;
        // Starts on the opening parenthesis the pattern matched, which takes depth to 1. For CHECK
        // (a IN (0, 1)) depth goes 1, 2, 1, 0, and the loop stops on the last parenthesis, leaving
        // "a IN (0, 1)" as the body.
        qsizetype end = match.capturedEnd() - 1;
        for (; end < sql.size(); ++end) {
            if (sql.at(end) == u'(')
                ++depth;
            else if (sql.at(end) == u')' && --depth == 0)
                break;
        }
        const QString body = sql.mid(match.capturedEnd(), end - match.capturedEnd());
        // simplified() folds line breaks and runs of spaces, so a different line layout does not
        // make two equal checks differ.
        out.append(u"CHECK ("_s + body.simplified() + u')');
    }
    return out;
}

} // namespace

QMap<QString, QString> describeConstraints(const QString &file)
{
    QMap<QString, QString> out;
    SqlConnection db;
    if (db.open(file).isFailure())
        return out;
    struct Table {
        QString name, sql;
    };
    auto tables = db.select<Table>(
        u"SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name;"_s,
        {}, [](const SqlRow &row) {
            return Table{row.text(0), row.text(1)};
        });
    if (tables.isFailure())
        return out;
    for (const Table &table : *tables.data()) {
        QStringList parts;
        if (table.sql.contains(u"AUTOINCREMENT"_s, Qt::CaseInsensitive))
            parts.append(u"AUTOINCREMENT"_s);
        struct Index {
            QString name, origin;
        };
        auto indexes = db.select<Index>(u"PRAGMA index_list('%1');"_s.arg(table.name), {},
                                        [](const SqlRow &row) {
                                            return Index{row.text(1), row.text(3)};
                                        });
        QStringList unique;
        if (indexes.data()) {
            for (const Index &index : *indexes.data()) {
                // Origin u marks an index made by a UNIQUE constraint; those from CREATE INDEX (c)
                // or a primary key (pk) are skipped.
                if (index.origin != u"u"_s)
                    continue;
                auto columns = db.select<QString>(u"PRAGMA index_info('%1');"_s.arg(index.name), {},
                                                  [](const SqlRow &row) { return row.text(2); });
                if (columns.data())
                    unique.append(
                        u"UNIQUE("_s +
                        QStringList(columns.data()->begin(), columns.data()->end()).join(u", "_s) +
                        u')');
            }
        }
        // Sorted so that the text does not depend on the order in which SQLite lists the indexes;
        // the checks keep their order in the definition.
        unique.sort();
        parts += unique;
        parts += checkClauses(table.sql);
        out.insert(table.name, parts.join(u"; "_s));
    }
    return out;
}

} // namespace tavrin::test
