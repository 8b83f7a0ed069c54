#include "base_repositories/local_persistence/app_database_schema.h"

#include "base_repositories/local_persistence/sql_connection.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

struct SchemaTable {
    QString name;
    QString columns;
};

// Column definitions as every earlier version of the program wrote them, so that
// a new database and an upgraded one carry the same text in sqlite_master.
const QList<SchemaTable> &schemaTables()
{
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
         "\"attachments_json\" TEXT NULL, PRIMARY KEY (\"temp_id\")"_s},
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
         "\"created_at\" INTEGER NOT NULL, \"updated_at\" INTEGER NOT NULL, PRIMARY KEY (\"id\")"_s},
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

VoidResult runAll(SqlConnection &db, const QStringList &statements)
{
    for (const QString &statement : statements) {
        if (VoidResult done = db.exec(statement); done.isFailure())
            return done;
    }
    return VoidResult::success();
}

VoidResult createTables(SqlConnection &db, const QStringList &tables)
{
    QStringList statements;
    for (const QString &table : tables)
        statements.append(AppDatabaseSchema::createTableSql(table));
    return runAll(db, statements);
}

VoidResult createCacheEntriesIndexes(SqlConnection &db)
{
    return runAll(
        db,
        {u"CREATE INDEX IF NOT EXISTS idx_cache_entries_last_accessed ON cache_entries (last_accessed);"_s});
}

VoidResult createMessageCacheIndexes(SqlConnection &db)
{
    return runAll(
        db,
        {
            u"CREATE INDEX IF NOT EXISTS idx_cached_messages_slug_created ON cached_messages (conversation_slug, created_at);"_s,
            u"CREATE INDEX IF NOT EXISTS idx_cached_messages_slug_updated ON cached_messages (conversation_slug, updated_at);"_s,
            u"CREATE INDEX IF NOT EXISTS idx_cached_conversations_company_type_updated ON cached_conversations (company_id, list_type, updated_at);"_s,
        });
}

VoidResult createMessageOrderIndex(SqlConnection &db)
{
    return runAll(
        db,
        {
            u"CREATE INDEX IF NOT EXISTS idx_cached_messages_slug_created_id ON cached_messages (conversation_slug, created_at, message_id);"_s,
            u"DROP INDEX IF EXISTS idx_cached_messages_slug_created;"_s,
        });
}

VoidResult createPendingMessagesIndexes(SqlConnection &db)
{
    return runAll(
        db,
        {u"CREATE INDEX IF NOT EXISTS idx_pending_messages_slug ON pending_messages (conversation_slug);"_s});
}

VoidResult createLlmCacheIndexes(SqlConnection &db)
{
    return runAll(
        db,
        {
            u"CREATE INDEX IF NOT EXISTS idx_cached_llm_sessions_provider_updated ON cached_llm_sessions (provider, updated_at);"_s,
            u"CREATE INDEX IF NOT EXISTS idx_cached_llm_messages_session_created ON cached_llm_messages (session_id, created_at);"_s,
        });
}

VoidResult createCollectionCacheIndexes(SqlConnection &db)
{
    return runAll(
        db,
        {u"CREATE INDEX IF NOT EXISTS idx_cached_collections_company_position ON cached_collections (company_id, position);"_s});
}

VoidResult createMentionableUsersIndexes(SqlConnection &db)
{
    return runAll(
        db,
        {u"CREATE INDEX IF NOT EXISTS idx_cached_mentionable_users_slug_updated ON cached_mentionable_users (conversation_slug, updated_at);"_s});
}

VoidResult createCoreMemoryCacheIndexes(SqlConnection &db)
{
    return runAll(
        db,
        {u"CREATE INDEX IF NOT EXISTS idx_cached_core_memories_company_type_created ON cached_core_memories (company_id, list_type, created_at);"_s});
}

VoidResult createNoteCacheIndexes(SqlConnection &db)
{
    return runAll(
        db,
        {
            u"CREATE INDEX IF NOT EXISTS idx_cached_notes_company_created ON cached_notes (company_id, created_at);"_s,
            u"CREATE INDEX IF NOT EXISTS idx_cached_notes_company_updated ON cached_notes (company_id, updated_at);"_s,
        });
}

VoidResult createMentionableKeywordsIndexes(SqlConnection &db)
{
    return runAll(
        db,
        {u"CREATE INDEX IF NOT EXISTS idx_cached_mentionable_keywords_slug_updated ON cached_mentionable_keywords (conversation_slug, updated_at);"_s});
}

