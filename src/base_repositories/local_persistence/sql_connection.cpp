#include "base_repositories/local_persistence/sql_connection.h"

#include <QByteArray>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr qsizetype kStatementCacheLimit = 256;
constexpr std::chrono::milliseconds kBusyTimeout{5000};

} // namespace

DatabaseError::~DatabaseError() = default;

// Extended codes keep the primary code in the low byte. SQLITE_CONSTRAINT_UNIQUE is 2067, or
// 0x813, and masking leaves 0x13, which is 19, SQLITE_CONSTRAINT.
bool DatabaseError::isConstraint() const
{
    return (m_code & 0xff) == SQLITE_CONSTRAINT;
}

qint64 toDbSeconds(Instant instant)
{
    // Truncated toward zero, as the stored form has always been.
    return instant.micros() / 1000000;
}

// The way back cannot restore the fraction: 1,500,000 microseconds are stored as 1 and come back
// as exactly one second. Compare stored times at whole seconds.
Instant fromDbSeconds(qint64 seconds)
{
    return Instant::fromSecs(seconds);
}

SqlValue sqlValue(const QString &text)
{
    return text;
}

SqlValue sqlValue(qint64 number)
{
    return number;
}

SqlValue sqlValue(int number)
{
    return qint64(number);
}

// SQLite has no boolean type, so flags are stored as 0 or 1, and SqlRow::boolean takes any
// non-zero number as true.
SqlValue sqlValue(bool flag)
{
    return qint64(flag ? 1 : 0);
}

SqlValue sqlBlob(const QByteArray &bytes)
{
    return bytes;
}

SqlValue sqlValue(Instant instant)
{
    return toDbSeconds(instant);
}

// A count of 3 gives `?, ?, ?`, and zero or less gives an empty string.
QString sqlPlaceholders(qsizetype count)
{
    QString out;
    out.reserve(count * 3);
    for (qsizetype i = 0; i < count; ++i)
        out += i == 0 ? u"?"_s : u", ?"_s;
    return out;
}

// Readers return a plain value, not a Result, so an unexpected NULL is noted in a flag.
// SqlConnection::query checks it after each row and fails the statement.
bool SqlRow::requireValue(int column) const
{
    if (sqlite3_column_type(m_statement, column) == SQLITE_NULL) {
        m_unexpectedNull = true;
        return false;
    }
    return true;
}

bool SqlRow::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

QString SqlRow::text(int column) const
{
    if (!requireValue(column))
        return {};
    // The text must be fetched before its size: this call may convert the value to UTF-16, and the
    // byte count must describe the converted form. Two bytes make one code unit, so 10 bytes are 5
    // units.
    const auto *data = static_cast<const char16_t *>(sqlite3_column_text16(m_statement, column));
    const int bytes = sqlite3_column_bytes16(m_statement, column);
    return QString::fromUtf16(data, bytes / 2);
}

qint64 SqlRow::int64(int column) const
{
    if (!requireValue(column))
        return 0;
    return sqlite3_column_int64(m_statement, column);
}

bool SqlRow::boolean(int column) const
{
    return int64(column) != 0;
}

QByteArray SqlRow::bytes(int column) const
{
    if (!requireValue(column))
        return {};
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    // SQLite returns a null pointer for a zero-length BLOB, which becomes an empty array.
    return data ? QByteArray(data, size) : QByteArray();
}

Instant SqlRow::instant(int column) const
{
    return fromDbSeconds(int64(column));
}

