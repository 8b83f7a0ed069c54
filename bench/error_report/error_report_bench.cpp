/*
 * Measures what storing one error report costs, with three benchmarks fed by the same synthetic
 * event. One persists the event through the report service and its database worker, one writes
 * rows of the same shape straight through the SQLite C API as a baseline, and one times only the
 * part of a capture that holds up the calling thread. Work that ends on another thread comes back
 * through finish, which runs this thread's event loop until the result is there. Each benchmark
 * owns a temporary folder, declared before its database so that the files outlive the connection.
 */
#include "base_repositories/local_persistence/sql_connection.h"
#include "core/time/clock.h"
#include "core/time/random_source.h"
#include "error_reporter/api/hub.h"
#include "error_reporter/client/error_report_client.h"
#include "error_reporter/database/report_database.h"
#include "error_reporter/model/report_json.h"
#include "error_reporter/options/error_report_options.h"
#include "error_reporter/store/report_service.h"
#include "error_reporter/transport/http_report_sender.h"
#include "error_reporter/transport/store_report_transport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>

#include <QCoroTask>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// These sizes shape the event that sizedEvent builds for all three benchmarks, so changing one
// shifts every figure together and makes it incomparable with earlier runs.
constexpr int kFrames = 30;
constexpr int kBreadcrumbs = 10;
constexpr int kTags = 3;
constexpr int kContexts = 5;

// Blocks the caller until the task has a result while still delivering this thread's events, which
// a coroutine resumed through the event loop depends on. A task that never completes keeps this
// from returning.
template <class T>
T finish(QCoro::Task<T> task)
{
    // The optional doubles as the done flag, so T needs no default constructor.
    std::optional<T> value;
    auto driver = [&]() -> QCoro::Task<> { value = co_await std::move(task); }();
    // WaitForMoreEvents sleeps between events instead of spinning, which would otherwise compete
    // with the worker thread for CPU time during a measurement.
    while (!value)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return std::move(*value);
}

ReportBreadcrumb breadcrumb(int n, Instant at)
{
    ReportBreadcrumb b;
    b.type = u"navigation"_s;
    b.category = u"route"_s;
    b.message = u"opened page %1"_s.arg(n);
    b.data = ReportMap{{"from", "/a"}, {"to", "/b"}, {"n", n}};
    b.timestamp = at;
    return b;
}

// The sized event: 30 frames, 10 breadcrumbs, 3 tags, 5 contexts and a user.
ReportEvent sizedEvent(Instant at)
{
    ReportEvent event;
    event.eventId = ReportId::newId();
    event.timestamp = at;
    event.release = u"1.0.0"_s;
    event.environment = u"production"_s;
    ReportException x;
    x.type = u"std::runtime_error"_s;
    x.value = u"the store could not be written"_s;
    x.mechanism.type = u"manual"_s;
    x.mechanism.handled = true;
    ReportStackTrace trace;
    for (int i = 0; i < kFrames; ++i) {
        ReportStackFrame f;
        f.function = u"tavrin::Component%1::run()"_s.arg(i);
        f.absPath = u"/build/src/component_%1.cpp"_s.arg(i);
        f.filename = u"component_%1.cpp"_s.arg(i);
        f.module = u"/usr/bin/tavrin"_s;
        f.lineno = 100 + i;
        // The first arg replaces all three %1 marks and the second fills %2: i = 4 gives "#4
        // tavrin::Component4::run() at /build/src/component_4.cpp:104". The number after the colon
        // has to stay equal to lineno above.
        f.raw = u"#%1 tavrin::Component%1::run() at /build/src/component_%1.cpp:%2"_s.arg(i).arg(
            100 + i);
        trace.frames.push_back(f);
    }
    x.stacktrace = trace;
    event.exceptions.push_back(x);
    for (int i = 0; i < kBreadcrumbs; ++i)
        event.breadcrumbs.push_back(breadcrumb(i, at));
    for (int i = 0; i < kTags; ++i)
        event.tags.set(u"tag%1"_s.arg(i), u"value %1"_s.arg(i));
    event.contexts.device = ReportMap{{"model", "desktop"}};
    event.contexts.app = ReportMap{{"name", "Tavrin"}};
    event.contexts.os = ReportMap{{"name", "Linux"}};
    event.contexts.runtime = ReportMap{{"name", "Qt"}};
    event.contexts.culture = ReportMap{{"locale", "my"}};
    event.user = ReportUser{u"7"_s, u"aye"_s, u"aye@example.test"_s, {}, {}};
    return event;
}

