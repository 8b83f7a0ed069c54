/*
 * Holds the database schema as data and turns it into SQL along two routes. create() builds the
 * present tables and indexes directly, while upgrade() runs the numbered steps that lie above the
 * file's version; both hand their statements to runSchemaStatements(), which stops at the first
 * failure. The steps take their table text from the same list as create(), so an old step creates
 * a table in its present form and later column steps have to cope with columns that are already
 * there. Neither route opens a transaction or writes the version: the caller does both.
 */
#include "base_repositories/local_persistence/app_database_schema.h"

#include "base_repositories/local_persistence/sql_connection.h"

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// One table: its name and the text that goes between the parentheses of CREATE TABLE, table-level
// PRIMARY KEY clause included.
struct SchemaTable {
    QString name;
    QString columns;
};

// Column definitions as every earlier version of the program wrote them, so that
// a new database and an upgraded one carry the same text in sqlite_master.
const QList<SchemaTable> &schemaTables()
{
    // The order here is the order in which a new database creates its tables. A change to a column
    // list reaches new files at once but leaves existing tables as they are, so it needs a
    // matching row in upgradeSteps() as well. Nullable columns added by a step, such as
    // "send_state" or "user_id", appear here too, because create() never runs the steps.
    static const QList<SchemaTable> tables{
        {u"cache_entries"_s,
         u"\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"cache_key\" TEXT NOT NULL UNIQUE, "
         "\"cache_value\" TEXT NOT NULL, \"size_bytes\" INTEGER NOT NULL, \"cached_at\" INTEGER "
         "NOT NULL, "
         "\"last_accessed\" INTEGER NOT NULL"_s},
        {u"downloaded_attachments"_s, u"\"attachment_id\" TEXT NOT NULL, \"file_path\" TEXT NOT "
                                      u"NULL, \"downloaded_at\" INTEGER NOT NULL, "
                                      "PRIMARY KEY (\"attachment_id\")"_s},
        {u"cached_messages"_s,
         u"\"message_id\" TEXT NOT NULL, \"conversation_slug\" TEXT NOT NULL, \"created_at\" "
         u"INTEGER NOT NULL, "
         "\"updated_at\" INTEGER NULL, \"is_deleted\" INTEGER NOT NULL DEFAULT 0 CHECK "
         "(\"is_deleted\" IN (0, 1)), "
         "\"raw_json\" TEXT NOT NULL, \"cached_at\" INTEGER NOT NULL, PRIMARY KEY (\"message_id\")"_s},
        {u"cached_conversations"_s,
         u"\"conversation_id\" TEXT NOT NULL, \"company_id\" TEXT NOT NULL, \"list_type\" TEXT NOT "
         u"NULL, "
         "\"slug\" TEXT NOT NULL, \"updated_at\" INTEGER NOT NULL, \"raw_json\" TEXT NOT NULL, "
         "\"cached_at\" INTEGER NOT NULL, PRIMARY KEY (\"conversation_id\", \"company_id\", \"list_type\")"_s},
        {u"pending_messages"_s,
         u"\"temp_id\" TEXT NOT NULL, \"conversation_slug\" TEXT NOT NULL, \"content\" TEXT NOT "
         u"NULL, "
         "\"reply_to_id\" TEXT NULL, \"reply_to_sender_name\" TEXT NULL, \"reply_to_content\" TEXT "
         "NULL, "
         "\"created_at\" INTEGER NOT NULL, \"message_type\" TEXT NULL, \"upload_ids\" TEXT NULL, "
         "\"attachments_json\" TEXT NULL, \"auto_delete_seconds\" INTEGER NULL, "
         "\"spotlight_upload_ids\" TEXT NULL, \"send_state\" TEXT NULL, PRIMARY KEY (\"temp_id\")"_s},
        {u"cached_llm_sessions"_s,
         u"\"session_id\" TEXT NOT NULL, \"provider\" TEXT NOT NULL, \"llm_config_id\" TEXT NOT "
         u"NULL, "
         "\"title\" TEXT NOT NULL, \"updated_at\" INTEGER NOT NULL, \"raw_json\" TEXT NOT NULL, "
         "\"cached_at\" INTEGER NOT NULL, PRIMARY KEY (\"session_id\")"_s},
        {u"cached_llm_messages"_s,
         u"\"message_id\" TEXT NOT NULL, \"session_id\" TEXT NOT NULL, \"created_at\" INTEGER NOT "
         u"NULL, "
         "\"raw_json\" TEXT NOT NULL, \"cached_at\" INTEGER NOT NULL, PRIMARY KEY (\"message_id\")"_s},
        {u"cached_collections"_s,
         u"\"collection_id\" TEXT NOT NULL, \"company_id\" TEXT NOT NULL, \"title\" TEXT NOT NULL, "
         "\"color_code\" TEXT NOT NULL, \"icon\" TEXT NOT NULL, \"is_password_protected\" INTEGER "
         "NOT NULL "
         "DEFAULT 0 CHECK (\"is_password_protected\" IN (0, 1)), \"conversations_count\" INTEGER "
         "NULL, "
         "\"created_at\" INTEGER NULL, \"position\" INTEGER NOT NULL, \"cached_at\" INTEGER NOT "
         "NULL, "
         "PRIMARY KEY (\"collection_id\", \"company_id\")"_s},
        {u"cached_mentionable_users"_s,
         u"\"conversation_slug\" TEXT NOT NULL, \"user_id\" TEXT NOT NULL, \"updated_at\" INTEGER "
         u"NULL, "
         "\"raw_json\" TEXT NOT NULL, \"cached_at\" INTEGER NOT NULL, "
         "PRIMARY KEY (\"conversation_slug\", \"user_id\")"_s},
        {u"cached_core_memories"_s,
         u"\"memory_id\" TEXT NOT NULL, \"company_id\" TEXT NOT NULL, \"list_type\" TEXT NOT NULL, "
         "\"status\" TEXT NOT NULL, \"type\" TEXT NOT NULL, \"created_at\" INTEGER NOT NULL, "
         "\"updated_at\" INTEGER NOT NULL, \"raw_json\" TEXT NOT NULL, \"cached_at\" INTEGER NOT "
         "NULL, "
         "PRIMARY KEY (\"memory_id\", \"company_id\", \"list_type\")"_s},
        {u"cached_notes"_s, u"\"note_id\" TEXT NOT NULL, \"company_id\" TEXT NOT NULL, "
                            u"\"created_at\" INTEGER NOT NULL, "
                            "\"updated_at\" INTEGER NOT NULL, \"raw_json\" TEXT NOT NULL, "
                            "\"cached_at\" INTEGER NOT NULL, "
                            "PRIMARY KEY (\"note_id\", \"company_id\")"_s},
        {u"cached_mentionable_keywords"_s,
         u"\"conversation_slug\" TEXT NOT NULL, \"keyword_id\" TEXT NOT NULL, \"updated_at\" "
         u"INTEGER NULL, "
         "\"raw_json\" TEXT NOT NULL, \"cached_at\" INTEGER NOT NULL, "
         "PRIMARY KEY (\"conversation_slug\", \"keyword_id\")"_s},
        {u"cached_meeting_minutes"_s, u"\"minute_id\" TEXT NOT NULL, \"company_id\" TEXT NOT NULL, "
                                      u"\"meeting_at\" INTEGER NOT NULL, "
                                      "\"updated_at\" INTEGER NOT NULL, \"raw_json\" TEXT NOT "
                                      "NULL, \"cached_at\" INTEGER NOT NULL, "
                                      "PRIMARY KEY (\"minute_id\", \"company_id\")"_s},
        {u"transcript_drafts"_s,
         u"\"id\" TEXT NOT NULL, \"event_id\" TEXT NOT NULL, \"meeting_minute_id\" TEXT NOT NULL, "
         "\"transcript\" TEXT NOT NULL, \"recording_seconds\" INTEGER NOT NULL, \"audio_path\" "
         "TEXT NOT NULL, "
         "\"created_at\" INTEGER NOT NULL, \"updated_at\" INTEGER NOT NULL, \"user_id\" TEXT NULL, "
         "PRIMARY KEY (\"id\")"_s},
        {u"audio_waveforms"_s, u"\"attachment_id\" TEXT NOT NULL, \"amplitudes\" TEXT NOT NULL, "
                               u"\"recorded_at\" INTEGER NOT NULL, "
                               "PRIMARY KEY (\"attachment_id\")"_s},
        {u"message_expiries"_s, u"\"message_id\" TEXT NOT NULL, \"conversation_slug\" TEXT NOT "
                                u"NULL, \"window_seconds\" INTEGER NOT NULL, "
                                "\"started_at\" INTEGER NOT NULL, \"is_fired\" INTEGER NOT NULL "
                                "DEFAULT 0 CHECK (\"is_fired\" IN (0, 1)), "
                                "PRIMARY KEY (\"message_id\")"_s},
        {u"cached_pinned_messages"_s,
         u"\"conversation_slug\" TEXT NOT NULL, \"raw_json\" TEXT NOT NULL, \"total\" INTEGER NOT "
         u"NULL, "
         "\"latest_updated_at\" TEXT NULL, \"cached_at\" INTEGER NOT NULL, PRIMARY KEY (\"conversation_slug\")"_s},
    };
    return tables;
}