// The NULL test comes first, so that a permitted NULL never reaches text() and sets the flag that
// fails the query.
std::optional<QString> SqlRow::optText(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

std::optional<qint64> SqlRow::optInt64(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return int64(column);
}

std::optional<Instant> SqlRow::optInstant(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return instant(column);
}

SqlConnection::SqlConnection() = default;

SqlConnection::~SqlConnection()
{
    close();
}

// SQLite keeps only the latest error of a connection, so call this before any cleanup that could
// replace it.
Failure SqlConnection::lastFailure(const QString &context) const
{
    const int code = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_MISUSE;
    const QString message =
        m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : u"database is not open"_s;
    return Failure{context + u": "_s + message, std::make_shared<DatabaseError>(code, message)};
}

VoidResult SqlConnection::open(const QString &path)
{
    // Opening again drops the earlier connection together with its cached statements, which belong
    // to the old handle.
    close();
    const QByteArray file = path.toUtf8();
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use it at
    // the same time.
    const int rc =
        sqlite3_open_v2(file.constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A failed open usually still yields a handle. The error text is read from it first, then
    // close releases it.
    if (rc != SQLITE_OK) {
        Failure failure = lastFailure(u"cannot open database"_s);
        close();
        return failure;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, int(kBusyTimeout.count()));
    return VoidResult::success();
}

void SqlConnection::close()
{
    // Statements are finalised before the handle goes, because sqlite3_close_v2 keeps a connection
    // alive until its last statement is finalised.
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    m_statements.clear();
    m_lastStatement = nullptr;
    m_lastSql.clear();
    m_transactionDepth = 0;
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

// Retries only while the database is busy; success or another error returns at once. The pause
// grows from 5 ms by 5 ms a round and stays at 50 ms from the tenth. Once the deadline has passed,
// the last busy failure is returned.
VoidResult SqlConnection::enableWal()
{
    const auto deadline = std::chrono::steady_clock::now() + kBusyTimeout;
    for (int attempt = 1;; ++attempt) {
        VoidResult switched = exec(u"PRAGMA journal_mode = WAL;"_s);
        const Failure *failure = switched.failure();
        const auto *cause = failure ? failure->as<DatabaseError>() : nullptr;
        if (!cause || (cause->code() & 0xff) != SQLITE_BUSY ||
            std::chrono::steady_clock::now() >= deadline)
            return switched;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(5 * attempt, 50)));
    }
}

VoidResult SqlConnection::exec(const QString &sql)
{
    if (!m_db)
        return lastFailure(sql);
    const QByteArray text = sql.toUtf8();
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, text.constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message =
            error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        // SQLite allocated this text, so it is released with sqlite3_free, after the copy above
        // has been made.
        sqlite3_free(error);
        return Failure{message,
                       std::make_shared<DatabaseError>(sqlite3_extended_errcode(m_db), message)};
    }
    return VoidResult::success();
}

Result<sqlite3_stmt *> SqlConnection::prepared(const QString &sql)
{
    if (!m_db)
        return lastFailure(sql);
    // A batch repeats one statement: its very text object skips the lookup.
    if (m_lastStatement && sql.constData() == m_lastSql.constData() &&
        sql.size() == m_lastSql.size()) {
        // A cached statement still holds its last run's position and arguments. Resetting allows
        // new bindings, and clearing stops an old argument from filling a parameter that is not
        // bound this time.
        sqlite3_reset(m_lastStatement);
        sqlite3_clear_bindings(m_lastStatement);
        return Success{m_lastStatement};
    }
    if (sqlite3_stmt *cached = m_statements.value(sql)) {
        // Holding the QString keeps its buffer in use, so the address comparison above cannot
        // match a different text placed in freed memory.
        m_lastSql = sql;
        m_lastStatement = cached;
        sqlite3_reset(cached);
        sqlite3_clear_bindings(cached);
        return Success{cached};
    }
    // Statements with lists of varying length have many texts; keep the cache bounded.
    if (m_statements.size() >= kStatementCacheLimit) {
        // The whole cache is emptied at once, which ends every statement handed out earlier. The
        // last-statement shortcut must go too, or it would return a finalised pointer.
        for (sqlite3_stmt *old : std::as_const(m_statements))
            sqlite3_finalize(old);
        m_statements.clear();
        m_lastStatement = nullptr;
        m_lastSql.clear();
    }
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db, text.constData(), int(text.size()),
                                      SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    // Nothing is cached for a text that fails to compile, so a later call tries it again.
    if (rc != SQLITE_OK)
        return lastFailure(u"prepare failed"_s);
    m_statements.insert(sql, statement);
    m_lastSql = sql;
    m_lastStatement = statement;
    return Success{statement};
}

namespace {

// Parameter indexes start at 1. A value that is none of the four handled types is bound as NULL.
int bindSqlValue(sqlite3_stmt *statement, int index, const SqlValue &value)
{
    if (const auto *number = std::get_if<qint64>(&value))
        return sqlite3_bind_int64(statement, index, *number);
    if (const auto *real = std::get_if<double>(&value))
        return sqlite3_bind_double(statement, index, *real);
    if (const auto *text = std::get_if<QString>(&value)) {
        // The database is UTF-8: converting here is cheaper than SQLite's own conversion.
        const QByteArray utf8 = text->toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local array is
        // gone before the statement runs.
        return sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()),
                                 SQLITE_TRANSIENT);
    }
    if (const auto *bytes = std::get_if<QByteArray>(&value)) {
        // An empty array still binds a zero-length BLOB, not NULL.
        return bytes->isEmpty() ? sqlite3_bind_zeroblob(statement, index, 0)
                                : sqlite3_bind_blob(statement, index, bytes->constData(),
                                                    int(bytes->size()), SQLITE_TRANSIENT);
    }
    return sqlite3_bind_null(statement, index);
}

} // namespace