ReportDatabase::Options folderOptions(const QTemporaryDir &dir)
{
    // The path is captured by value, so the options do not refer to dir. The folder itself still
    // disappears with dir, which therefore has to outlive the database.
    return ReportDatabase::Options{[p = dir.path()] { return p; }, {}};
}

// The event store: one persist (grouping check and every row in one
// transaction, committed) through the worker thread.
void persistThroughStore(benchmark::State &state)
{
    QTemporaryDir dir;
    ReportDatabase db(folderOptions(dir));
    ReportServiceImpl service(db, systemClock());
    for (auto _ : state) {
        state.PauseTiming();
        // Building the event formats dozens of strings, so it happens with the clock paused. Each
        // iteration gets a new id and the current time.
        ReportEvent event = sizedEvent(systemClock().now());
        state.ResumeTiming();
        if (finish(service.persistEvent(std::move(event), std::chrono::hours(1))).isFailure())
            state.SkipWithError("persist failed");
    }
}
BENCHMARK(persistThroughStore)->Unit(benchmark::kMicrosecond);

void bindText(sqlite3_stmt *s, int i, const QByteArray &text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns. Callers rely on this,
    // as they pass temporaries from toUtf8() that are gone before the statement is stepped. The
    // index counts from 1.
    sqlite3_bind_text(s, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// The baseline: the same rows with prepared statements in one transaction, on
// the same schema and settings, straight on the C API on this thread.
void plainPreparedLoop(benchmark::State &state)
{
    QTemporaryDir dir;
    QString file;
    {
        // Running an empty job and waiting for it leaves behind a database file with the schema
        // that the statements below need. The inner scope destroys this object before the raw
        // connection opens the same file.
        ReportDatabase db(folderOptions(dir));
        (void)finish(db.run<int>([](SqlConnection &) { return Result<int>(Success{0}); }));
        file = db.filePath();
    }
    sqlite3 *raw = nullptr;
    sqlite3_open(file.toUtf8().constData(), &raw);
    // WAL mode is stored in the file, but foreign_keys and synchronous belong to a connection and
    // have to be set again on this one. With other settings the commit would cost something
    // different and the comparison would mean little.
    sqlite3_exec(
        raw, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;",
        nullptr, nullptr, nullptr);
    // Each statement is compiled once, before the loop, so SQL parsing stays out of the measured
    // time.
    const auto prepare = [raw](const char *sql) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(raw, sql, -1, &s, nullptr);
        return s;
    };
    sqlite3_stmt *exists = prepare("SELECT EXISTS(SELECT 1 FROM report_events WHERE group_key = ? "
                                   "AND upload_suppressed = 0 AND created_at >= ?);");
    sqlite3_stmt *eventRow = prepare(
        "INSERT INTO report_events (event_id, timestamp, level, platform, release, environment, "
        "sdk_name, sdk_version, created_at, group_key, upload_suppressed) VALUES (?, ?, 'error', "
        "'other', ?, ?, 'faultbook', '0.0.63', ?, ?, 0);");
    sqlite3_stmt *exceptionRow = prepare(
        "INSERT INTO report_exceptions (event_id, chain_index, type, value, mechanism_type, "
        "mechanism_handled, created_at) VALUES (?, 0, ?, ?, 'manual', 1, ?);");
    sqlite3_stmt *frameRow = prepare(
        "INSERT INTO report_stack_frames (exception_id, frame_index, abs_path, filename, function, "
        "module, lineno, in_app, raw, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?);");
    sqlite3_stmt *crumbRow = prepare(
        "INSERT INTO report_breadcrumbs (event_id, seq, timestamp, level, type, category, message, "
        "data_json, created_at) VALUES (?, ?, ?, 'info', ?, ?, ?, ?, ?);");
    sqlite3_stmt *tagRow =
        prepare("INSERT INTO report_tags (event_id, key, value, created_at) VALUES (?, ?, ?, ?);");
    sqlite3_stmt *contextRow = prepare(
        "INSERT INTO report_contexts (event_id, kind, data_json, created_at) VALUES (?, ?, ?, ?);");
    sqlite3_stmt *userRow = prepare("INSERT INTO report_user (event_id, user_id, username, email, "
                                    "created_at) VALUES (?, ?, ?, ?, ?);");
    // The reset makes the statement ready to be bound again, since SQLite refuses new bindings on
    // one that is still being stepped. It does not clear the old values, so a parameter left
    // unbound would silently keep the one from the previous row.
    const auto run = [](sqlite3_stmt *s) {
        sqlite3_step(s);
        sqlite3_reset(s);
    };
    for (auto _ : state) {
        state.PauseTiming();
        const ReportEvent event = sizedEvent(systemClock().now());
        const QByteArray id = event.eventId.value().toUtf8();
        const qint64 now = systemClock().now().millis();
        state.ResumeTiming();
        // One transaction holds the lookup and all the inserts, so an iteration pays for a single
        // commit. The frames, breadcrumbs and tags alone are 43 rows. IMMEDIATE takes the write
        // lock here and not at the first insert.
        sqlite3_exec(raw, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
        // The key is fixed and is also stored with the event below, so from the second iteration
        // on the lookup can match a row written earlier.
        bindText(exists, 1, "0123456789abcdef");
        // 3,600,000 ms is one hour, the same window that persistThroughStore passes.
        sqlite3_bind_int64(exists, 2, now - 3'600'000);
        // Only the cost of the lookup matters: its answer is not read, and the event row has
        // upload_suppressed fixed at 0.
        run(exists);
        bindText(eventRow, 1, id);
        sqlite3_bind_int64(eventRow, 2, event.timestamp.millis());
        bindText(eventRow, 3, event.release->toUtf8());
        bindText(eventRow, 4, event.environment->toUtf8());
        sqlite3_bind_int64(eventRow, 5, now);
        bindText(eventRow, 6, "0123456789abcdef");
        run(eventRow);
        // The optionals dereferenced from here on are all filled in by sizedEvent. A field dropped
        // there has to be dropped here too, because dereferencing an empty optional is undefined.
        const ReportException &x = event.exceptions[0];
        bindText(exceptionRow, 1, id);
        bindText(exceptionRow, 2, x.type.toUtf8());
        bindText(exceptionRow, 3, x.value->toUtf8());
        sqlite3_bind_int64(exceptionRow, 4, now);
        run(exceptionRow);
        // Read before the next insert, which would replace the value. The frame rows refer to
        // their exception through it.
        const qint64 exceptionId = sqlite3_last_insert_rowid(raw);
        for (size_t j = 0; j < x.stacktrace->frames.size(); ++j) {
            const ReportStackFrame &f = x.stacktrace->frames[j];
            sqlite3_bind_int64(frameRow, 1, exceptionId);
            sqlite3_bind_int64(frameRow, 2, qint64(j));
            bindText(frameRow, 3, f.absPath->toUtf8());
            bindText(frameRow, 4, f.filename->toUtf8());
            bindText(frameRow, 5, f.function->toUtf8());
            bindText(frameRow, 6, f.module->toUtf8());
            sqlite3_bind_int64(frameRow, 7, *f.lineno);
            bindText(frameRow, 8, f.raw->toUtf8());
            sqlite3_bind_int64(frameRow, 9, now);
            run(frameRow);
        }
        for (size_t k = 0; k < event.breadcrumbs.size(); ++k) {
            const ReportBreadcrumb &b = event.breadcrumbs[k];
            bindText(crumbRow, 1, id);
            sqlite3_bind_int64(crumbRow, 2, qint64(k));
            sqlite3_bind_int64(crumbRow, 3, b.timestamp.millis());
            bindText(crumbRow, 4, b.type.toUtf8());
            bindText(crumbRow, 5, b.category->toUtf8());
            bindText(crumbRow, 6, b.message->toUtf8());
            // The JSON text is made inside the timed part, like the UTF-8 conversions, because
            // turning values into columns is part of writing a row.
            bindText(crumbRow, 7, jsonText(*b.data));
            sqlite3_bind_int64(crumbRow, 8, now);
            run(crumbRow);
        }
        for (const auto &[key, value] : event.tags) {
            bindText(tagRow, 1, id);
            bindText(tagRow, 2, key.toUtf8());
            bindText(tagRow, 3, value.toUtf8());
            sqlite3_bind_int64(tagRow, 4, now);
            run(tagRow);
        }
        for (const auto &[kind, data] : event.contexts.entries()) {
            bindText(contextRow, 1, id);
            bindText(contextRow, 2, kind.toUtf8());
            bindText(contextRow, 3, jsonText(data));
            sqlite3_bind_int64(contextRow, 4, now);
            run(contextRow);
        }
        bindText(userRow, 1, id);
        bindText(userRow, 2, event.user->id->toUtf8());
        bindText(userRow, 3, event.user->username->toUtf8());
        bindText(userRow, 4, event.user->email->toUtf8());
        sqlite3_bind_int64(userRow, 5, now);
        run(userRow);
        sqlite3_exec(raw, "COMMIT;", nullptr, nullptr, nullptr);
    }
    // Statements go before the connection: sqlite3_close refuses to close while one of them is
    // still open.
    for (sqlite3_stmt *s :
         {exists, eventRow, exceptionRow, frameRow, crumbRow, tagRow, contextRow, userRow})
        sqlite3_finalize(s);
    sqlite3_close(raw);
}
BENCHMARK(plainPreparedLoop)->Unit(benchmark::kMicrosecond);

// The UI thread's share of one capture: from the call until its persist is
// queued on the worker (parsing, scope merge, redaction, grouping), timed by
// hand; the rest of the capture finishes outside the timing.
void captureUiThreadShare(benchmark::State &state)
{
    QTemporaryDir dir;
    ReportDatabase db(folderOptions(dir));
    ErrorReportOptions options;
    // The limit equals the number of breadcrumbs added below.
    options.maxBreadcrumbs = kBreadcrumbs;
    ReportServiceImpl service(db, systemClock());
    ReportRepository repository(service);
    StoreReportTransport transport(repository, nullptr);
    ErrorReportClientImpl client(options, transport);
    Hub hub(client, options, systemClock(), systemRandom());
    const ReportEvent shape = sizedEvent(systemClock().now());
    for (const ReportBreadcrumb &b : shape.breadcrumbs)
        hub.addBreadcrumb(b);
    hub.configureScope([&shape](Scope &scope) {
        for (const auto &[key, value] : shape.tags)
            scope.setTag(key, value);
        scope.contexts = shape.contexts;
        scope.user = shape.user;
    });
    // Joins the frames into one text trace, a line per frame, because captureException is handed
    // the stack as a string. The first line begins "#0 tavrin::Component0::run()" and ends "in
    // /usr/bin/tavrin".
    QString stack;
    for (const ReportStackFrame &f : shape.exceptions[0].stacktrace->frames)
        stack += *f.raw + u" in /usr/bin/tavrin\n"_s;
    quintptr n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Braces evaluate their items from left to right, so ++n takes effect before n is read:
        // the first call passes "failure 1" together with 1. QCoro tasks start running at the
        // call, so the work up to the first suspension is done when this returns.
        auto capturing = hub.captureException(
            CapturedError{u"std::runtime_error"_s, u"failure %1"_s.arg(++n), n}, stack);
        const auto queued = std::chrono::steady_clock::now();
        // Google Benchmark expects seconds here, so 250 us is passed as 0.00025. The unit chosen
        // at registration affects only the printed figure.
        state.SetIterationTime(std::chrono::duration<double>(queued - start).count());
        // Waiting here, after the second time stamp, also keeps captures from overlapping: the
        // next one starts only when this one is complete.
        if (!finish(std::move(capturing)))
            state.SkipWithError("capture failed");
    }
}
// Manual time makes the reported figure the one handed to SetIterationTime; without it the wait in
// finish would be counted. Five repetitions are summarised as aggregates instead of being listed
// one by one.
BENCHMARK(captureUiThreadShare)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
} // namespace tavrin
