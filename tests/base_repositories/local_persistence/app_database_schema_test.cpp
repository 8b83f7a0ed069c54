/*
 * Checks that AppDatabase brings a SQLite file to schema version 26, whether the file is new, old
 * or from a later version, and that its requests run in order off the calling thread. The schema
 * tests follow one path: prepare a file with runSqliteTool(), let touchDatabase() trigger the
 * creation or upgrade, close the database, then read the file from outside and compare it with the
 * expected maps below. The order matters, since the old file must exist before the first request
 * opens it. The worker tests use the open database directly and watch timing and results.
 */
#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/cache_entries_dao.h"
#include "database_test_support.h"
#include "support/case_name.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::describeSchema;
using test::queryText;
using test::runSqliteTool;
using test::TempDatabase;

// Every table and index of a current database, with its columns as the owning
// features define them: "name type notnull default pk".
const QMap<QString, QString> &expectedSchema()
{
    // In "is_deleted INTEGER 1 0 0" the column is NOT NULL, defaults to 0 and is outside the
    // primary key; "-" means no default. The last number is the position within the key, so
    // cached_conversations, with 1, 2 and 3, is keyed by conversation_id, company_id and list_type
    // in that order. An index entry gives its table, then its columns in index order. A schema
    // change has to be entered here as well, because expectCurrentSchema() compares the full set
    // of keys.
    static const QMap<QString, QString> schema{
        {u"table cache_entries"_s, u"id INTEGER 1 - 1; cache_key TEXT 1 - 0; cache_value TEXT 1 - "
                                   u"0; size_bytes INTEGER 1 - 0; "
                                   "cached_at INTEGER 1 - 0; last_accessed INTEGER 1 - 0"_s},
        {u"table downloaded_attachments"_s,
         u"attachment_id TEXT 1 - 1; file_path TEXT 1 - 0; downloaded_at INTEGER 1 - 0"_s},
        {u"table cached_messages"_s,
         u"message_id TEXT 1 - 1; conversation_slug TEXT 1 - 0; created_at INTEGER 1 - 0; "
         u"updated_at INTEGER 0 - 0; "
         "is_deleted INTEGER 1 0 0; raw_json TEXT 1 - 0; cached_at INTEGER 1 - 0"_s},
        {u"table cached_conversations"_s,
         u"conversation_id TEXT 1 - 1; company_id TEXT 1 - 2; list_type TEXT 1 - 3; slug TEXT 1 - "
         u"0; "
         "updated_at INTEGER 1 - 0; raw_json TEXT 1 - 0; cached_at INTEGER 1 - 0"_s},
        {u"table pending_messages"_s,
         u"temp_id TEXT 1 - 1; conversation_slug TEXT 1 - 0; content TEXT 1 - 0; reply_to_id TEXT "
         u"0 - 0; "
         "reply_to_sender_name TEXT 0 - 0; reply_to_content TEXT 0 - 0; created_at INTEGER 1 - 0; "
         "message_type TEXT 0 - 0; upload_ids TEXT 0 - 0; attachments_json TEXT 0 - 0; "
         "auto_delete_seconds INTEGER 0 - 0; spotlight_upload_ids TEXT 0 - 0; send_state TEXT 0 - 0"_s},
        {u"table cached_llm_sessions"_s,
         u"session_id TEXT 1 - 1; provider TEXT 1 - 0; llm_config_id TEXT 1 - 0; title TEXT 1 - 0; "
         "updated_at INTEGER 1 - 0; raw_json TEXT 1 - 0; cached_at INTEGER 1 - 0"_s},
        {u"table cached_llm_messages"_s, u"message_id TEXT 1 - 1; session_id TEXT 1 - 0; "
                                         u"created_at INTEGER 1 - 0; raw_json TEXT 1 - 0; "
                                         "cached_at INTEGER 1 - 0"_s},
        {u"table cached_collections"_s, u"collection_id TEXT 1 - 1; company_id TEXT 1 - 2; title "
                                        u"TEXT 1 - 0; color_code TEXT 1 - 0; icon TEXT 1 - 0; "
                                        "is_password_protected INTEGER 1 0 0; conversations_count "
                                        "INTEGER 0 - 0; created_at INTEGER 0 - 0; "
                                        "position INTEGER 1 - 0; cached_at INTEGER 1 - 0"_s},
        {u"table cached_mentionable_users"_s, u"conversation_slug TEXT 1 - 1; user_id TEXT 1 - 2; "
                                              u"updated_at INTEGER 0 - 0; raw_json TEXT 1 - 0; "
                                              "cached_at INTEGER 1 - 0"_s},
        {u"table cached_core_memories"_s,
         u"memory_id TEXT 1 - 1; company_id TEXT 1 - 2; list_type TEXT 1 - 3; status TEXT 1 - 0; "
         u"type TEXT 1 - 0; "
         "created_at INTEGER 1 - 0; updated_at INTEGER 1 - 0; raw_json TEXT 1 - 0; cached_at INTEGER 1 - 0"_s},
        {u"table cached_notes"_s, u"note_id TEXT 1 - 1; company_id TEXT 1 - 2; created_at INTEGER "
                                  u"1 - 0; updated_at INTEGER 1 - 0; "
                                  "raw_json TEXT 1 - 0; cached_at INTEGER 1 - 0"_s},
        {u"table cached_mentionable_keywords"_s,
         u"conversation_slug TEXT 1 - 1; keyword_id TEXT 1 - 2; updated_at INTEGER 0 - 0; raw_json "
         u"TEXT 1 - 0; "
         "cached_at INTEGER 1 - 0"_s},
        {u"table cached_meeting_minutes"_s, u"minute_id TEXT 1 - 1; company_id TEXT 1 - 2; "
                                            u"meeting_at INTEGER 1 - 0; updated_at INTEGER 1 - 0; "
                                            "raw_json TEXT 1 - 0; cached_at INTEGER 1 - 0"_s},
        {u"table transcript_drafts"_s,
         u"id TEXT 1 - 1; event_id TEXT 1 - 0; meeting_minute_id TEXT 1 - 0; transcript TEXT 1 - "
         u"0; "
         "recording_seconds INTEGER 1 - 0; audio_path TEXT 1 - 0; created_at INTEGER 1 - 0; "
         "updated_at INTEGER 1 - 0; "
         "user_id TEXT 0 - 0"_s},
        {u"table audio_waveforms"_s,
         u"attachment_id TEXT 1 - 1; amplitudes TEXT 1 - 0; recorded_at INTEGER 1 - 0"_s},
        {u"table message_expiries"_s,
         u"message_id TEXT 1 - 1; conversation_slug TEXT 1 - 0; window_seconds INTEGER 1 - 0; "
         "started_at INTEGER 1 - 0; is_fired INTEGER 1 0 0"_s},
        {u"table cached_pinned_messages"_s, u"conversation_slug TEXT 1 - 1; raw_json TEXT 1 - 0; "
                                            u"total INTEGER 1 - 0; latest_updated_at TEXT 0 - 0; "
                                            "cached_at INTEGER 1 - 0"_s},
        {u"index idx_cache_entries_last_accessed"_s, u"cache_entries: last_accessed"_s},
        {u"index idx_cached_messages_slug_updated"_s,
         u"cached_messages: conversation_slug; updated_at"_s},
        {u"index idx_cached_messages_slug_created_id"_s,
         u"cached_messages: conversation_slug; created_at; message_id"_s},
        {u"index idx_cached_conversations_company_type_updated"_s,
         u"cached_conversations: company_id; list_type; updated_at"_s},
        {u"index idx_pending_messages_slug"_s, u"pending_messages: conversation_slug"_s},
        {u"index idx_cached_llm_sessions_provider_updated"_s,
         u"cached_llm_sessions: provider; updated_at"_s},
        {u"index idx_cached_llm_messages_session_created"_s,
         u"cached_llm_messages: session_id; created_at"_s},
        {u"index idx_cached_collections_company_position"_s,
         u"cached_collections: company_id; position"_s},
        {u"index idx_cached_mentionable_users_slug_updated"_s,
         u"cached_mentionable_users: conversation_slug; updated_at"_s},
        {u"index idx_cached_core_memories_company_type_created"_s,
         u"cached_core_memories: company_id; list_type; created_at"_s},
        {u"index idx_cached_notes_company_created"_s, u"cached_notes: company_id; created_at"_s},
        {u"index idx_cached_notes_company_updated"_s, u"cached_notes: company_id; updated_at"_s},
        {u"index idx_cached_mentionable_keywords_slug_updated"_s,
         u"cached_mentionable_keywords: conversation_slug; updated_at"_s},
        {u"index idx_cached_meeting_minutes_company_meeting_at"_s,
         u"cached_meeting_minutes: company_id; meeting_at"_s},
        {u"index idx_cached_meeting_minutes_company_updated_at"_s,
         u"cached_meeting_minutes: company_id; updated_at"_s},
    };
    return schema;
}