// One statement of a schema step: plain SQL, or a column added only where an
// older file lacks it (SQLite has no ADD COLUMN IF NOT EXISTS).
struct SchemaStatement {
    // Run unconditionally when missingColumn is empty.
    QString sql;
    // Read only together with missingColumn: the table whose columns are looked up first.
    QString table = {};
    // When the table already has this column, the statement is skipped. The empty defaults let
    // plain SQL be written as a one-value initialiser.
    QString missingColumn = {};
};

using SchemaStatements = QList<SchemaStatement>;

// Wraps each text as an unconditional statement and keeps the order given, which matters where one
// statement drops what the next one creates.
SchemaStatements plainSql(std::initializer_list<QString> statements)
{
    SchemaStatements out;
    for (const QString &statement : statements)
        out.append({statement});
    return out;
}

// Looks each name up in schemaTables() through createTableSql(), so a step names a table and never
// repeats its columns. The name must be in that list.
SchemaStatements tableStatements(std::initializer_list<QString> names)
{
    SchemaStatements out;
    for (const QString &name : names)
        out.append({AppDatabaseSchema::createTableSql(name)});
    return out;
}

// Nullable TEXT columns, one guarded statement for each. Rows already in the table read NULL in
// the new column, so code that loads them must accept that.
SchemaStatements columnsIfMissing(const QString &table, std::initializer_list<QString> columns)
{
    SchemaStatements out;
    for (const QString &column : columns) {
        // For "pending_messages" and "upload_ids" this gives ALTER TABLE "pending_messages" ADD
        // COLUMN "upload_ids" TEXT NULL; and the two names are stored beside it for the check made
        // just before it runs.
        out.append({u"ALTER TABLE \"%1\" ADD COLUMN \"%2\" TEXT NULL;"_s.arg(table, column), table,
                    column});
    }
    return out;
}

