#pragma once

#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/sql_connection.h"
#include "core/types/result.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace tavrin {

/// The columns a companion carries, with their values, in column order.
/// Column names are string literals, so two companions of a table with the same
/// columns present compare equal by pointer and share one statement.
struct SqlColumnValues {
    std::vector<const char *> names;
    std::vector<SqlValue> values;

    template <class T>
    void add(const char *column, const std::optional<T> &value)
    {
        if (!value)
            return;
        names.push_back(column);
        values.push_back(sqlValue(*value));
    }
};

/// "INSERT INTO t (present columns) VALUES (...)" with, on a conflict of `key`,
/// an update of the present columns outside the key; `orIgnore` keeps the old row.
[[nodiscard]] QString companionInsertSql(const QString &table,
                                         const std::vector<const char *> &columns,
                                         const QStringList &key, bool orIgnore = false);

/// Fails with "missing required fields: a, b" when any of the named fields is absent.
[[nodiscard]] std::optional<Failure>
requireFields(const QString &what, std::initializer_list<std::pair<const char *, bool>> fields);

/// The first companion that cannot be inserted, as a Failure naming its missing fields.
template <class Companion>
[[nodiscard]] std::optional<Failure> firstMissingField(const std::vector<Companion> &companions)
{
    for (const Companion &companion : companions) {
        if (auto missing = companion.validateInsert())
            return missing;
    }
    return std::nullopt;
}

/// Writes every companion with one prepared statement per column set; the
/// caller opens the transaction that makes them one unit.
template <class Companion>
[[nodiscard]] VoidResult
writeCompanions(SqlConnection &db, const QString &table, const QStringList &key,
                const std::vector<Companion> &companions, bool orIgnore = false)
{
    std::vector<const char *> lastNames;
    QString sql;
    for (const Companion &companion : companions) {
        const SqlColumnValues columns = companion.columns();
        if (columns.names.empty())
            continue;
        if (columns.names != lastNames) {
            sql = companionInsertSql(table, columns.names, key, orIgnore);
            lastNames = columns.names;
        }
        auto done = db.execute(sql, columns.values);
        if (const Failure *f = done.failure())
            return *f;
    }
    return VoidResult::success();
}

/// What a reconcile prunes: the rows of `table` matching `where` (with `args`)
/// whose `idColumn` is not among `keepIds`, and, with a floor, only those whose
/// `floorColumn` is at or after it.
struct PruneScope {
    QString where;
    std::vector<SqlValue> args;
    QString idColumn;
    QStringList keepIds;
    QString floorColumn;
    std::optional<Instant> floor;
};

/// Deletes what `scope` names; the number deleted.
[[nodiscard]] Result<int> pruneOutside(SqlConnection &db, const QString &table,
                                       const PruneScope &scope);

/// Arguments followed by a list of texts, for "... IN (?, ?, ?)".
[[nodiscard]] std::vector<SqlValue> argsWithList(std::vector<SqlValue> args,
                                                 const QStringList &list);

/// "Label(a: 1, b: x)" for row and companion text forms.
[[nodiscard]] QString recordText(const char *label,
                                 std::initializer_list<std::pair<const char *, QString>> fields);
[[nodiscard]] QString recordValueText(const QString &text);
[[nodiscard]] QString recordValueText(qint64 number);
[[nodiscard]] QString recordValueText(bool flag);
[[nodiscard]] QString recordValueText(Instant instant);
template <class T>
[[nodiscard]] QString recordValueText(const std::optional<T> &value)
{
    return value ? recordValueText(*value) : QStringLiteral("null");
}

/// A task that is already done, for answers known before any statement runs.
template <class T>
[[nodiscard]] QCoro::Task<T> readyTask(T value)
{
    co_return value;
}

// GCC 12 destroys some temporaries of a co_await expression twice. The helpers
// below are therefore plain functions that hand a named job to AppDatabase::run,
// and coroutines await a named task: `auto task = f(...); co_await std::move(task);`.