VoidResult SqlConnection::query(const QString &sql, const std::vector<SqlValue> &args,
                                const std::function<void(const SqlRow &)> &onRow)
{
    auto prepare = prepared(sql);
    if (const Failure *f = prepare.failure())
        return *f;
    sqlite3_stmt *statement = *prepare.data();
    for (size_t i = 0; i < args.size(); ++i) {
        if (bindSqlValue(statement, int(i + 1), args[i]) != SQLITE_OK) {
            // The failure is built before the reset, while the connection still reports this
            // error.
            Failure failure = lastFailure(u"bind failed"_s);
            sqlite3_reset(statement);
            return failure;
        }
    }
    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            Failure failure = lastFailure(u"statement failed"_s);
            sqlite3_reset(statement);
            return failure;
        }
        const SqlRow row(statement);
        if (onRow)
            onRow(row);
        // The row has already been passed to onRow with an empty or zero value in place of the
        // NULL. Callers must therefore discard what they collected when the query fails.
        if (row.hadUnexpectedNull()) {
            sqlite3_reset(statement);
            const QString message = u"unexpected NULL in a NOT NULL column"_s;
            return Failure{message, std::make_shared<DatabaseError>(SQLITE_MISMATCH, message)};
        }
    }
    // Without a reset the cached statement would stay active and could keep its read lock.
    sqlite3_reset(statement);
    return VoidResult::success();
}

Result<int> SqlConnection::execute(const QString &sql, const std::vector<SqlValue> &args)
{
    VoidResult done = query(sql, args, {});
    if (const Failure *f = done.failure())
        return *f;
    // The count is that of the latest INSERT, UPDATE or DELETE; other statements leave the
    // previous number in place.
    return Success{sqlite3_changes(m_db)};
}

// The outermost level takes the write lock at once, so waiting for another writer happens here and
// not halfway through. Inner levels are savepoints named after the depth: at depth 1 the call
// opens nested_1 and the depth becomes 2.
VoidResult SqlConnection::beginTransaction()
{
    VoidResult done = m_transactionDepth == 0
                          ? exec(u"BEGIN IMMEDIATE;"_s)
                          : exec(u"SAVEPOINT nested_%1;"_s.arg(m_transactionDepth));
    if (done.isSuccess())
        ++m_transactionDepth;
    return done;
}

VoidResult SqlConnection::commitTransaction()
{
    // Lowered first, so that the name matches the one used at the start: depth 2 becomes 1 and
    // releases nested_1.
    --m_transactionDepth;
    VoidResult done = m_transactionDepth == 0
                          ? exec(u"COMMIT;"_s)
                          : exec(u"RELEASE nested_%1;"_s.arg(m_transactionDepth));
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then be refused.
    if (done.isFailure() && m_transactionDepth == 0)
        (void)exec(u"ROLLBACK;"_s);
    return done;
}

void SqlConnection::rollbackTransaction()
{
    --m_transactionDepth;
    // ROLLBACK TO undoes the changes but keeps the savepoint, so a RELEASE follows to remove it.
    if (m_transactionDepth == 0) {
        (void)exec(u"ROLLBACK;"_s);
    } else {
        (void)exec(u"ROLLBACK TO nested_%1;"_s.arg(m_transactionDepth));
        (void)exec(u"RELEASE nested_%1;"_s.arg(m_transactionDepth));
    }
}

qint64 SqlConnection::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

Result<int> SqlConnection::userVersion()
{
    auto rows = selectOne<int>(u"PRAGMA user_version;"_s, {},
                               [](const SqlRow &row) { return int(row.int64(0)); });
    if (const Failure *f = rows.failure())
        return *f;
    return Success{rows.data()->value_or(0)};
}

VoidResult SqlConnection::setUserVersion(int version)
{
    return exec(u"PRAGMA user_version = %1;"_s.arg(version));
}

Result<QStringList> SqlConnection::columnNames(const QString &table)
{
    // Column 1 of table_info is the column's name. An unknown table yields no rows, hence an empty
    // list and not a failure.
    auto rows = select<QString>(u"PRAGMA table_info('%1');"_s.arg(table), {},
                                [](const SqlRow &row) { return row.text(1); });
    if (const Failure *f = rows.failure())
        return *f;
    QStringList names;
    for (QString &name : *rows.data())
        names.append(std::move(name));
    return Success{names};
}

} // namespace tavrin