// A column for typedColumnsIfMissing(); the type is put into the SQL as written, for example
// INTEGER.
struct NewColumn {
    QString name;
    QString type;
};

// As columnsIfMissing(), with a type chosen for each column. Only nullable columns can be added
// this way: SQLite refuses to add a NOT NULL column that has no default value.
SchemaStatements typedColumnsIfMissing(const QString &table,
                                       std::initializer_list<NewColumn> columns)
{
    SchemaStatements out;
    for (const NewColumn &column : columns) {
        out.append({u"ALTER TABLE \"%1\" ADD COLUMN \"%2\" %3 NULL;"_s.arg(table, column.name,
                                                                           column.type),
                    table, column.name});
    }
    return out;
}

// A named set of index statements. The group name is only a lookup key for indexGroup() and need
// not match a table, as "message_order" shows.
struct SchemaIndexes {
    QString group;
    SchemaStatements statements;
};

// Every index group, in the order a new database creates them.
const QList<SchemaIndexes> &schemaIndexes()
{
    // "message_order" has to stay after "message_cache". A new database runs both: the first
    // creates idx_cached_messages_slug_created, the second creates the wider index ending in
    // message_id and drops the first one. In the reverse order the drop would find nothing and the
    // narrow index would remain. The wider index starts with the same two columns, so it can serve
    // the same lookups.
    static const QList<SchemaIndexes> indexes{
        {u"cache_entries"_s,
         plainSql(
             {u"CREATE INDEX IF NOT EXISTS idx_cache_entries_last_accessed ON cache_entries (last_accessed);"_s})},
        {u"message_cache"_s,
         plainSql(
             {u"CREATE INDEX IF NOT EXISTS idx_cached_messages_slug_created ON cached_messages (conversation_slug, created_at);"_s,
              u"CREATE INDEX IF NOT EXISTS idx_cached_messages_slug_updated ON cached_messages (conversation_slug, updated_at);"_s,
              u"CREATE INDEX IF NOT EXISTS idx_cached_conversations_company_type_updated ON cached_conversations (company_id, list_type, updated_at);"_s})},
        {u"message_order"_s,
         plainSql(
             {u"CREATE INDEX IF NOT EXISTS idx_cached_messages_slug_created_id ON cached_messages (conversation_slug, created_at, message_id);"_s,
              u"DROP INDEX IF EXISTS idx_cached_messages_slug_created;"_s})},
        {u"pending_messages"_s,
         plainSql(
             {u"CREATE INDEX IF NOT EXISTS idx_pending_messages_slug ON pending_messages (conversation_slug);"_s})},
        {u"llm_cache"_s,
         plainSql(
             {u"CREATE INDEX IF NOT EXISTS idx_cached_llm_sessions_provider_updated ON cached_llm_sessions (provider, updated_at);"_s,
              u"CREATE INDEX IF NOT EXISTS idx_cached_llm_messages_session_created ON cached_llm_messages (session_id, created_at);"_s})},
        {u"collection_cache"_s,
         plainSql(
             {u"CREATE INDEX IF NOT EXISTS idx_cached_collections_company_position ON cached_collections (company_id, position);"_s})},
        {u"mentionable_users"_s,
         plainSql(
             {u"CREATE INDEX IF NOT EXISTS idx_cached_mentionable_users_slug_updated ON cached_mentionable_users (conversation_slug, updated_at);"_s})},
        {u"core_memory_cache"_s,
         plainSql(
             {u"CREATE INDEX IF NOT EXISTS idx_cached_core_memories_company_type_created ON cached_core_memories (company_id, list_type, created_at);"_s})},
        {u"note_cache"_s,
         plainSql(
             {u"CREATE INDEX IF NOT EXISTS idx_cached_notes_company_created ON cached_notes (company_id, created_at);"_s,
              u"CREATE INDEX IF NOT EXISTS idx_cached_notes_company_updated ON cached_notes (company_id, updated_at);"_s})},
        {u"mentionable_keywords"_s,
         plainSql(
             {u"CREATE INDEX IF NOT EXISTS idx_cached_mentionable_keywords_slug_updated ON cached_mentionable_keywords (conversation_slug, updated_at);"_s})},
        {u"meeting_minute_cache"_s,
         plainSql(
             {u"CREATE INDEX IF NOT EXISTS idx_cached_meeting_minutes_company_meeting_at ON cached_meeting_minutes (company_id, meeting_at);"_s,
              u"CREATE INDEX IF NOT EXISTS idx_cached_meeting_minutes_company_updated_at ON cached_meeting_minutes (company_id, updated_at);"_s})},
    };
    return indexes;
}