// The constraints that the column lists leave out; every other table has none.
const QMap<QString, QString> &expectedConstraints()
{
    // Keyed by the bare table name, without the "table " prefix that expectedSchema() uses.
    static const QMap<QString, QString> constraints{
        {u"cache_entries"_s, u"AUTOINCREMENT; UNIQUE(cache_key)"_s},
        {u"cached_messages"_s, u"CHECK (\"is_deleted\" IN (0, 1))"_s},
        {u"cached_collections"_s, u"CHECK (\"is_password_protected\" IN (0, 1))"_s},
        {u"message_expiries"_s, u"CHECK (\"is_fired\" IN (0, 1))"_s},
    };
    return constraints;
}

// The first request opens the file and runs its creation or upgrade.
VoidResult touchDatabase(AppDatabase &db)
{
    // The total itself is of no interest; any request would do, and this one changes no rows. A
    // failed creation or upgrade comes back as the failure of this request, which is how the tests
    // see it.
    auto total = test::runTask(db.cacheEntriesDao().totalSizeBytes());
    if (const Failure *f = total.failure())
        return *f;
    return VoidResult::success();
}

// Reads the file itself and not the AppDatabase, so call it after close(). Its checks are
// non-fatal: one run reports every table or index that differs.
void expectCurrentSchema(const QString &file)
{
    const QMap<QString, QString> actual = describeSchema(file);
    // QMap keeps its keys sorted, so the two lists compare directly, and a table or index too many
    // fails just as a missing one does.
    EXPECT_EQ(actual.keys(), expectedSchema().keys());
    // value() gives an empty string for a name the file lacks, so that entry shows up as a plain
    // mismatch.
    for (auto it = expectedSchema().cbegin(); it != expectedSchema().cend(); ++it)
        EXPECT_EQ(actual.value(it.key()).toStdString(), it.value().toStdString())
            << it.key().toStdString();
    const QMap<QString, QString> constraints = test::describeConstraints(file);
    // A table with no entry in expectedConstraints() is expected to have an empty text, so a
    // constraint found on it fails here.
    for (auto it = constraints.cbegin(); it != constraints.cend(); ++it)
        EXPECT_EQ(it.value().toStdString(), expectedConstraints().value(it.key()).toStdString())
            << it.key().toStdString();
    // Code that raises the schema version has to change this number too; every upgrade case passes
    // through this check.
    EXPECT_EQ(queryText(file, u"PRAGMA user_version;"_s), u"26"_s);
}

