/*
 * Stores error events across several SQL tables, rebuilds them, and tracks which still have to be
 * uploaded. Each service method is a coroutine that passes a lambda to the database's run() and
 * awaits its Result; the free functions do the SQL on the connection that lambda receives. An
 * event is written by persistEvent, offered by listUnsentEventIds, read back by loadFullEvent and
 * taken off the list by markEventSent. What insertEventRows writes and loadEvent reads must stay
 * in step: column meaning, JSON form and the index columns that keep the order of lists.
 */
#include "error_reporter/store/report_service.h"

#include "core/time/clock.h"
#include "error_reporter/client/capture_mark.h"
#include "error_reporter/client/event_grouping.h"
#include "error_reporter/database/report_database.h"
#include "error_reporter/logging.h"
#include "error_reporter/model/report_json.h"

#include <QHash>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// An absent text is bound as a default SqlValue instead of an empty text, so that loadEvent's
// optText reads can tell the two apart.
SqlValue optText(const std::optional<QString> &value)
{
    return value ? SqlValue(*value) : SqlValue{};
}

SqlValue optJson(const std::optional<ReportMap> &value)
{
    return value ? SqlValue(QString::fromUtf8(jsonText(*value))) : SqlValue{};
}

// Writes the event's main row first, then its child rows, each tied to it by the event id or, for
// frames, by the exception's row id. The first failing insert ends the work and is returned, with
// nothing undone here, so the caller has to run this inside a transaction, as persistEvent does.
// The 0 in the successful result carries no information.
Result<int> insertEventRows(SqlConnection &db, const ReportEvent &e, qint64 now,
                            const QString &groupKey, bool suppressed)
{
    std::optional<QString> fingerprint;
    // The list is kept in one column as a JSON array: entries a and b become ["a","b"]. An empty
    // fingerprint is stored as an empty array and so stays distinct from an absent one.
    if (e.fingerprint) {
        ReportValue list = ReportValue::array();
        for (const QString &entry : *e.fingerprint)
            list.push_back(utf8(entry));
        fingerprint = QString::fromUtf8(jsonText(list));
    }
    const QString &id = e.eventId.value();
    // The values are bound by position and must follow the column list exactly. sent_at is not in
    // that list: markEventSent fills it later, and listUnsentEventIds looks for rows where it is
    // null.
    auto inserted = db.execute(
        u"INSERT INTO report_events (event_id, timestamp, level, platform, logger, release, "
        "dist, environment, transaction_name, message, fingerprint, sdk_name, sdk_version, "
        "created_at, group_key, upload_suppressed) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"_s,
        {sqlValue(id), sqlValue(e.timestamp.millis()), sqlValue(wireName(e.level)),
         sqlValue(e.platform), optText(e.logger), optText(e.release), optText(e.dist),
         optText(e.environment), optText(e.transaction),
         e.message ? SqlValue(e.message->formatted) : SqlValue{}, optText(fingerprint),
         sqlValue(e.sdk.name), sqlValue(e.sdk.version), sqlValue(now), sqlValue(groupKey),
         sqlValue(suppressed)});
    if (const Failure *f = inserted.failure())
        return *f;

    // The position in the vector is stored as chain_index, which loadEvent sorts by to restore the
    // order of the chain.
    for (size_t i = 0; i < e.exceptions.size(); ++i) {
        const ReportException &x = e.exceptions[i];
        auto row = db.execute(
            u"INSERT INTO report_exceptions (event_id, chain_index, type, value, module, "
            "mechanism_type, mechanism_handled, mechanism_synthetic, mechanism_description, "
            "mechanism_data_json, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"_s,
            {sqlValue(id), sqlValue(qint64(i)), sqlValue(x.type), optText(x.value),
             optText(x.module), sqlValue(x.mechanism.type), sqlValue(x.mechanism.handled),
             sqlValue(x.mechanism.synthetic), optText(x.mechanism.description),
             optJson(x.mechanism.data), sqlValue(now)});
        if (const Failure *f = row.failure())
            return *f;
        // Without a trace there are no frames to write. A trace with an empty frame list writes no
        // rows either, so it loads back as no trace at all.
        if (!x.stacktrace)
            continue;
        // Has to be read before the first frame is inserted, because every further insert changes
        // the last row id. All frames of this exception then use the saved number as their
        // exception_id.
        const qint64 exceptionRow = db.lastInsertRowId();
        for (size_t j = 0; j < x.stacktrace->frames.size(); ++j) {
            const ReportStackFrame &fr = x.stacktrace->frames[j];
            auto frame = db.execute(
                u"INSERT INTO report_stack_frames (exception_id, frame_index, abs_path, filename, "
                "function, module, lineno, colno, in_app, raw, created_at) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"_s,
                {sqlValue(exceptionRow), sqlValue(qint64(j)), optText(fr.absPath),
                 optText(fr.filename), optText(fr.function), optText(fr.module),
                 sqlValue(fr.lineno), sqlValue(fr.colno), sqlValue(fr.inApp), optText(fr.raw),
                 sqlValue(now)});
            if (const Failure *f = frame.failure())
                return *f;
        }
    }
    // seq keeps the order of the breadcrumbs even when several share one timestamp.
    for (size_t k = 0; k < e.breadcrumbs.size(); ++k) {
        const ReportBreadcrumb &b = e.breadcrumbs[k];
        auto crumb = db.execute(
            u"INSERT INTO report_breadcrumbs (event_id, seq, timestamp, level, type, category, "
            "message, data_json, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);"_s,
            {sqlValue(id), sqlValue(qint64(k)), sqlValue(b.timestamp.millis()),
             sqlValue(wireName(b.level)), sqlValue(b.type), optText(b.category), optText(b.message),
             optJson(b.data), sqlValue(now)});
        if (const Failure *f = crumb.failure())
            return *f;
    }
    for (const auto &[key, value] : e.tags) {
        auto tag = db.execute(u"INSERT INTO report_tags (event_id, key, value, created_at) "
                              "VALUES (?, ?, ?, ?);"_s,
                              {sqlValue(id), sqlValue(key), sqlValue(value), sqlValue(now)});
        if (const Failure *f = tag.failure())
            return *f;
    }
    // Typed and free-form contexts share this table and differ only in kind; loadEvent uses that
    // text to put each one back in its place.
    for (const auto &[kind, data] : e.contexts.entries()) {
        auto context =
            db.execute(u"INSERT INTO report_contexts (event_id, kind, data_json, created_at) "
                       "VALUES (?, ?, ?, ?);"_s,
                       {sqlValue(id), sqlValue(kind), sqlValue(QString::fromUtf8(jsonText(data))),
                        sqlValue(now)});
        if (const Failure *f = context.failure())
            return *f;
    }
    if (e.user) {
        const ReportUser &u = *e.user;
        auto user = db.execute(
            u"INSERT INTO report_user (event_id, user_id, username, email, ip_address, data_json, "
            "created_at) VALUES (?, ?, ?, ?, ?, ?, ?);"_s,
            {sqlValue(id), optText(u.id), optText(u.username), optText(u.email),
             optText(u.ipAddress), optJson(u.data), sqlValue(now)});
        if (const Failure *f = user.failure())
            return *f;
    }
    return Success{0};
}