// Gives an upgrade step the same index statements that create() uses, so the two routes cannot
// drift apart in their wording.
SchemaStatements indexGroup(const QString &group)
{
    for (const SchemaIndexes &row : schemaIndexes()) {
        if (row.group == group)
            return row.statements;
    }
    // An unknown name stops a debug build here; where assertions are compiled out, the step simply
    // gets no index statements.
    Q_ASSERT_X(false, "indexes", "unknown index group");
    return {};
}

// The statements that lift a file from the version before to this one.
struct SchemaStep {
    // Rows must stand in ascending order, since upgrade() walks the list from top to bottom
    // without sorting. A new row also needs AppDatabase::kSchemaVersion raised to its number, or
    // files already at the present version never reach it.
    int version;
    SchemaStatements statements;
};

// The steps that bring a file of an older version up to date: a file of
// version V runs, in order, every row whose version is above V.
const QList<SchemaStep> &upgradeSteps()
{
    // Steps 14, 15 and 21 drop a table before creating it, because CREATE TABLE IF NOT EXISTS
    // would leave the older shape in place; the rows in it are lost. Dropping a table also drops
    // its indexes, which is why 14 and 15 repeat their index group. Step 16 spells out its tables
    // in full since they are not in schemaTables(): step 23 removes them again, and a file of
    // version 15 creates and drops them in one run. Step 18 deletes rows only, so create() needs
    // no counterpart.
    static const QList<SchemaStep> steps{
        {2, tableStatements({u"cache_entries"_s}) + indexGroup(u"cache_entries"_s)},
        {3, tableStatements({u"downloaded_attachments"_s})},
        {4, tableStatements({u"cached_messages"_s, u"cached_conversations"_s}) +
                indexGroup(u"message_cache"_s)},
        {5, tableStatements({u"pending_messages"_s}) + indexGroup(u"pending_messages"_s)},
        {6, tableStatements({u"cached_llm_sessions"_s, u"cached_llm_messages"_s}) +
                indexGroup(u"llm_cache"_s)},
        {7, tableStatements({u"cached_collections"_s}) + indexGroup(u"collection_cache"_s)},
        {8, tableStatements({u"cached_mentionable_users"_s}) + indexGroup(u"mentionable_users"_s)},
        {9, plainSql({u"DROP TABLE IF EXISTS cached_collection_details;"_s})},
        {10, tableStatements({u"cached_core_memories"_s}) + indexGroup(u"core_memory_cache"_s)},
        {11, tableStatements({u"cached_notes"_s}) + indexGroup(u"note_cache"_s)},
        {12, tableStatements({u"cached_mentionable_keywords"_s}) +
                 indexGroup(u"mentionable_keywords"_s)},
        {13,
         tableStatements({u"cached_meeting_minutes"_s}) + indexGroup(u"meeting_minute_cache"_s)},
        {14, plainSql({u"DROP TABLE IF EXISTS cached_meeting_minutes;"_s}) +
                 tableStatements({u"cached_meeting_minutes"_s}) +
                 indexGroup(u"meeting_minute_cache"_s)},
        {15, plainSql({u"DROP TABLE IF EXISTS cached_notes;"_s}) +
                 tableStatements({u"cached_notes"_s}) + indexGroup(u"note_cache"_s)},
        {16,
         plainSql(
             {u"CREATE TABLE IF NOT EXISTS cached_tickets (id TEXT NOT NULL, company_id TEXT NOT NULL, context TEXT NOT NULL, position INTEGER NOT NULL, raw_json TEXT NOT NULL, cached_at INTEGER NOT NULL, PRIMARY KEY (id));"_s,
              u"CREATE TABLE IF NOT EXISTS cached_tasks (id TEXT NOT NULL, company_id TEXT NOT NULL, context TEXT NOT NULL, position INTEGER NOT NULL, raw_json TEXT NOT NULL, cached_at INTEGER NOT NULL, PRIMARY KEY (id));"_s,
              u"CREATE INDEX IF NOT EXISTS idx_cached_tickets_scope_position ON cached_tickets (company_id, context, position);"_s,
              u"CREATE INDEX IF NOT EXISTS idx_cached_tasks_scope_position ON cached_tasks (company_id, context, position);"_s})},
        {17, tableStatements({u"transcript_drafts"_s})},
        {18,
         plainSql(
             {u"DELETE FROM cached_conversations WHERE list_type = 'client' AND company_id <> '';"_s})},
        {19, tableStatements({u"audio_waveforms"_s})},
        {20, columnsIfMissing(u"pending_messages"_s,
                              {u"message_type"_s, u"upload_ids"_s, u"attachments_json"_s}) +
                 tableStatements({u"message_expiries"_s})},
        {21, plainSql({u"DROP TABLE IF EXISTS \"message_expiries\";"_s}) +
                 tableStatements({u"message_expiries"_s})},
        {22, indexGroup(u"message_order"_s)},
        {23, plainSql({u"DROP TABLE IF EXISTS cached_tickets;"_s,
                       u"DROP TABLE IF EXISTS cached_tasks;"_s})},
        {24, tableStatements({u"cached_pinned_messages"_s})},
        {25, typedColumnsIfMissing(u"pending_messages"_s, {{u"auto_delete_seconds"_s, u"INTEGER"_s},
                                                           {u"spotlight_upload_ids"_s, u"TEXT"_s},
                                                           {u"send_state"_s, u"TEXT"_s}})},
        // Drafts carry the user who recorded them; older rows have none.
        {26, typedColumnsIfMissing(u"transcript_drafts"_s, {{u"user_id"_s, u"TEXT"_s}})},
    };
    return steps;
}

