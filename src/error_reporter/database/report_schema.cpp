/*
 * Spells out the reporter's tables and indexes as SQL statements. Each table is a list of Column
 * values, mostly filled in by small helper functions; columnSql() turns a value into text, and
 * table() joins the texts into one CREATE TABLE statement. The three public functions build their
 * lists on the first call and then return the same ones. ReportDatabase runs the tables first and
 * the indexes after them, and drops by the same table list. Because the statements say IF NOT
 * EXISTS, a changed definition reaches an existing file only when the schema version changes and
 * the file is rebuilt.
 */
#include "error_reporter/database/report_schema.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// A column's definition: its name, its type, then NULL or NOT NULL, a default
// and its own constraint. Columns with a custom constraint carry that text alone.
struct Column {
    const char *name;
    const char *type;
    bool notNull;
    const char *defaultValue = nullptr;
    const char *constraint = nullptr;
    bool custom = false;
};

// text("event_id", true, "UNIQUE") becomes "event_id" TEXT NOT NULL UNIQUE, and flag("loading",
// "1", check) becomes "loading" INTEGER NOT NULL DEFAULT 1 followed by the check. Names are
// quoted, so a column may be called key or release without clashing with an SQL keyword.
QString columnSql(const Column &c)
{
    QString out = u"\"%1\" %2"_s.arg(QLatin1StringView(c.name), QLatin1StringView(c.type));
    // notNull and defaultValue are not read for a custom column, so a NOT NULL has to stand in the
    // constraint text itself, as call_id in http_headers has it.
    if (c.custom)
        return out + u' ' + QLatin1StringView(c.constraint);
    out += c.notNull ? u" NOT NULL"_s : u" NULL"_s;
    if (c.defaultValue)
        out += u" DEFAULT "_s + QLatin1StringView(c.defaultValue);
    if (c.constraint)
        out += u' ' + QLatin1StringView(c.constraint);
    return out;
}

ReportSchema::Table table(const char *name, std::initializer_list<Column> columns,
                          const char *tableConstraint = nullptr)
{
    QStringList parts;
    for (const Column &c : columns)
        parts << columnSql(c);
    if (tableConstraint)
        parts << QLatin1StringView(tableConstraint);
    // Both places are filled by one arg() call, so a percent sign in the column text would not be
    // taken for a placeholder.
    return {QLatin1StringView(name), u"CREATE TABLE IF NOT EXISTS \"%1\" (%2);"_s.arg(
                                         QLatin1StringView(name), parts.join(u", "_s))};
}

// AUTOINCREMENT keeps SQLite from handing out the id of a deleted row again, and it is allowed
// only on an INTEGER PRIMARY KEY, the type key() gives.
constexpr const char *kKey = "PRIMARY KEY AUTOINCREMENT";
// Points at the text event_id and not at the numeric id; a foreign key's target has to be unique,
// which the UNIQUE on report_events.event_id provides. The cascade works only on a connection with
// foreign keys switched on, as ReportDatabase::open() does.
constexpr const char *kEventRef = "REFERENCES report_events (event_id) ON DELETE CASCADE";

Column key()
{
    return {"id", "INTEGER", true, nullptr, kKey};
}
Column text(const char *name, bool notNull, const char *constraint = nullptr)
{
    return {name, "TEXT", notNull, nullptr, constraint};
}
Column integer(const char *name, bool notNull)
{
    return {name, "INTEGER", notNull};
}
// The column is NOT NULL, so an insert that leaves it out takes the default. The check repeats the
// column's name, and both have to be changed together.
Column flag(const char *name, const char *defaultValue, const char *check)
{
    return {name, "INTEGER", true, defaultValue, check};
}
Column custom(const char *name, const char *type, const char *constraint)
{
    return {name, type, false, nullptr, constraint, true};
}

} // namespace