VoidResult createMeetingMinuteCacheIndexes(SqlConnection &db)
{
    return runAll(
        db,
        {
            u"CREATE INDEX IF NOT EXISTS idx_cached_meeting_minutes_company_meeting_at ON cached_meeting_minutes (company_id, meeting_at);"_s,
            u"CREATE INDEX IF NOT EXISTS idx_cached_meeting_minutes_company_updated_at ON cached_meeting_minutes (company_id, updated_at);"_s,
        });
}

// Columns added to pending_messages after its first version; added only where missing.
VoidResult addPendingMessageColumnsIfMissing(SqlConnection &db)
{
    auto existing = db.columnNames(u"pending_messages"_s);
    if (const Failure *f = existing.failure())
        return *f;
    for (const QString &column : {u"message_type"_s, u"upload_ids"_s, u"attachments_json"_s}) {
        if (existing.data()->contains(column))
            continue;
        if (VoidResult done = db.exec(
                u"ALTER TABLE \"pending_messages\" ADD COLUMN \"%1\" TEXT NULL;"_s.arg(column));
            done.isFailure())
            return done;
    }
    return VoidResult::success();
}

using SchemaStep = VoidResult (*)(SqlConnection &);

struct UpgradeStep {
    int bound;
    SchemaStep run;
};

#define TAVRIN_SCHEMA_STEP(body) [](SqlConnection &db) -> VoidResult { body }

const QList<UpgradeStep> &upgradeSteps()
{
    static const QList<UpgradeStep> steps{
        {2, TAVRIN_SCHEMA_STEP(
                if (auto r = createTables(db, {u"cache_entries"_s}); r.isFailure()) return r;
                return createCacheEntriesIndexes(db);)},
        {3, TAVRIN_SCHEMA_STEP(return createTables(db, {u"downloaded_attachments"_s});)},
        {4, TAVRIN_SCHEMA_STEP(
                if (auto r = createTables(db, {u"cached_messages"_s, u"cached_conversations"_s});
                    r.isFailure()) return r;
                return createMessageCacheIndexes(db);)},
        {5, TAVRIN_SCHEMA_STEP(
                if (auto r = createTables(db, {u"pending_messages"_s}); r.isFailure()) return r;
                return createPendingMessagesIndexes(db);)},
        {6, TAVRIN_SCHEMA_STEP(
                if (auto r = createTables(db, {u"cached_llm_sessions"_s, u"cached_llm_messages"_s});
                    r.isFailure()) return r;
                return createLlmCacheIndexes(db);)},
        {7, TAVRIN_SCHEMA_STEP(
                if (auto r = createTables(db, {u"cached_collections"_s}); r.isFailure()) return r;
                return createCollectionCacheIndexes(db);)},
        {8, TAVRIN_SCHEMA_STEP(if (auto r = createTables(db, {u"cached_mentionable_users"_s});
                                   r.isFailure()) return r;
                               return createMentionableUsersIndexes(db);)},
        {9,
         TAVRIN_SCHEMA_STEP(return db.exec(u"DROP TABLE IF EXISTS cached_collection_details;"_s);)},
        {10, TAVRIN_SCHEMA_STEP(if (auto r = createTables(db, {u"cached_core_memories"_s});
                                    r.isFailure()) return r;
                                return createCoreMemoryCacheIndexes(db);)},
        {11, TAVRIN_SCHEMA_STEP(
                 if (auto r = createTables(db, {u"cached_notes"_s}); r.isFailure()) return r;
                 return createNoteCacheIndexes(db);)},
        {12, TAVRIN_SCHEMA_STEP(if (auto r = createTables(db, {u"cached_mentionable_keywords"_s});
                                    r.isFailure()) return r;
                                return createMentionableKeywordsIndexes(db);)},
        {13, TAVRIN_SCHEMA_STEP(if (auto r = createTables(db, {u"cached_meeting_minutes"_s});
                                    r.isFailure()) return r;
                                return createMeetingMinuteCacheIndexes(db);)},
        {14,
         TAVRIN_SCHEMA_STEP(
             if (auto r = db.exec(u"DROP TABLE IF EXISTS cached_meeting_minutes;"_s);
                 r.isFailure()) return r;
             if (auto r = createTables(db, {u"cached_meeting_minutes"_s}); r.isFailure()) return r;
             return createMeetingMinuteCacheIndexes(db);)},
        {15,
         TAVRIN_SCHEMA_STEP(
             if (auto r = db.exec(u"DROP TABLE IF EXISTS cached_notes;"_s); r.isFailure()) return r;
             if (auto r = createTables(db, {u"cached_notes"_s}); r.isFailure()) return r;
             return createNoteCacheIndexes(db);)},
        {16,
         TAVRIN_SCHEMA_STEP(
             return runAll(
                        db,
                        {u"CREATE TABLE IF NOT EXISTS cached_tickets (id TEXT NOT NULL, company_id TEXT NOT NULL, context TEXT NOT NULL, position INTEGER NOT NULL, raw_json TEXT NOT NULL, cached_at INTEGER NOT NULL, PRIMARY KEY (id));"_s,
                         u"CREATE TABLE IF NOT EXISTS cached_tasks (id TEXT NOT NULL, company_id TEXT NOT NULL, context TEXT NOT NULL, position INTEGER NOT NULL, raw_json TEXT NOT NULL, cached_at INTEGER NOT NULL, PRIMARY KEY (id));"_s,
                         u"CREATE INDEX IF NOT EXISTS idx_cached_tickets_scope_position ON cached_tickets (company_id, context, position);"_s,
                         u"CREATE INDEX IF NOT EXISTS idx_cached_tasks_scope_position ON cached_tasks (company_id, context, position);"_s});)},
        {17, TAVRIN_SCHEMA_STEP(return createTables(db, {u"transcript_drafts"_s});)},
        {18,
         TAVRIN_SCHEMA_STEP(return db.exec(
             u"DELETE FROM cached_conversations WHERE list_type = 'client' AND company_id <> '';"_s);)},
        {19, TAVRIN_SCHEMA_STEP(return createTables(db, {u"audio_waveforms"_s});)},
        {20, TAVRIN_SCHEMA_STEP(
                 if (auto r = addPendingMessageColumnsIfMissing(db); r.isFailure()) return r;
                 return createTables(db, {u"message_expiries"_s});)},
        {21,
         TAVRIN_SCHEMA_STEP(if (auto r = db.exec(u"DROP TABLE IF EXISTS \"message_expiries\";"_s);
                                r.isFailure()) return r;
                            return createTables(db, {u"message_expiries"_s});)},
        {22, TAVRIN_SCHEMA_STEP(return createMessageOrderIndex(db);)},
        {23, TAVRIN_SCHEMA_STEP(return runAll(db, {u"DROP TABLE IF EXISTS cached_tickets;"_s,
                                                   u"DROP TABLE IF EXISTS cached_tasks;"_s});)},
        {24, TAVRIN_SCHEMA_STEP(return createTables(db, {u"cached_pinned_messages"_s});)},
    };
    return steps;
}