/// Queries run on the database's worker; `db` outlives every request it serves.
template <class T>
[[nodiscard]] QCoro::Task<Result<std::vector<T>>>
selectRows(AppDatabase &db, QString sql, std::vector<SqlValue> args, T (*read)(const SqlRow &))
{
    std::function<Result<std::vector<T>>(SqlConnection &)> job =
        [sql = std::move(sql), args = std::move(args), read](SqlConnection &c) {
            return c.select<T>(sql, args, read);
        };
    return db.run<std::vector<T>>(std::move(job));
}

template <class T>
[[nodiscard]] QCoro::Task<Result<std::optional<T>>>
selectFirst(AppDatabase &db, QString sql, std::vector<SqlValue> args, T (*read)(const SqlRow &))
{
    std::function<Result<std::optional<T>>(SqlConnection &)> job =
        [sql = std::move(sql), args = std::move(args), read](SqlConnection &c) {
            return c.selectOne<T>(sql, args, read);
        };
    return db.run<std::optional<T>>(std::move(job));
}

/// One statement; the number of rows it changed.
[[nodiscard]] QCoro::Task<Result<int>> executeChange(AppDatabase &db, QString sql,
                                                     std::vector<SqlValue> args);

/// `sqlTemplate` with "%1" standing for the list's placeholders, run with `args`
/// and then the list; an empty list gives 0 without a statement.
[[nodiscard]] QCoro::Task<Result<int>>
executeWithList(AppDatabase &db, QString sqlTemplate, std::vector<SqlValue> args, QStringList list);

/// Writes the companions as one unit (insert, or update the present columns on a key conflict).
template <class Companion>
[[nodiscard]] QCoro::Task<VoidResult>
upsertCompanions(AppDatabase &db, QString table, QStringList key, std::vector<Companion> companions,
                 bool orIgnore = false)
{
    if (auto missing = firstMissingField(companions))
        return readyTask(VoidResult(*missing));
    std::function<VoidResult(SqlConnection &)> job =
        [table = std::move(table), key = std::move(key), companions = std::move(companions),
         orIgnore](SqlConnection &c) {
            return c.transaction<std::monostate>(
                [&] { return writeCompanions(c, table, key, companions, orIgnore); });
        };
    return db.run<std::monostate>(std::move(job));
}

/// One transaction: writes the rows, then prunes what `scope` names. The number pruned.
template <class Companion>
[[nodiscard]] QCoro::Task<Result<int>> reconcileRows(AppDatabase &db, QString table,
                                                     QStringList key, std::vector<Companion> rows,
                                                     PruneScope scope)
{
    if (auto missing = firstMissingField(rows))
        return readyTask(Result<int>(*missing));
    std::function<Result<int>(SqlConnection &)> job = [table = std::move(table),
                                                       key = std::move(key), rows = std::move(rows),
                                                       scope = std::move(scope)](SqlConnection &c) {
        return c.transaction<int>([&]() -> Result<int> {
            if (VoidResult written = writeCompanions(c, table, key, rows); written.isFailure())
                return *written.failure();
            return pruneOutside(c, table, scope);
        });
    };
    return db.run<int>(std::move(job));
}

/// One transaction: deletes the rows matching `where` (with `args`), then writes the rows.
template <class Companion>
[[nodiscard]] QCoro::Task<VoidResult> replaceRows(AppDatabase &db, QString table, QStringList key,
                                                  std::vector<Companion> rows, QString where,
                                                  std::vector<SqlValue> args)
{
    if (auto missing = firstMissingField(rows))
        return readyTask(VoidResult(*missing));
    std::function<VoidResult(SqlConnection &)> job = [table = std::move(table),
                                                      key = std::move(key), rows = std::move(rows),
                                                      where = std::move(where),
                                                      args = std::move(args)](SqlConnection &c) {
        return c.transaction<std::monostate>([&]() -> VoidResult {
            auto cleared =
                c.execute(QStringLiteral("DELETE FROM \"%1\" WHERE %2;").arg(table, where), args);
            if (const Failure *f = cleared.failure())
                return *f;
            return writeCompanions(c, table, key, rows);
        });
    };
    return db.run<std::monostate>(std::move(job));
}