// Deleting an event removes its exceptions, and through them their stack frames, which hang on
// report_exceptions.id and not on the event. An HTTP call outlives the event it is linked to: ON
// DELETE SET NULL just clears linked_event_id. Deleting the call takes its headers and bodies
// along. UNIQUE on event_id in report_user allows one user for an event, and UNIQUE on call_id and
// direction allows one body for each direction of a call.
const std::vector<ReportSchema::Table> &ReportSchema::tables()
{
    // Parents stand before the tables that refer to them. In http_calls the columns known only
    // after an answer may be NULL and loading defaults to 1, so a call can be stored while it is
    // still under way. The secure column has no default, so an insert must give it.
    static const std::vector<Table> list{
        table("report_events",
              {key(), text("event_id", true, "UNIQUE"), integer("timestamp", true),
               text("level", true), text("platform", true), text("logger", false),
               text("release", false), text("dist", false), text("environment", false),
               text("transaction_name", false), text("message", false), text("fingerprint", false),
               text("sdk_name", true), text("sdk_version", true), integer("created_at", true),
               integer("sent_at", false), text("group_key", false),
               flag("upload_suppressed", "0", "CHECK (\"upload_suppressed\" IN (0, 1))")}),
        table("report_exceptions",
              {key(), text("event_id", true, kEventRef), integer("chain_index", true),
               text("type", true), text("value", false), text("module", false),
               text("mechanism_type", true),
               flag("mechanism_handled", "0", "CHECK (\"mechanism_handled\" IN (0, 1))"),
               flag("mechanism_synthetic", "0", "CHECK (\"mechanism_synthetic\" IN (0, 1))"),
               text("mechanism_description", false), text("mechanism_data_json", false),
               integer("created_at", true)}),
        table("report_stack_frames", {key(),
                                      {"exception_id", "INTEGER", true, nullptr,
                                       "REFERENCES report_exceptions (id) ON DELETE CASCADE"},
                                      integer("frame_index", true),
                                      text("abs_path", false),
                                      text("filename", false),
                                      text("function", false),
                                      text("module", false),
                                      integer("lineno", false),
                                      integer("colno", false),
                                      flag("in_app", "0", "CHECK (\"in_app\" IN (0, 1))"),
                                      text("raw", false),
                                      integer("created_at", true)}),
        table("report_breadcrumbs",
              {key(), text("event_id", true, kEventRef), integer("seq", true),
               integer("timestamp", true), text("level", true), text("type", true),
               text("category", false), text("message", false), text("data_json", false),
               integer("created_at", true)}),
        table("report_tags", {key(), text("event_id", true, kEventRef), text("key", true),
                              text("value", true), integer("created_at", true)}),
        table("report_contexts", {key(), text("event_id", true, kEventRef), text("kind", true),
                                  text("data_json", true), integer("created_at", true)}),
        table("report_attachments", {key(),
                                     text("event_id", true, kEventRef),
                                     text("filename", true),
                                     text("content_type", true),
                                     {"bytes", "BLOB", true},
                                     integer("created_at", true)}),
        table(
            "report_user",
            {key(),
             text("event_id", true, "UNIQUE REFERENCES report_events (event_id) ON DELETE CASCADE"),
             text("user_id", false), text("username", false), text("email", false),
             text("ip_address", false), text("data_json", false), integer("created_at", true)}),
        table("report_meta",
              {custom("singleton", "INTEGER", "CHECK (singleton = 1)"),
               integer("schema_version", true), text("install_id", true),
               text("app_session_id", true)},
              "PRIMARY KEY (\"singleton\")"),
        table("http_calls", {key(),
                             text("call_id", true, "UNIQUE"),
                             text("client", true),
                             text("method", true),
                             text("scheme", true),
                             text("host", true),
                             integer("port", false),
                             text("path", true),
                             text("query", false),
                             {"secure", "INTEGER", true, nullptr, "CHECK (\"secure\" IN (0, 1))"},
                             integer("sent_at", true),
                             integer("received_at", false),
                             integer("duration_ms", false),
                             integer("status_code", false),
                             text("request_content_type", false),
                             text("response_content_type", false),
                             integer("request_size", false),
                             integer("response_size", false),
                             flag("loading", "1", "CHECK (\"loading\" IN (0, 1))"),
                             text("error_message", false),
                             text("error_stack", false),
                             custom("linked_event_id", "TEXT",
                                    "REFERENCES report_events(event_id) ON DELETE SET NULL"),
                             integer("created_at", true)}),
        table("http_headers", {key(),
                               custom("call_id", "TEXT",
                                      "NOT NULL REFERENCES http_calls(call_id) ON DELETE CASCADE"),
                               text("direction", true), text("name", true), text("value", true),
                               integer("seq", true), integer("created_at", true)}),
        table(
            "http_bodies",
            {key(),
             custom("call_id", "TEXT", "NOT NULL REFERENCES http_calls(call_id) ON DELETE CASCADE"),
             text("direction", true),
             text("content_type", false),
             text("encoding", false),
             flag("truncated", "0", "CHECK (\"truncated\" IN (0, 1))"),
             {"bytes", "BLOB", true},
             integer("created_at", true)},
            "UNIQUE (\"call_id\", \"direction\")"),
    };
    return list;
}