// A stored JSON object; a text that no longer decodes to one fails the load.
std::optional<ReportMap> decodeObject(const std::optional<QString> &text, bool &bad)
{
    // An absent text is a valid outcome and leaves bad alone, while a broken one also returns
    // nullopt but sets bad. The flag is the only way to tell them apart. It is never cleared here,
    // so a caller sharing one flag between calls must check it after each call and stop.
    if (!text)
        return std::nullopt;
    // With exceptions switched off, malformed text yields a discarded value instead of a throw.
    // The second check is still needed: [1,2] parses well but is not an object.
    ReportMap value = ReportMap::parse(text->toStdString(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        bad = true;
        return std::nullopt;
    }
    return value;
}

Failure undecodable(const QString &what, const QString &id)
{
    return Failure{u"stored %1 of event %2 does not decode"_s.arg(what, id), {}};
}

// Has three outcomes: a Failure when a query fails or stored JSON does not decode, a success
// holding nullopt when no event has this id, and a success holding the rebuilt event. One
// undecodable part fails the whole load; no partly filled event is returned.
Result<std::optional<ReportEvent>> loadEvent(SqlConnection &db, const QString &id)
{
    // Level and fingerprint leave the row lambda as raw text. The lambda can only return a row,
    // not a Failure, so they are decoded after the query.
    struct EventRow {
        ReportEvent event;
        std::optional<QString> fingerprint;
        QString level;
    };
    // The numbers in the lambda are positions in the SELECT list, so adding or moving a column
    // there means renumbering the reads.
    auto found = db.selectOne<EventRow>(
        u"SELECT event_id, timestamp, level, platform, logger, release, dist, environment, "
        "transaction_name, message, fingerprint, sdk_name, sdk_version FROM report_events "
        "WHERE event_id = ? LIMIT 1;"_s,
        {sqlValue(id)}, [](const SqlRow &r) {
            EventRow row;
            row.event.eventId = ReportId(r.text(0));
            row.event.timestamp = Instant::fromMillis(r.int64(1));
            row.level = r.text(2);
            row.event.platform = r.text(3);
            row.event.logger = r.optText(4);
            row.event.release = r.optText(5);
            row.event.dist = r.optText(6);
            row.event.environment = r.optText(7);
            row.event.transaction = r.optText(8);
            // Only the formatted text has a column, so the message's other two fields come back
            // empty.
            if (std::optional<QString> m = r.optText(9))
                row.event.message = ReportMessage{*m, std::nullopt, std::nullopt};
            row.fingerprint = r.optText(10);
            row.event.sdk = SdkVersion{r.text(11), r.text(12)};
            return row;
        });
    if (const Failure *f = found.failure())
        return *f;
    // The query itself succeeded but found no row, which is reported as a success without an
    // event.
    if (!*found.data())
        return Success{std::optional<ReportEvent>{}};
    EventRow head = std::move(**found.data());
    ReportEvent &event = head.event;
    // An unknown level does not fail the load as broken JSON does; the event is taken as an Error.
    // Breadcrumbs fall back to Info in the same way.
    event.level = levelFromWire(head.level).value_or(ReportLevel::Error);
    bool bad = false;
    if (head.fingerprint) {
        ReportValue list = ReportValue::parse(head.fingerprint->toStdString(), nullptr, false);
        if (list.is_discarded() || !list.is_array())
            return undecodable(u"fingerprint"_s, id);
        QStringList entries;
        for (const ReportValue &entry : list) {
            // Every entry must be a string: ["a",1] is a valid array but still fails the load.
            if (!entry.is_string())
                return undecodable(u"fingerprint"_s, id);
            entries << fromUtf8(entry.get<std::string>());
        }
        event.fingerprint = entries;
    }

    // The row id is kept beside the exception because the frames refer to it, and the mechanism
    // data stays text until it can be decoded outside the lambda.
    struct ExceptionRow {
        qint64 rowId;
        ReportException exception;
        std::optional<QString> dataJson;
    };
    auto exceptions = db.select<ExceptionRow>(
        u"SELECT id, type, value, module, mechanism_type, mechanism_handled, "
        "mechanism_synthetic, mechanism_description, mechanism_data_json FROM report_exceptions "
        "WHERE event_id = ? ORDER BY chain_index ASC;"_s,
        {sqlValue(id)}, [](const SqlRow &r) {
            ExceptionRow row{r.int64(0), {}, r.optText(8)};
            row.exception.type = r.text(1);
            row.exception.value = r.optText(2);
            row.exception.module = r.optText(3);
            row.exception.mechanism.type = r.text(4);
            row.exception.mechanism.handled = r.boolean(5);
            row.exception.mechanism.synthetic = r.boolean(6);
            row.exception.mechanism.description = r.optText(7);
            return row;
        });
    if (const Failure *f = exceptions.failure())
        return *f;
    // Frames are fetched with one query for all exceptions, which is only worthwhile when there is
    // at least one.
    if (!exceptions.data()->empty()) {
        QStringList ids;
        for (const ExceptionRow &x : *exceptions.data())
            ids << QString::number(x.rowId);
        // The ids are integers just read from report_exceptions and the list varies in length, so
        // they are joined into the statement: rows 4 and 5 give IN (4, 5). Sorting by frame_index
        // within each exception matters, as the grouping below keeps the order in which rows
        // arrive.
        auto frames = db.select<std::pair<qint64, ReportStackFrame>>(
            u"SELECT exception_id, abs_path, filename, function, module, lineno, colno, in_app, "
            "raw FROM report_stack_frames WHERE exception_id IN (%1) "
            "ORDER BY exception_id, frame_index ASC;"_s.arg(ids.join(u", "_s)),
            {}, [](const SqlRow &r) {
                ReportStackFrame frame;
                frame.absPath = r.optText(1);
                frame.filename = r.optText(2);
                frame.function = r.optText(3);
                frame.module = r.optText(4);
                frame.lineno = r.optInt64(5);
                frame.colno = r.optInt64(6);
                frame.inApp = r.boolean(7);
                frame.raw = r.optText(8);
                return std::pair{r.int64(0), std::move(frame)};
            });
        if (const Failure *f = frames.failure())
            return *f;
        // Appending in query order leaves each exception's frames sorted by frame_index.
        QHash<qint64, std::vector<ReportStackFrame>> byException;
        for (auto &[owner, frame] : *frames.data())
            byException[owner].push_back(std::move(frame));
        // Walks the exceptions in chain_index order, so they are pushed onto the event in the
        // order they were stored. The flag is tested right after decoding, before the exception is
        // added.
        for (ExceptionRow &x : *exceptions.data()) {
            x.exception.mechanism.data = decodeObject(x.dataJson, bad);
            if (bad)
                return undecodable(u"mechanism data"_s, id);
            // An exception with no frame rows keeps its stacktrace unset.
            if (auto it = byException.find(x.rowId); it != byException.end())
                x.exception.stacktrace = ReportStackTrace{std::move(*it)};
            event.exceptions.push_back(std::move(x.exception));
        }
    }

    struct CrumbRow {
        ReportBreadcrumb crumb;
        QString level;
        std::optional<QString> dataJson;
    };
    auto crumbs = db.select<CrumbRow>(
        u"SELECT timestamp, level, type, category, message, data_json FROM report_breadcrumbs "
        "WHERE event_id = ? ORDER BY seq ASC;"_s,
        {sqlValue(id)}, [](const SqlRow &r) {
            CrumbRow row{{}, r.text(1), r.optText(5)};
            row.crumb.timestamp = Instant::fromMillis(r.int64(0));
            row.crumb.type = r.text(2);
            row.crumb.category = r.optText(3);
            row.crumb.message = r.optText(4);
            return row;
        });
    if (const Failure *f = crumbs.failure())
        return *f;
    for (CrumbRow &c : *crumbs.data()) {
        // An unknown level becomes Info here, not Error as for the event itself.
        c.crumb.level = levelFromWire(c.level).value_or(ReportLevel::Info);
        c.crumb.data = decodeObject(c.dataJson, bad);
        if (bad)
            return undecodable(u"breadcrumb data"_s, id);
        event.breadcrumbs.push_back(std::move(c.crumb));
    }

    // The query sets no order, so code that uses the loaded tags must not rely on the order in
    // which they were captured.
    auto tags = db.select<std::pair<QString, QString>>(
        u"SELECT key, value FROM report_tags WHERE event_id = ?;"_s, {sqlValue(id)},
        [](const SqlRow &r) {
            return std::pair{r.text(0), r.text(1)};
        });
    if (const Failure *f = tags.failure())
        return *f;
    for (const auto &[key, value] : *tags.data())
        event.tags.set(key, value);

    auto contexts = db.select<std::pair<QString, QString>>(
        u"SELECT kind, data_json FROM report_contexts WHERE event_id = ?;"_s, {sqlValue(id)},
        [](const SqlRow &r) {
            return std::pair{r.text(0), r.text(1)};
        });
    if (const Failure *f = contexts.failure())
        return *f;
    for (const auto &[kind, text] : *contexts.data()) {
        // The text is always present here, so decodeObject returns either an object or a set flag.
        // Once the check below has passed, data holds a value, which the dereference in the last
        // branch depends on.
        std::optional<ReportMap> data = decodeObject(text, bad);
        if (bad)
            return undecodable(u"context"_s, id);
        // These names must equal the kinds written at insert time. A kind that matches none of
        // them goes into the free-form map under its own name instead of being dropped.
        if (kind == u"device")
            event.contexts.device = data;
        else if (kind == u"app")
            event.contexts.app = data;
        else if (kind == u"os")
            event.contexts.os = data;
        else if (kind == u"runtime")
            event.contexts.runtime = data;
        else if (kind == u"culture")
            event.contexts.culture = data;
        else
            event.contexts.contexts.set(kind, *data);
    }

    struct UserRow {
        ReportUser user;
        std::optional<QString> dataJson;
    };
    auto user = db.selectOne<UserRow>(
        u"SELECT user_id, username, email, ip_address, data_json FROM report_user "
        "WHERE event_id = ? LIMIT 1;"_s,
        {sqlValue(id)}, [](const SqlRow &r) {
            // The data field starts out empty and is filled after the query, where a decoding
            // error can be returned.
            return UserRow{{r.optText(0), r.optText(1), r.optText(2), r.optText(3), {}},
                           r.optText(4)};
        });
    if (const Failure *f = user.failure())
        return *f;
    // An event stored without a user has no row here and keeps its user unset.
    if (*user.data()) {
        UserRow &u = **user.data();
        u.user.data = decodeObject(u.dataJson, bad);
        if (bad)
            return undecodable(u"user data"_s, id);
        event.user = std::move(u.user);
    }
    return Success{std::optional<ReportEvent>{std::move(event)}};
}

} // namespace