#undef TAVRIN_SCHEMA_STEP

} // namespace

const QStringList &AppDatabaseSchema::tableNames()
{
    static const QStringList names = [] {
        QStringList out;
        for (const SchemaTable &table : schemaTables())
            out.append(table.name);
        return out;
    }();
    return names;
}

QString AppDatabaseSchema::createTableSql(const QString &table)
{
    for (const SchemaTable &entry : schemaTables()) {
        if (entry.name == table)
            return u"CREATE TABLE IF NOT EXISTS \"%1\" (%2);"_s.arg(entry.name, entry.columns);
    }
    Q_ASSERT_X(false, "createTableSql", "unknown table");
    return {};
}

VoidResult AppDatabaseSchema::create(SqlConnection &db)
{
    if (VoidResult done = createTables(db, tableNames()); done.isFailure())
        return done;
    for (SchemaStep step :
         {&createCacheEntriesIndexes, &createMessageCacheIndexes, &createMessageOrderIndex,
          &createPendingMessagesIndexes, &createLlmCacheIndexes, &createCollectionCacheIndexes,
          &createMentionableUsersIndexes, &createCoreMemoryCacheIndexes, &createNoteCacheIndexes,
          &createMentionableKeywordsIndexes, &createMeetingMinuteCacheIndexes}) {
        if (VoidResult done = step(db); done.isFailure())
            return done;
    }
    return VoidResult::success();
}

VoidResult AppDatabaseSchema::upgrade(SqlConnection &db, int from)
{
    for (const UpgradeStep &step : upgradeSteps()) {
        if (from >= step.bound)
            continue;
        if (VoidResult done = step.run(db); done.isFailure())
            return done;
    }
    return VoidResult::success();
}

} // namespace tavrin