// Runs the statements in order and returns the first failure. What ran before it is not undone
// here; that is left to the transaction around the call.
VoidResult runSchemaStatements(SqlConnection &db, const SchemaStatements &statements)
{
    for (const SchemaStatement &statement : statements) {
        // This check is what lets steps 20, 25 and 26 work on files of different ages. A file of
        // version 4 gets "pending_messages" from step 5 with all its present columns, so steps 20
        // and 25 skip each of theirs; a file of version 19 may still have the older table, and
        // there the missing ones are added.
        if (!statement.missingColumn.isEmpty()) {
            // Asked afresh for each statement, so columns added earlier in the same run are seen.
            // If the lookup itself fails, the run ends, as going on could add a column twice,
            // which SQLite rejects.
            auto existing = db.columnNames(statement.table);
            if (const Failure *f = existing.failure())
                return *f;
            if (existing.data()->contains(statement.missingColumn))
                continue;
        }
        if (VoidResult done = db.exec(statement.sql); done.isFailure())
            return done;
    }
    return VoidResult::success();
}

} // namespace

const QStringList &AppDatabaseSchema::tableNames()
{
    // Derived once from schemaTables() and kept in the same order, so the two lists cannot
    // disagree.
    static const QStringList names = [] {
        QStringList out;
        for (const SchemaTable &table : schemaTables())
            out.append(table.name);
        return out;
    }();
    return names;
}