ReportServiceImpl::ReportServiceImpl(ReportDatabase &database, const Clock &clock)
    : m_database(database)
    , m_clock(clock)
{
}

// Stores the event and returns whether its upload is suppressed as a repeat; a suppressed event is
// still saved in full. Only unsuppressed events count as earlier ones, so a steady error is let
// through again once the window has passed. With a 60 s window and one group key, an event at 0 s
// goes out, one at 40 s is suppressed, and one at 70 s goes out, since the event at 0 s is too old
// and the one at 40 s does not count.
QCoro::Task<Result<bool>>
ReportServiceImpl::persistEvent(ReportEvent event, std::optional<std::chrono::milliseconds> window)
{
    const CaptureMark mark;
    const qint64 now = m_clock.now().millis();
    // The id and the group key have to be taken before the event is moved away below. The id is
    // also needed for the log lines after the wait.
    const QString id = event.eventId.value();
    const QString groupKey = EventGrouping::computeGroupKey(event);
    // Copies of the lambda share this one constant event instead of each copying it with all its
    // frames and breadcrumbs.
    auto shared = std::make_shared<const ReportEvent>(std::move(event));
    MarkedWait persisting(
        m_database.run<bool>([shared, now, groupKey, window](SqlConnection &db) -> Result<bool> {
            // The repeat check and all inserts share one transaction, as insertEventRows may stop
            // halfway with rows already written.
            return db.transaction<bool>([&]() -> Result<bool> {
                bool suppressed = false;
                // Without a window, or with one of zero or less, no check is made and the event is
                // stored for upload.
                if (window && window->count() > 0) {
                    // The window compares created_at, the time of storing, not the event's own
                    // timestamp. Its edge is included: at now = 100000 and a window of 60000, a
                    // row created at 40000 still counts.
                    auto present = db.selectOne<qint64>(
                        u"SELECT EXISTS(SELECT 1 FROM report_events WHERE group_key = ? AND "
                        "upload_suppressed = 0 AND created_at >= ?) AS present;"_s,
                        {sqlValue(groupKey), sqlValue(now - window->count())},
                        [](const SqlRow &r) { return r.int64(0); });
                    if (const Failure *f = present.failure())
                        return *f;
                    // EXISTS yields 1 or 0; a missing row is treated like 0, which means not
                    // suppressed.
                    suppressed = present.data()->value_or(0) != 0;
                }
                auto inserted = insertEventRows(db, *shared, now, groupKey, suppressed);
                if (const Failure *f = inserted.failure())
                    return *f;
                return Success{suppressed};
            });
        }));
    Result<bool> result = co_await std::move(persisting);
    // The failure is logged and also returned, so the caller still has to handle it.
    if (const Failure *f = result.failure()) {
        reportLog(lcReportService(), ReportLogLevel::Severe,
                  u"report.persist.fail event_id="_s + id + u" reason="_s + f->message);
    } else {
        reportLog(lcReportService(), ReportLogLevel::Fine,
                  u"report.persist.ok event_id=%1 group_key=%2 suppressed=%3"_s.arg(
                      id, groupKey, *result.data() ? u"true"_s : u"false"_s));
    }
    co_return result;
}