TEST(AppDatabaseSchema, FreshDatabaseHasExactlyTheTablesAndIndexesOfVersion26)
{
    TempDatabase temp;
    ASSERT_TRUE(touchDatabase(temp.db()).isSuccess());
    auto pragmas = test::runTask(temp.db().run<QString>([](SqlConnection &db) -> Result<QString> {
        auto rows = db.select<QString>(u"PRAGMA secure_delete;"_s, {},
                                       [](const SqlRow &r) { return r.text(0); });
        auto mode = db.select<QString>(u"PRAGMA journal_mode;"_s, {},
                                       [](const SqlRow &r) { return r.text(0); });
        // Either query may have failed; joining both error texts keeps the message useful in both
        // cases.
        if (rows.isFailure() || mode.isFailure())
            return Failure{u"pragma failed: "_s + rows.error().value_or(QString()) +
                               mode.error().value_or(QString()),
                           {}};
        return Success{rows.data()->front() + u' ' + mode.data()->front()};
    }));
    ASSERT_TRUE(pragmas.isSuccess()) << pragmas.error()->toStdString();
    // "1" is secure_delete switched on, "wal" the write-ahead journal mode.
    EXPECT_EQ(*pragmas.data(), u"1 wal"_s);
    temp.close();
    expectCurrentSchema(temp.file());
}