// Two of these are rules and not only aids to speed: uniq_tag_event_key allows one value for a tag
// key in an event, and uniq_ctx_event_kind one context of a kind. Writing the same key twice for
// one event therefore fails unless the insert handles the conflict.
const std::vector<QString> &ReportSchema::eventIndexes()
{
    // idx_events_unsent holds only rows whose sent_at is NULL, so events leave it once they are
    // sent, and SQLite uses it only for queries that carry that condition.
    static const std::vector<QString> list{
        u"CREATE INDEX IF NOT EXISTS idx_events_timestamp ON report_events(timestamp DESC);"_s,
        u"CREATE INDEX IF NOT EXISTS idx_events_level ON report_events(level);"_s,
        u"CREATE INDEX IF NOT EXISTS idx_events_environment ON report_events(environment);"_s,
        u"CREATE INDEX IF NOT EXISTS idx_exceptions_event ON report_exceptions(event_id, chain_index);"_s,
        u"CREATE INDEX IF NOT EXISTS idx_exceptions_mechanism_type ON report_exceptions(mechanism_type);"_s,
        u"CREATE INDEX IF NOT EXISTS idx_frames_exception ON report_stack_frames(exception_id, frame_index);"_s,
        u"CREATE INDEX IF NOT EXISTS idx_breadcrumbs_event ON report_breadcrumbs(event_id, seq);"_s,
        u"CREATE UNIQUE INDEX IF NOT EXISTS uniq_tag_event_key ON report_tags(event_id, key);"_s,
        u"CREATE UNIQUE INDEX IF NOT EXISTS uniq_ctx_event_kind ON report_contexts(event_id, kind);"_s,
        u"CREATE INDEX IF NOT EXISTS idx_events_unsent ON report_events(timestamp) WHERE sent_at IS NULL;"_s,
        u"CREATE INDEX IF NOT EXISTS idx_events_group ON report_events(group_key, created_at);"_s,
    };
    return list;
}

// http_bodies needs no entry here, since its UNIQUE constraint already gives it an index that
// begins with call_id.
const std::vector<QString> &ReportSchema::httpIndexes()
{
    static const std::vector<QString> list{
        u"CREATE INDEX IF NOT EXISTS idx_http_sent_at ON http_calls(sent_at DESC);"_s,
        u"CREATE INDEX IF NOT EXISTS idx_http_status ON http_calls(status_code);"_s,
        u"CREATE INDEX IF NOT EXISTS idx_http_host ON http_calls(host);"_s,
        u"CREATE INDEX IF NOT EXISTS idx_http_method ON http_calls(method);"_s,
        u"CREATE INDEX IF NOT EXISTS idx_http_headers_call ON http_headers(call_id, direction, seq);"_s,
    };
    return list;
}

} // namespace tavrin
