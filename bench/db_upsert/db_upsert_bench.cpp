/*
 * Measures writing and reading cached messages in SQLite. Two benchmarks upsert the same generated
 * rows, one through the DAO and one with a bare prepared statement on the C API, so that their
 * times can be compared; a third reads one page of a large conversation. The DAO returns coroutine
 * tasks, which finish() drives to a result by running the Qt event loop. Each benchmark keeps its
 * database in a temporary directory of its own.
 */
#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/cached_messages_dao.h"
#include "base_repositories/local_persistence/sql_connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>

#include <QCoroTask>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

constexpr int kUpsertRows = 10000;
constexpr int kConversationRows = 100000;
constexpr int kNewestPage = 200;

// As parameters, the task and the output slot live in the coroutine frame across the co_await; the
// captures of a temporary lambda would not.
template <class T>
QCoro::Task<> storeUpsertBenchResult(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out)
{
    *out = co_await std::move(task);
}

// Spins the event loop until the task is done (the benchmark has no other work).
template <class T>
T finish(QCoro::Task<T> task)
{
    auto result = std::make_shared<std::optional<T>>();
    auto driver = storeUpsertBenchResult(std::move(task), result);
    std::optional<T> &value = *result;
    // Sleeps until an event arrives. There is no time limit, so a task that never completes keeps
    // the loop here.
    while (!value)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return std::move(*value);
}

// The ids depend on i alone, so the first round inserts and later rounds on the same database meet
// existing ids and update. For i = 3 and round = 2 the row is m3, created at 1700000003 and cached
// at 1700000002, with round 2 in its JSON.
std::vector<CachedMessagesCompanion> messageRows(int count, const QString &slug, int round)
{
    std::vector<CachedMessagesCompanion> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        rows.push_back(CachedMessagesCompanion::insert(
            u"m%1"_s.arg(i), slug, Instant::fromSecs(1700000000 + i),
            u"{\"id\":\"m%1\",\"message\":\"hello number %1\",\"round\":%2}"_s.arg(i).arg(round),
            Instant::fromSecs(1700000000 + round),
            std::optional<Instant>(Instant::fromSecs(1700000000 + i)), false));
    }
    return rows;
}

// Finishing a deleteAll() puts the database to work once before anything is timed. The directory
// is only borrowed and must outlive the database, so callers declare it first.
std::unique_ptr<AppDatabase> openDatabase(const QTemporaryDir &dir)
{
    const QString folder = dir.path();
    auto db = std::make_unique<AppDatabase>(AppDatabase::Options{[folder] { return folder; }, {}});
    (void)finish(db->cachedMessagesDao().deleteAll());
    return db;
}

void upsertThroughDao(benchmark::State &state)
{
    QTemporaryDir dir;
    auto db = openDatabase(dir);
    int round = 0;
    for (auto _ : state) {
        // Building the rows is kept out of the time; each pass needs a new vector because the last
        // one was moved away.
        state.PauseTiming();
        auto rows = messageRows(kUpsertRows, u"room"_s, ++round);
        state.ResumeTiming();
        const VoidResult done = finish(db->cachedMessagesDao().upsertAll(std::move(rows)));
        if (done.isFailure())
            state.SkipWithError("upsert failed");
    }
    state.SetItemsProcessed(state.iterations() * kUpsertRows);
}
// Real time: the work runs on the database's worker thread, so the calling
// thread's CPU time would leave it out.
BENCHMARK(upsertThroughDao)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: one prepared statement in a loop inside one transaction,
// on the same schema, straight on the C API, opened as the DAO's connection
// opens (no per-connection mutex, the same pragmas).
void upsertPlainPreparedLoop(benchmark::State &state)
{
    QTemporaryDir dir;
    // Opened through AppDatabase so that the file and its table exist, then closed before the raw
    // connection takes over. The path has to be read before the reset.
    auto db = openDatabase(dir);
    const QString file = db->databasePath();
    db.reset();
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &raw,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(raw, 5000);
    sqlite3_exec(raw, "PRAGMA journal_mode = WAL; PRAGMA secure_delete = ON;", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(
        raw,
        "INSERT INTO cached_messages (message_id, conversation_slug, created_at, updated_at, "
        "is_deleted, "
        "raw_json, cached_at) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (message_id) DO UPDATE SET "
        "conversation_slug = excluded.conversation_slug, created_at = excluded.created_at, "
        "updated_at = excluded.updated_at, is_deleted = excluded.is_deleted, "
        "raw_json = excluded.raw_json, cached_at = excluded.cached_at;",
        -1, &statement, nullptr);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rows = messageRows(kUpsertRows, u"room"_s, ++round);
        state.ResumeTiming();
        // Takes the write lock at once and lets all 10,000 rows share one commit.
        sqlite3_exec(raw, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
        for (const CachedMessagesCompanion &row : rows) {
            const QByteArray id = row.messageId->toUtf8();
            const QByteArray slug = row.conversationSlug->toUtf8();
            const QByteArray json = row.rawJson->toUtf8();
            sqlite3_bind_text(statement, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, slug.constData(), int(slug.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(statement, 3, toDbSeconds(*row.createdAt));
            // Dereferenced twice: messageRows passes an optional Instant, held in a field that is
            // itself optional.
            sqlite3_bind_int64(statement, 4, toDbSeconds(**row.updatedAt));
            sqlite3_bind_int64(statement, 5, *row.isDeleted ? 1 : 0);
            sqlite3_bind_text(statement, 6, json.constData(), int(json.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(statement, 7, toDbSeconds(*row.cachedAt));
            const int stepped = sqlite3_step(statement);
            // The statement must be reset before it can be bound again; the step's result is saved
            // first for the test below.
            sqlite3_reset(statement);
            if (stepped != SQLITE_DONE) {
                state.SkipWithError("upsert failed");
                break;
            }
        }
        sqlite3_exec(raw, "COMMIT;", nullptr, nullptr, nullptr);
    }
    // sqlite3_close refuses while a statement is still open, so it is finalized first.
    sqlite3_finalize(statement);
    sqlite3_close(raw);
    state.SetItemsProcessed(state.iterations() * kUpsertRows);
}
BENCHMARK(upsertPlainPreparedLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

void readNewestPageOfLargeConversation(benchmark::State &state)
{
    QTemporaryDir dir;
    auto db = openDatabase(dir);
    (void)finish(
        db->cachedMessagesDao().upsertAll(messageRows(kConversationRows, u"big-room"_s, 1)));
    (void)finish(db->cachedMessagesDao().upsertAll(messageRows(1000, u"other-room"_s, 1)));
    // The seeding above is untimed, as the clock starts with this loop.
    for (auto _ : state) {
        auto page = finish(db->cachedMessagesDao().messagesForSlug(u"big-room"_s, kNewestPage));
        if (!page.data() || page.data()->size() != size_t(kNewestPage))
            state.SkipWithError("wrong page");
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(readNewestPageOfLargeConversation)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace tavrin
