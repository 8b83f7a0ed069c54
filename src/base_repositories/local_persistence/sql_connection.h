#pragma once

#include "core/time/instant.h"
#include "core/types/result.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tavrin {

/// A database error: the SQLite result code and its message. Carried by the
/// Failure of every database operation that fails.
class DatabaseError final : public FailureCause {
public:
    DatabaseError(int code, QString message)
        : m_code(code)
        , m_message(std::move(message))
    {
    }
    ~DatabaseError() override;

    [[nodiscard]] int code() const { return m_code; }
    [[nodiscard]] const QString &message() const { return m_message; }
    /// True for a UNIQUE, PRIMARY KEY, CHECK or NOT NULL violation.
    [[nodiscard]] bool isConstraint() const;

private:
    int m_code;
    QString m_message;
};

/// A value bound to a statement parameter: NULL, an integer, a real, a text or a BLOB.
using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

/// Stored date-times are whole seconds since the Unix epoch.
[[nodiscard]] qint64 toDbSeconds(Instant instant);
[[nodiscard]] Instant fromDbSeconds(qint64 seconds);

[[nodiscard]] SqlValue sqlValue(const QString &text);
[[nodiscard]] SqlValue sqlValue(qint64 number);
[[nodiscard]] SqlValue sqlValue(int number);
[[nodiscard]] SqlValue sqlValue(bool flag);
[[nodiscard]] SqlValue sqlValue(Instant instant);
[[nodiscard]] SqlValue sqlBlob(const QByteArray &bytes);
template <class T>
[[nodiscard]] SqlValue sqlValue(const std::optional<T> &value)
{
    return value ? sqlValue(*value) : SqlValue{};
}

/// One row of a result, read by column index. Reading NULL from a column that the
/// schema declares NOT NULL marks the row bad, and the whole read then fails.
class SqlRow final {
public:
    explicit SqlRow(sqlite3_stmt *statement)
        : m_statement(statement)
    {
    }

    [[nodiscard]] QString text(int column) const;
    [[nodiscard]] qint64 int64(int column) const;
    [[nodiscard]] bool boolean(int column) const;
    [[nodiscard]] Instant instant(int column) const;
    [[nodiscard]] QByteArray bytes(int column) const;
    [[nodiscard]] std::optional<QString> optText(int column) const;
    [[nodiscard]] std::optional<qint64> optInt64(int column) const;
    [[nodiscard]] std::optional<Instant> optInstant(int column) const;
    [[nodiscard]] bool isNull(int column) const;

    [[nodiscard]] bool hadUnexpectedNull() const { return m_unexpectedNull; }

private:
    bool requireValue(int column) const;

    sqlite3_stmt *m_statement;
    mutable bool m_unexpectedNull = false;
};

/// The SQLite connection, used only on the database's worker thread. Statements
/// are prepared once and kept, keyed by their text.
class SqlConnection final {
public:
    SqlConnection();
    ~SqlConnection();
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    [[nodiscard]] VoidResult open(const QString &path);
    void close();
    [[nodiscard]] bool isOpen() const { return m_db != nullptr; }

    /// Runs one or more statements without parameters.
    [[nodiscard]] VoidResult exec(const QString &sql);

    /// Switches the file to write-ahead logging. While another connection
    /// reads the file the switch is refused at once (SQLite's busy wait does
    /// not cover it): it is tried again for up to the busy timeout. Worker
    /// threads only: it sleeps between tries.
    [[nodiscard]] VoidResult enableWal();

    /// Runs one statement; the result is the number of rows it changed.
    [[nodiscard]] Result<int> execute(const QString &sql, const std::vector<SqlValue> &args = {});

    /// Runs one query and reads every row with `read`.
    template <class T>
    [[nodiscard]] Result<std::vector<T>> select(const QString &sql,
                                                const std::vector<SqlValue> &args,
                                                const std::function<T(const SqlRow &)> &read)
    {
        std::vector<T> rows;
        VoidResult done = query(sql, args, [&](const SqlRow &row) { rows.push_back(read(row)); });
        if (const Failure *f = done.failure())
            return *f;
        return Success{std::move(rows)};
    }

    /// The first row of a query, or nullopt when it gives none.
    template <class T>
    [[nodiscard]] Result<std::optional<T>> selectOne(const QString &sql,
                                                     const std::vector<SqlValue> &args,
                                                     const std::function<T(const SqlRow &)> &read)
    {
        auto rows = select<T>(sql, args, read);
        if (const Failure *f = rows.failure())
            return *f;
        std::vector<T> &list = *rows.data();
        if (list.empty())
            return Success{std::optional<T>{}};
        return Success{std::optional<T>{std::move(list.front())}};
    }

    /// Runs `work` inside a transaction (a savepoint when one is already open):
    /// committed when it succeeds, rolled back when it fails.
    template <class T>
    [[nodiscard]] Result<T> transaction(const std::function<Result<T>()> &work)
    {
        if (VoidResult begun = beginTransaction(); begun.isFailure())
            return *begun.failure();
        Result<T> result = work();
        if (result.isFailure()) {
            rollbackTransaction();
            return result;
        }
        if (VoidResult committed = commitTransaction(); committed.isFailure())
            return *committed.failure();
        return result;
    }

    [[nodiscard]] qint64 lastInsertRowId() const;
    [[nodiscard]] Result<int> userVersion();
    [[nodiscard]] VoidResult setUserVersion(int version);
    /// The column names of a table, from PRAGMA table_info.
    [[nodiscard]] Result<QStringList> columnNames(const QString &table);

    /// The Failure of the connection's last error, with `context` in front.
    [[nodiscard]] Failure lastFailure(const QString &context) const;

    /// For code that needs the raw handle (the benchmark's baseline).
    [[nodiscard]] sqlite3 *handle() const { return m_db; }

private:
    VoidResult query(const QString &sql, const std::vector<SqlValue> &args,
                     const std::function<void(const SqlRow &)> &onRow);
    Result<sqlite3_stmt *> prepared(const QString &sql);
    VoidResult beginTransaction();
    VoidResult commitTransaction();
    void rollbackTransaction();

    sqlite3 *m_db = nullptr;
    QHash<QString, sqlite3_stmt *> m_statements;
    QString m_lastSql;
    sqlite3_stmt *m_lastStatement = nullptr;
    int m_transactionDepth = 0;
};

/// "?, ?, ?" for n parameters.
[[nodiscard]] QString sqlPlaceholders(qsizetype count);

} // namespace tavrin