// One starting file and what must be left of its data. `script` is input for the SQLite tool:
// plain SQL, or a ".read" command that loads a prepared dump. `name` becomes part of the test's
// name, so it keeps to letters, digits and underscores.
struct UpgradeCase {
    const char *name;
    QString script;
    // queryText() joins several rows with commas, as in "conv-chat,conv-client". Queries that can
    // return more than one row need an ORDER BY to give a stable text.
    std::vector<std::pair<QString, QString>> expectations; // query -> its rows as text
};

class AppDatabaseUpgrade : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(AppDatabaseUpgrade, ReachesVersion26KeepingWhatTheStepsKeep)
{
    const UpgradeCase &row = GetParam();
    TempDatabase temp;
    // Has to run before touchDatabase(): the first request opens the file, and without the old
    // content it would create a fresh database instead of upgrading one.
    ASSERT_TRUE(runSqliteTool(temp.file(), row.script));
    ASSERT_TRUE(touchDatabase(temp.db()).isSuccess());
    temp.close();
    // Every starting version must end in the same schema as a fresh database; the loop below then
    // looks at the rows that were kept or dropped.
    expectCurrentSchema(temp.file());
    for (const auto &[sql, expected] : row.expectations)
        EXPECT_EQ(queryText(temp.file(), sql).toStdString(), expected.toStdString())
            << sql.toStdString();
}

