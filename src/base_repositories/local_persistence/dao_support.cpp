/*
 * Builds the SQL text and argument lists that the DAO templates share, and wraps single statements
 * as jobs for the database. Inserts and prunes are assembled from column names, keys and scopes,
 * with values passed as bound arguments. The order of the arguments must therefore match the order
 * in which the placeholders are written. Small text helpers for records, missing fields and log
 * lines complete the set.
 */
#include "base_repositories/local_persistence/dao_support.h"

#include "base_repositories/local_persistence/logging.h"
#include "core/logging/dev_log.h"

using namespace Qt::StringLiterals;

namespace tavrin {

// For table t, columns id and a, and key id, this gives INSERT INTO "t" ("id", "a") VALUES (?, ?)
// ON CONFLICT ("id") DO UPDATE SET "a" = excluded."a"; where excluded is SQLite's name for the row
// that could not be inserted.
QString companionInsertSql(const QString &table, const std::vector<const char *> &columnNames,
                           const QStringList &key, bool orIgnore)
{
    QStringList quoted;
    QStringList updates;
    for (const char *name : columnNames) {
        const QString column = QString::fromLatin1(name);
        quoted.append(u'"' + column + u'"');
        if (!key.contains(column))
            updates.append(u"\"%1\" = excluded.\"%1\""_s.arg(column));
    }
    QString sql = u"INSERT INTO \"%1\" (%2) VALUES (%3)"_s.arg(
        table, quoted.join(u", "_s), sqlPlaceholders(qsizetype(columnNames.size())));
    // When only key columns are present there is nothing to set, and an empty SET list is not
    // valid SQL, so the old row is kept.
    if (orIgnore || updates.isEmpty()) {
        sql += u" ON CONFLICT DO NOTHING;"_s;
    } else {
        QStringList keyQuoted;
        for (const QString &column : key)
            keyQuoted.append(u'"' + column + u'"');
        sql += u" ON CONFLICT (%1) DO UPDATE SET %2;"_s.arg(keyQuoted.join(u", "_s),
                                                            updates.join(u", "_s));
    }
    return sql;
}

std::optional<Failure> requireFields(const QString &what,
                                     std::initializer_list<std::pair<const char *, bool>> fields)
{
    // Gathers every absent name before failing, so one message covers them all.
    QStringList missing;
    for (const auto &[name, present] : fields) {
        if (!present)
            missing.append(QString::fromLatin1(name));
    }
    if (missing.isEmpty())
        return std::nullopt;
    return Failure{what + u": missing required fields: "_s + missing.join(u", "_s), {}};
}

Result<int> pruneOutside(SqlConnection &db, const QString &table, const PruneScope &scope)
{
    QString sql = u"DELETE FROM \"%1\" WHERE %2"_s.arg(table, scope.where);
    std::vector<SqlValue> args = scope.args;
    // With no ids to keep the clause is dropped, and every row matching the condition and the
    // floor is deleted. With ids a and b and a floor, the arguments run: scope.args, a, b, floor.
    if (!scope.keepIds.isEmpty()) {
        sql +=
            u" AND \"%1\" NOT IN (%2)"_s.arg(scope.idColumn, sqlPlaceholders(scope.keepIds.size()));
        args = argsWithList(std::move(args), scope.keepIds);
    }
    if (scope.floor) {
        sql += u" AND \"%1\" >= ?"_s.arg(scope.floorColumn);
        args.push_back(sqlValue(*scope.floor));
    }
    return db.execute(sql + u';', args);
}

std::vector<SqlValue> argsWithList(std::vector<SqlValue> args, const QStringList &list)
{
    args.reserve(args.size() + size_t(list.size()));
    for (const QString &item : list)
        args.emplace_back(item);
    return args;
}

QString recordText(const char *label,
                   std::initializer_list<std::pair<const char *, QString>> fields)
{
    QStringList parts;
    for (const auto &[name, value] : fields)
        parts.append(QString::fromLatin1(name) + u": "_s + value);
    return QString::fromLatin1(label) + u'(' + parts.join(u", "_s) + u')';
}

QString recordValueText(const QString &text)
{
    return text;
}

QString recordValueText(qint64 number)
{
    return QString::number(number);
}

// Without this overload a bool would convert to qint64 and print as 1 or 0.
QString recordValueText(bool flag)
{
    return flag ? u"true"_s : u"false"_s;
}

QString recordValueText(Instant instant)
{
    return instant.toIsoString();
}

QCoro::Task<Result<int>> executeChange(AppDatabase &db, QString sql, std::vector<SqlValue> args)
{
    // The job owns its SQL and arguments, so it does not depend on locals of this function, which
    // returns a task.
    std::function<Result<int>(SqlConnection &)> job = [sql = std::move(sql),
                                                       args = std::move(args)](SqlConnection &c) {
        return c.execute(sql, args);
    };
    return db.run<int>(std::move(job));
}

QCoro::Task<Result<int>> executeWithList(AppDatabase &db, QString sqlTemplate,
                                         std::vector<SqlValue> args, QStringList list)
{
    if (list.isEmpty())
        return readyTask(Result<int>(Success{0}));
    // The list's values are appended last, so in the template %1 must come after the placeholders
    // that belong to args.
    return executeChange(db, sqlTemplate.arg(sqlPlaceholders(list.size())),
                         argsWithList(std::move(args), list));
}

void daoLog(QStringView dao, const QString &text)
{
    devLog(lcDatabaseDao(), dao, text);
}

} // namespace tavrin