// Puts a table's name and column text together. IF NOT EXISTS makes the statement harmless to
// repeat, but it also means that an existing table with other columns is left untouched.
QString AppDatabaseSchema::createTableSql(const QString &table)
{
    for (const SchemaTable &entry : schemaTables()) {
        // The name must match exactly, upper and lower case included. "audio_waveforms" gives
        // CREATE TABLE IF NOT EXISTS "audio_waveforms" (...); with the stored column text inside
        // the parentheses.
        if (entry.name == table)
            return u"CREATE TABLE IF NOT EXISTS \"%1\" (%2);"_s.arg(entry.name, entry.columns);
    }
    // Reached only for a name outside schemaTables(): a debug build stops here, otherwise the
    // caller receives an empty statement.
    Q_ASSERT_X(false, "createTableSql", "unknown table");
    return {};
}

// For an empty file of version 0. It bypasses upgradeSteps(), so whatever a step leaves behind for
// good must also be in schemaTables() or schemaIndexes(), or new and upgraded databases will
// differ.
VoidResult AppDatabaseSchema::create(SqlConnection &db)
{
    SchemaStatements statements;
    // Tables come first, since an index can be created only on a table that exists.
    for (const QString &table : tableNames())
        statements += tableStatements({table});
    for (const SchemaIndexes &row : schemaIndexes())
        statements += row.statements;
    return runSchemaStatements(db, statements);
}

// Expects the version read from the file, above 0 and below the present one; the caller sends
// version 0 to create() instead.
VoidResult AppDatabaseSchema::upgrade(SqlConnection &db, int from)
{
    for (const SchemaStep &step : upgradeSteps()) {
        // A step whose number equals the file's version has already run. From version 21, steps 2
        // to 21 are passed over; 22 swaps the message index, 23 drops two tables, 24 creates one,
        // and 25 and 26 add the columns that are missing.
        if (from >= step.version)
            continue;
        // Later steps may build on earlier ones, so the first failure ends the upgrade. The
        // version is still unwritten at that point.
        if (VoidResult done = runSchemaStatements(db, step.statements); done.isFailure())
            return done;
    }
    return VoidResult::success();
}

} // namespace tavrin