// Each case starts from another old version. In SQLite, joining NULL with || makes the whole text
// NULL, so nullable columns go through ifnull(), which also tells NULL from an empty string:
// "d3||0|null" is a draft with an empty transcript, 0 seconds and no user_id. A count of 0 means
// the upgrade leaves the table empty, as with cached_notes from version 13, while cached_messages
// keeps "m1" in that same case. In the version 24 text, the comma in "u1,u2" belongs to the stored
// value; the others separate rows.
INSTANTIATE_TEST_SUITE_P(
    OldFiles, AppDatabaseUpgrade,
    ::testing::Values(
        UpgradeCase{"from_version_1", u"PRAGMA user_version = 1;"_s, {}},
        UpgradeCase{
            "from_version_3",
            u".read v3.sql"_s,
            {{u"SELECT cache_key || ' ' || size_bytes FROM cache_entries;"_s,
              u"https://cdn.example/a.png 120"_s},
             {u"SELECT file_path FROM downloaded_attachments;"_s, u"/downloads/report.pdf"_s}}},
        UpgradeCase{"from_version_13_rebuilds_notes_and_minutes",
                    u".read v13.sql"_s,
                    {{u"SELECT count(*) FROM cached_notes;"_s, u"0"_s},
                     {u"SELECT count(*) FROM cached_meeting_minutes;"_s, u"0"_s},
                     {u"SELECT message_id FROM cached_messages;"_s, u"m1"_s},
                     {u"SELECT memory_id FROM cached_core_memories;"_s, u"cm1"_s}}},
        UpgradeCase{
            "from_version_17_drops_company_client_rows",
            u".read v17.sql"_s,
            {{u"SELECT conversation_id FROM cached_conversations ORDER BY conversation_id;"_s,
              u"conv-chat,conv-client"_s},
             {u"SELECT content || '|' || ifnull(message_type, 'null') || '|' || ifnull(upload_ids, "
              u"'null') || "
              "'|' || ifnull(attachments_json, 'null') FROM pending_messages;"_s,
              u"hello|null|null|null"_s},
             {u"SELECT transcript FROM transcript_drafts;"_s, u"draft text"_s}}},
        UpgradeCase{
            "from_version_19_adds_only_missing_outbox_columns",
            u".read v19.sql"_s,
            {{u"SELECT message_type || '|' || ifnull(upload_ids, 'null') FROM pending_messages;"_s,
              u"image|null"_s},
             {u"SELECT amplitudes FROM audio_waveforms;"_s, u"0,12,55,100"_s}}},
        UpgradeCase{"from_version_20_recreates_expiry_clocks_empty",
                    u".read v20.sql"_s,
                    {{u"SELECT count(*) FROM message_expiries;"_s, u"0"_s},
                     {u"SELECT amplitudes FROM audio_waveforms;"_s, u"0,12,55,100"_s}}},
        UpgradeCase{"from_version_23_adds_pinned_messages",
                    u".read v23.sql"_s,
                    {{u"SELECT message_id || ' ' || is_fired FROM message_expiries;"_s, u"m2 0"_s},
                     {u"SELECT message_id FROM cached_messages;"_s, u"m2"_s},
                     {u"SELECT count(*) FROM cached_pinned_messages;"_s, u"0"_s}}},
        UpgradeCase{
            "from_version_24_keeps_every_outbox_row_with_the_new_columns_absent",
            u".read v24.sql"_s,
            {{u"SELECT temp_id || '|' || content || '|' || ifnull(message_type, 'null') || '|' || "
              u"ifnull(upload_ids, 'null') || '|' || ifnull(auto_delete_seconds, 'null') || '|' || "
              u"ifnull(spotlight_upload_ids, 'null') || '|' || ifnull(send_state, 'null') "
              u"FROM pending_messages ORDER BY temp_id;"_s,
              u"temp_1|hello|image|null|null|null|null,temp_a|hello|text|null|null|null|null,"
              u"temp_b|photo|image|u1,u2|null|null|null"_s},
             {u"SELECT conversation_slug FROM cached_pinned_messages;"_s, u"room-a"_s}}},
        UpgradeCase{"from_version_25_keeps_every_transcript_draft_without_an_owner",
                    u".read v25.sql"_s,
                    {{u"SELECT id || '|' || transcript || '|' || recording_seconds || '|' || "
                      u"ifnull(user_id, 'null') FROM transcript_drafts ORDER BY id;"_s,
                      u"d1|draft text|42|null,d2|first words|12|null,d3||0|null"_s}}}),
    test::CaseName{});

TEST(AppDatabaseSchema, FailedUpgradeStepKeepsTheOldVersionAndFailsTheRequests)
{
    TempDatabase temp;
    // An outbox table that vanished makes the column step of version 20 fail.
    ASSERT_TRUE(runSqliteTool(temp.file(), u".read v19.sql\nDROP TABLE pending_messages;\n"_s));
    // The upgrade fails inside the request that triggered it, so the caller gets a Failure and not
    // a half-upgraded database.
    const VoidResult first = touchDatabase(temp.db());
    EXPECT_TRUE(first.isFailure());
    EXPECT_TRUE(touchDatabase(temp.db()).isFailure()) << "the next request tries the upgrade again";
    temp.close();
    // The version number must stay behind with the schema. Had it moved on, the next start would
    // take the failed steps as done and skip them.
    EXPECT_EQ(queryText(temp.file(), u"PRAGMA user_version;"_s), u"19"_s);
    // The dump has no message_expiries table that could survive here, so a count above 0 would
    // mean that part of the upgrade was kept.
    EXPECT_EQ(queryText(temp.file(),
                        u"SELECT count(*) FROM sqlite_master WHERE name = 'message_expiries';"_s),
              u"0"_s)
        << "the steps that ran before the failure are rolled back";
}