/// One transaction: writes the rows, then deletes the rows matching `where`
/// (with `args`) whose `idColumn` is among `removedIds`.
template <class Companion>
[[nodiscard]] QCoro::Task<VoidResult> upsertThenRemove(AppDatabase &db, QString table,
                                                       QStringList key, std::vector<Companion> rows,
                                                       QString where, std::vector<SqlValue> args,
                                                       QString idColumn, QStringList removedIds)
{
    if (auto missing = firstMissingField(rows))
        return readyTask(VoidResult(*missing));
    std::function<VoidResult(SqlConnection &)> job =
        [table = std::move(table), key = std::move(key), rows = std::move(rows),
         where = std::move(where), args = std::move(args), idColumn = std::move(idColumn),
         removedIds = std::move(removedIds)](SqlConnection &c) {
            return c.transaction<std::monostate>([&]() -> VoidResult {
                if (VoidResult written = writeCompanions(c, table, key, rows); written.isFailure())
                    return written;
                if (removedIds.isEmpty())
                    return VoidResult::success();
                auto removed =
                    c.execute(QStringLiteral("DELETE FROM \"%1\" WHERE %2 AND \"%3\" IN (%4);")
                                  .arg(table, where, idColumn, sqlPlaceholders(removedIds.size())),
                              argsWithList(args, removedIds));
                if (const Failure *f = removed.failure())
                    return *f;
                return VoidResult::success();
            });
        };
    return db.run<std::monostate>(std::move(job));
}

/// A developer log line "[Dao] text" from the DAO layer.
void daoLog(QStringView dao, const QString &text);

/// Nothing for an empty list; else validates, writes the rows as one unit and
/// logs "[dao] upsertAll count=N".
template <class Companion>
[[nodiscard]] QCoro::Task<VoidResult> upsertAllLogged(AppDatabase &db, QString dao, QString table,
                                                      QStringList key, std::vector<Companion> rows)
{
    if (rows.empty())
        co_return VoidResult::success();
    const qsizetype count = qsizetype(rows.size());
    auto task = upsertCompanions(db, std::move(table), std::move(key), std::move(rows));
    VoidResult done = co_await std::move(task);
    if (done.isSuccess())
        daoLog(dao, QStringLiteral("upsertAll count=%1").arg(count));
    co_return done;
}

/// A conversation's rows replaced by `rows` in one transaction; logs
/// "[dao] replaceForSlug slug=S count=N".
template <class Companion>
[[nodiscard]] QCoro::Task<VoidResult>
replaceSlugRowsLogged(AppDatabase &db, QString dao, QString table, QStringList key,
                      std::vector<Companion> rows, QString slug)
{
    const qsizetype count = qsizetype(rows.size());
    std::vector<SqlValue> slugArgs{slug};
    auto task = replaceRows(db, std::move(table), std::move(key), std::move(rows),
                            QStringLiteral("conversation_slug = ?"), std::move(slugArgs));
    VoidResult done = co_await std::move(task);
    if (done.isSuccess())
        daoLog(dao, QStringLiteral("replaceForSlug slug=%1 count=%2").arg(slug).arg(count));
    co_return done;
}

/// One delta page of a conversation in one transaction: rows written, then the
/// removed ids deleted; logs "[dao] reconcile slug=S upserts=N removed=M".
template <class Companion>
[[nodiscard]] QCoro::Task<VoidResult>
reconcileSlugRowsLogged(AppDatabase &db, QString dao, QString table, QStringList key,
                        QString idColumn, QStringList removedIds, std::vector<Companion> rows,
                        QString slug)
{
    const qsizetype upserts = qsizetype(rows.size());
    const qsizetype removed = removedIds.size();
    std::vector<SqlValue> slugArgs{slug};
    auto task = upsertThenRemove(db, std::move(table), std::move(key), std::move(rows),
                                 QStringLiteral("conversation_slug = ?"), std::move(slugArgs),
                                 std::move(idColumn), std::move(removedIds));
    VoidResult done = co_await std::move(task);
    if (done.isSuccess())
        daoLog(dao, QStringLiteral("reconcile slug=%1 upserts=%2 removed=%3")
                        .arg(slug)
                        .arg(upserts)
                        .arg(removed));
    co_return done;
}

} // namespace tavrin