// An unknown id is not a failure: the result succeeds and holds nullopt, so callers must test both
// levels.
QCoro::Task<Result<std::optional<ReportEvent>>> ReportServiceImpl::loadFullEvent(ReportId id)
{
    const CaptureMark mark;
    MarkedWait loading(m_database.run<std::optional<ReportEvent>>(
        [id = id.value()](SqlConnection &db) { return loadEvent(db, id); }));
    Result<std::optional<ReportEvent>> result = co_await std::move(loading);
    co_return result;
}

// Lists at most limit events, oldest first by their own timestamp. Suppressed repeats are left
// out, and an event stays on the list until markEventSent has given it a sent_at.
QCoro::Task<Result<std::vector<ReportId>>> ReportServiceImpl::listUnsentEventIds(int limit)
{
    const CaptureMark mark;
    MarkedWait listing(m_database.run<std::vector<ReportId>>([limit](SqlConnection &db) {
        return db.select<ReportId>(
            u"SELECT event_id FROM report_events WHERE sent_at IS NULL AND upload_suppressed = 0 "
            "ORDER BY timestamp ASC LIMIT ?;"_s,
            {sqlValue(limit)}, [](const SqlRow &r) { return ReportId(r.text(0)); });
    }));
    Result<std::vector<ReportId>> result = co_await std::move(listing);
    co_return result;
}