TEST(AppDatabaseSchema, DatabaseFromANewerVersionIsKeptAsideAndAFreshOneStarts)
{
    TempDatabase temp;
    // Version 27 is one above the current 26, and the extra table with its value 7 serves to
    // recognise the file later under its new name.
    ASSERT_TRUE(runSqliteTool(
        temp.file(),
        u"CREATE TABLE future_things (x INTEGER); INSERT INTO future_things VALUES (7);"
        "PRAGMA user_version = 27;"_s));
    // Capturing starts before the first request, because opening the file is what writes the
    // message checked at the end.
    test::LogCapture logs;
    ASSERT_TRUE(touchDatabase(temp.db()).isSuccess());
    temp.close();
    expectCurrentSchema(temp.file());
    // The name is that of the database with the version found in it appended, here ".newer-v27".
    const QString aside = temp.file() + u".newer-v27"_s;
    // Fatal, so that a missing copy is reported as such and not as two odd query results.
    ASSERT_TRUE(QFile::exists(aside));
    // The rows and the version number are both intact, which shows that the file was set aside as
    // it was, with no upgrade or clean-up run on it.
    EXPECT_EQ(queryText(aside, u"SELECT x FROM future_things;"_s), u"7"_s);
    EXPECT_EQ(queryText(aside, u"PRAGMA user_version;"_s), u"27"_s);
    EXPECT_TRUE(logs.contains(u"newer than 26"_s));
}

TEST(AppDatabaseWorker, SlowStatementNeverBlocksTheUiThread)
{
    TempDatabase temp;
    // Creates the schema beforehand, so the ticks counted below belong to the slow statement and
    // not to the first opening.
    ASSERT_TRUE(touchDatabase(temp.db()).isSuccess());
    int ticks = 0;
    // The timer lives on the test's thread and fires only while that thread processes events. A
    // statement running on this thread would hold it up and leave `ticks` near 0.
    QTimer uiTimer;
    QObject::connect(&uiTimer, &QTimer::timeout, &uiTimer, [&ticks] { ++ticks; });
    uiTimer.start(1);
    // The recursive query starts at 1 and adds a row while x is below 3000000, so it counts
    // exactly 3000000 rows without needing a table. That keeps the worker busy long enough to
    // measure. The call passes 30 seconds to runTask(), where the other tests rely on its default.
    auto counted = test::runTask(temp.db().run<qint64>([](SqlConnection &db) -> Result<qint64> {
        auto rows = db.select<qint64>(
            u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000000) SELECT count(*) FROM n;"_s,
            {}, [](const SqlRow &r) { return r.int64(0); });
        if (const Failure *f = rows.failure())
            return *f;
        return Success{rows.data()->front()};
    }),
                                 std::chrono::seconds(30));
    uiTimer.stop();
    ASSERT_TRUE(counted.isSuccess());
    EXPECT_EQ(*counted.data(), 3000000);
    // A lower bound, because timer ticks can be late or merged under load. With a 1 ms interval,
    // 20 ticks stand for at least about 20 ms in which the thread stayed responsive.
    EXPECT_GE(ticks, 20) << "the UI timer kept firing while the worker ran the statement";
}

TEST(AppDatabaseWorker, RequestsRunOneAtATimeInTheOrderSent)
{
    TempDatabase temp;
    auto &dao = temp.db().cacheEntriesDao();
    // All three requests are made before the first result is awaited, so their order rests on the
    // database and not on the test waiting in between. The row starts with both times at 10.
    auto insert = dao.insertRow(CacheEntriesCompanion::insert(
        u"k"_s, u"/p"_s, 1, Instant::fromSecs(10), Instant::fromSecs(10)));
    auto bump = dao.bumpLastAccessedByKey(Instant::fromSecs(99), u"k"_s);
    auto read = dao.findByKey(u"k"_s);
    ASSERT_TRUE(test::runTask(std::move(insert)).isSuccess());
    // The result is the number of rows changed. Had the update run before the insert, it would
    // have found no row and returned 0.
    EXPECT_EQ(*test::runTask(std::move(bump)).data(), 1);
    auto row = test::runTask(std::move(read));
    // Two layers are checked: data() is null when the request failed, and the optional inside is
    // empty when no row has the key.
    ASSERT_TRUE(row.data() && row.data()->has_value());
    // A read that overtook the update would still show 10.
    EXPECT_EQ((*row.data())->lastAccessed, Instant::fromSecs(99));
}

} // namespace
} // namespace tavrin