// Returns the number of rows changed. An id that is not stored gives a success with 0, and marking
// an event twice replaces the first sent_at with the later time. A failure is returned without
// being logged here.
QCoro::Task<Result<int>> ReportServiceImpl::markEventSent(ReportId id)
{
    const CaptureMark mark;
    const qint64 now = m_clock.now().millis();
    MarkedWait marking(m_database.run<int>([id = id.value(), now](SqlConnection &db) {
        return db.execute(u"UPDATE report_events SET sent_at = ? WHERE event_id = ?;"_s,
                          {sqlValue(now), sqlValue(id)});
    }));
    Result<int> result = co_await std::move(marking);
    if (const int *affected = result.data())
        reportLog(lcReportService(), ReportLogLevel::Fine,
                  u"report.mark_sent.ok event_id=%1 affected=%2"_s.arg(id.value()).arg(*affected));
    co_return result;
}

// Deletes by age first and then by count, so the limit applies to what the first step left. With
// 150 events, 20 of them too old, and maxCount 100, the first step leaves 130 and the second
// removes the 30 oldest. sent_at plays no part, so events still waiting for upload can go as well.
QCoro::Task<VoidResult> ReportServiceImpl::pruneByCountAndAge(std::chrono::milliseconds maxAge,
                                                              int maxCount)
{
    const CaptureMark mark;
    const qint64 cutoff = m_clock.now().millis() - maxAge.count();
    MarkedWait pruning(m_database.run<std::monostate>([cutoff, maxCount](SqlConnection &db) {
        return db.transaction<std::monostate>([&]() -> VoidResult {
            // The comparison is strict, so an event exactly maxAge old is kept.
            auto old =
                db.execute(u"DELETE FROM report_events WHERE timestamp < ?;"_s, {sqlValue(cutoff)});
            if (const Failure *f = old.failure())
                return *f;
            // Keeps the newest maxCount events and deletes the rest. With maxCount 0 the inner
            // list is empty and every event goes.
            auto excess =
                db.execute(u"DELETE FROM report_events WHERE event_id NOT IN (SELECT event_id FROM "
                           "report_events ORDER BY timestamp DESC LIMIT ?);"_s,
                           {sqlValue(maxCount)});
            if (const Failure *f = excess.failure())
                return *f;
            return VoidResult::success();
        });
    }));
    VoidResult result = co_await std::move(pruning);
    // Whole days are logged, rounded down: a maxAge of 36 hours appears as 1. A failure is not
    // logged here, only returned.
    if (result.isSuccess())
        reportLog(lcReportService(), ReportLogLevel::Fine,
                  u"report.prune.ok max_events=%1 max_age_days=%2"_s.arg(maxCount).arg(
                      std::chrono::duration_cast<std::chrono::hours>(maxAge).count() / 24));
    co_return result;
}

} // namespace tavrin
