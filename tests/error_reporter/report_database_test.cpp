/*
 * Checks the reporter's SQLite file: schema, opening and reopening, version resets, cascades,
 * blobs and the move from an older folder. Work goes through run() as jobs, and the file is opened
 * for a job, not by the constructor, so touch() sends an empty job to force the opening and learn
 * its outcome. To see what reached the disk, tests close the database and then read the file with
 * a separate SQLite tool. The fixture closes it once more at the end and checks the file's
 * integrity.
 */
#include "error_reporter/database/report_database.h"
#include "error_reporter/database/report_schema.h"

#include "report_test_support.h"
#include "support/case_name.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::runTask;
using test::sqliteTool;

// The job itself can't fail, so a failure here means that the database could not be opened or has
// been closed.
Result<int> touch(ReportDatabase &db)
{
    return runTask(db.run<int>([](SqlConnection &) { return Result<int>(Success{1}); }));
}

// The checks sit in the destructor so that they follow each test of this fixture, also one that an
// ASSERT ended early. The database is closed before the tool reads the file, and a test that never
// got as far as a file is passed over. integrity_check answers "ok", while foreign_key_check
// prints one row for each violation, so there the good answer is empty text.
class ReportDatabaseFixture : public ::testing::Test {
protected:
    ~ReportDatabaseFixture() override
    {
        m_db.close();
        if (QFileInfo::exists(m_db.file())) {
            EXPECT_EQ(sqliteTool(m_db.file(), u"PRAGMA integrity_check;"_s), u"ok"_s);
            EXPECT_EQ(sqliteTool(m_db.file(), u"PRAGMA foreign_key_check;"_s), QString());
        }
    }

    test::TempReportDatabase m_db;
};

// The exact statements of the schema as the file keeps them.
TEST_F(ReportDatabaseFixture, FirstStartCreatesTheExactSchemaAndOneMetaRow)
{
    ASSERT_TRUE(touch(m_db.db()).isSuccess());
    EXPECT_EQ(m_db.db().filePath(), m_db.file());
    m_db.close();
    const QString file = m_db.file();
    // The filter leaves out what SQLite adds by itself: the sqlite_sequence table that
    // AUTOINCREMENT needs and, in the next query, the automatic indexes behind UNIQUE columns.
    // Only objects that the schema names are counted.
    EXPECT_EQ(
        sqliteTool(
            file,
            u"SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%';"_s),
        u"12"_s);
    EXPECT_EQ(
        sqliteTool(
            file,
            u"SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%';"_s),
        u"16"_s);
    EXPECT_EQ(sqliteTool(file, u"PRAGMA user_version;"_s), u"5"_s);
    // Write-ahead logging is recorded in the file itself, so the tool sees it over its own new
    // connection. For most other journal modes this query would prove nothing about the reporter.
    EXPECT_EQ(sqliteTool(file, u"PRAGMA journal_mode;"_s), u"wal"_s);
    const QStringList meta =
        sqliteTool(
            file,
            u"SELECT singleton, schema_version, install_id, app_session_id FROM report_meta;"_s)
            .split(u'|');
    // The tool puts a bar between columns and a line break between rows. One row gives 4 pieces; a
    // second row would give 7, since its first column would stick to the last of the row before.
    // The size thus checks the row count too.
    ASSERT_EQ(meta.size(), 4);
    EXPECT_EQ(meta[0], u"1"_s);
    EXPECT_EQ(meta[1], u"5"_s);
    // Version 4 UUIDs in lower case: the third group starts with the version digit 4, the fourth
    // with 8, 9, a or b for the variant.
    const QRegularExpression uuid4(
        u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s);
    EXPECT_TRUE(uuid4.match(meta[2]).hasMatch());
    EXPECT_TRUE(uuid4.match(meta[3]).hasMatch());
    EXPECT_NE(meta[2], meta[3]);

    // SQLite stores the text of a CREATE statement nearly as it was given, so even a change of
    // spacing or quoting that means the same to the database fails these comparisons.
    EXPECT_EQ(
        sqliteTool(file, u"SELECT sql FROM sqlite_master WHERE name = 'report_events';"_s),
        uR"(CREATE TABLE "report_events" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "event_id" TEXT NOT NULL UNIQUE, "timestamp" INTEGER NOT NULL, "level" TEXT NOT NULL, "platform" TEXT NOT NULL, "logger" TEXT NULL, "release" TEXT NULL, "dist" TEXT NULL, "environment" TEXT NULL, "transaction_name" TEXT NULL, "message" TEXT NULL, "fingerprint" TEXT NULL, "sdk_name" TEXT NOT NULL, "sdk_version" TEXT NOT NULL, "created_at" INTEGER NOT NULL, "sent_at" INTEGER NULL, "group_key" TEXT NULL, "upload_suppressed" INTEGER NOT NULL DEFAULT 0 CHECK ("upload_suppressed" IN (0, 1))))"_s);
    // The primary key together with the check that singleton is 1 limits this table to a single
    // row. The test of the cascade tries to add a second.
    EXPECT_EQ(
        sqliteTool(file, u"SELECT sql FROM sqlite_master WHERE name = 'report_meta';"_s),
        uR"(CREATE TABLE "report_meta" ("singleton" INTEGER CHECK (singleton = 1), "schema_version" INTEGER NOT NULL, "install_id" TEXT NOT NULL, "app_session_id" TEXT NOT NULL, PRIMARY KEY ("singleton")))"_s);
    // The pair of call and direction is unique, so a call can hold one body per direction, and the
    // bodies go when their call is deleted.
    EXPECT_EQ(
        sqliteTool(file, u"SELECT sql FROM sqlite_master WHERE name = 'http_bodies';"_s),
        uR"(CREATE TABLE "http_bodies" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "call_id" TEXT NOT NULL REFERENCES http_calls(call_id) ON DELETE CASCADE, "direction" TEXT NOT NULL, "content_type" TEXT NULL, "encoding" TEXT NULL, "truncated" INTEGER NOT NULL DEFAULT 0 CHECK ("truncated" IN (0, 1)), "bytes" BLOB NOT NULL, "created_at" INTEGER NOT NULL, UNIQUE ("call_id", "direction")))"_s);
    // In a new file the row ids of sqlite_master grow with each object created, so this list and
    // the next one fix the order of creation as well as the names.
    EXPECT_EQ(
        sqliteTool(
            file,
            u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid;"_s)
            .split(u'\n'),
        (QStringList{u"report_events"_s, u"report_exceptions"_s, u"report_stack_frames"_s,
                     u"report_breadcrumbs"_s, u"report_tags"_s, u"report_contexts"_s,
                     u"report_attachments"_s, u"report_user"_s, u"report_meta"_s, u"http_calls"_s,
                     u"http_headers"_s, u"http_bodies"_s}));
    EXPECT_EQ(
        sqliteTool(
            file,
            u"SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' ORDER BY rowid;"_s)
            .split(u'\n'),
        (QStringList{u"idx_events_timestamp"_s, u"idx_events_level"_s, u"idx_events_environment"_s,
                     u"idx_exceptions_event"_s, u"idx_exceptions_mechanism_type"_s,
                     u"idx_frames_exception"_s, u"idx_breadcrumbs_event"_s, u"uniq_tag_event_key"_s,
                     u"uniq_ctx_event_kind"_s, u"idx_events_unsent"_s, u"idx_events_group"_s,
                     u"idx_http_sent_at"_s, u"idx_http_status"_s, u"idx_http_host"_s,
                     u"idx_http_method"_s, u"idx_http_headers_call"_s}));
    // A partial index: it holds only rows without a sent_at, so a row leaves it once that column
    // is set.
    EXPECT_EQ(
        sqliteTool(file, u"SELECT sql FROM sqlite_master WHERE name = 'idx_events_unsent';"_s),
        u"CREATE INDEX idx_events_unsent ON report_events(timestamp) WHERE sent_at IS NULL"_s);
}

TEST_F(ReportDatabaseFixture, ReopeningKeepsTheInstallIdAndRenewsTheSession)
{
    ASSERT_TRUE(touch(m_db.db()).isSuccess());
    m_db.close();
    // Both ids are read as one line with a blank between them. UUIDs contain no blanks, so section
    // 0 is the install id and section 1 the session id.
    const QString before =
        sqliteTool(m_db.file(), u"SELECT install_id || ' ' || app_session_id FROM report_meta;"_s);
    m_db.reopen();
    ASSERT_TRUE(touch(m_db.db()).isSuccess());
    m_db.close();
    const QString after =
        sqliteTool(m_db.file(), u"SELECT install_id || ' ' || app_session_id FROM report_meta;"_s);
    EXPECT_EQ(after.section(u' ', 0, 0), before.section(u' ', 0, 0));
    EXPECT_NE(after.section(u' ', 1, 1), before.section(u' ', 1, 1));
}

// The fixture is an SQL script that builds a database of another schema version, and from is the
// version the reset must report in its log line.
struct UpgradeCase {
    const char *name;
    const char *fixture;
    int from;
    const char *installId; ///< nullptr: a new one
};

class ReportDatabaseUpgrade : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(ReportDatabaseUpgrade, OtherVersionsAreWipedKeepingTheInstallId)
{
    test::TempReportDatabase temp;
    // The script is run by the tool while the reporter's connection is closed. The reopened
    // database then meets a file that already has tables and a version of its own.
    temp.close();
    (void)sqliteTool(temp.file(), u".read %1"_s.arg(QString::fromLatin1(GetParam().fixture)));
    temp.reopen();
    // The capture has to stand before touch(), because the reset is logged while the file is being
    // opened.
    test::LogCapture log;
    ASSERT_TRUE(touch(temp.db()).isSuccess());
    EXPECT_TRUE(log.contains(u"report.db.reset.on_upgrade from=%1 to=5"_s.arg(GetParam().from)));
    temp.close();
    const QString file = temp.file();
    EXPECT_EQ(sqliteTool(file, u"PRAGMA user_version;"_s), u"5"_s);
    EXPECT_EQ(sqliteTool(file, u"SELECT count(*) FROM report_meta;"_s), u"1"_s);
    EXPECT_EQ(sqliteTool(file, u"SELECT schema_version FROM report_meta;"_s), u"5"_s);
    const QString installId = sqliteTool(file, u"SELECT install_id FROM report_meta;"_s);
    if (GetParam().installId) {
        EXPECT_EQ(installId, QString::fromLatin1(GetParam().installId));
    } else {
        // A new id can't be known in advance, so only its length is checked: 32 hex digits and 4
        // hyphens make 36.
        EXPECT_EQ(installId.size(), 36);
    }
    EXPECT_NE(sqliteTool(file, u"SELECT app_session_id FROM report_meta;"_s), u"old-session"_s);
    EXPECT_EQ(
        sqliteTool(
            file,
            u"SELECT (SELECT count(*) FROM report_events) + (SELECT count(*) FROM report_tags);"_s),
        u"0"_s);
    EXPECT_EQ(
        sqliteTool(
            file,
            u"SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%';"_s),
        u"16"_s);
    // Only the version 4 script is expected to bring this table, which is not part of the schema.
    // That its row survives shows that the reset clears the reporter's own tables and does not
    // throw the whole file away.
    if (GetParam().from == 4) {
        EXPECT_EQ(sqliteTool(file, u"SELECT note FROM legacy_notes;"_s), u"kept"_s);
    }
    EXPECT_EQ(sqliteTool(file, u"PRAGMA integrity_check;"_s), u"ok"_s);
}

// Version 6 is above the current 5 and is reset just like the older ones, so going back to an
// earlier program also empties the tables. The version 3 script has no meta table to take an
// install id from, hence the nullptr.
INSTANTIATE_TEST_SUITE_P(
    Versions, ReportDatabaseUpgrade,
    ::testing::Values(UpgradeCase{"older", "v4.sql", 4, "11111111-2222-4333-8444-555555555555"},
                      UpgradeCase{"newer", "v6.sql", 6, "66666666-2222-4333-8444-555555555555"},
                      UpgradeCase{"older_without_meta", "v3_without_meta.sql", 3, nullptr}),
    test::CaseName{});

TEST_F(ReportDatabaseFixture, DeletingAnEventCascadesToEveryChild)
{
    ASSERT_TRUE(touch(m_db.db()).isSuccess());
    // Failures travel out as the job's result, because ASSERT can't be used in a lambda that
    // returns a value. The test then prints the message of the step that failed.
    auto seeded = runTask(m_db.db().run<int>([](SqlConnection &db) -> Result<int> {
        // Parents come before their children, since foreign keys are enforced while the script
        // runs. The stack frame names exception 1, which is the first id AUTOINCREMENT gives in a
        // new table.
        VoidResult done = db.exec(
            u"INSERT INTO report_events (event_id, timestamp, level, platform, sdk_name, "
            u"sdk_version, created_at) VALUES ('e1', 1, 'error', 'other', 'n', 'v', 1);"
            "INSERT INTO report_exceptions (event_id, chain_index, type, mechanism_type, "
            "created_at) VALUES ('e1', 0, 'E', 'manual', 1);"
            "INSERT INTO report_stack_frames (exception_id, frame_index, created_at) VALUES (1, 0, "
            "1);"
            "INSERT INTO report_breadcrumbs (event_id, seq, timestamp, level, type, created_at) "
            "VALUES ('e1', 0, 1, 'info', 't', 1);"
            "INSERT INTO report_tags (event_id, key, value, created_at) VALUES ('e1', 'k', 'v', 1);"
            "INSERT INTO report_contexts (event_id, kind, data_json, created_at) VALUES ('e1', "
            "'os', '{}', 1);"
            "INSERT INTO report_user (event_id, created_at) VALUES ('e1', 1);"
            "INSERT INTO report_attachments (event_id, filename, content_type, bytes, created_at) "
            "VALUES ('e1', 'a', 'b', x'00', 1);"
            "INSERT INTO http_calls (call_id, client, method, scheme, host, path, secure, sent_at, linked_event_id, created_at) VALUES ('c1', 'shared', 'GET', 'https', 'h', '/', 1, 1, 'e1', 1);"_s);
        if (const Failure *f = done.failure())
            return *f;
        // A child that names no event is refused while foreign keys are on.
        auto orphan = db.execute(
            u"INSERT INTO report_tags (event_id, key, value, created_at) VALUES ('nope', 'k', 'v', 1);"_s);
        if (orphan.isSuccess())
            return Failure{u"orphan accepted"_s, {}};
        // The insert leaves singleton out, so SQLite picks the next free key. Row 1 is there
        // already, the new key would be 2, and the check that singleton is 1 refuses it.
        auto secondMeta = db.execute(
            u"INSERT INTO report_meta (schema_version, install_id, app_session_id) VALUES (5, 'a', 'b');"_s);
        if (secondMeta.isSuccess())
            return Failure{u"second meta row accepted"_s, {}};
        // Only the event is deleted by hand. The stack frame hangs on the exception and not on the
        // event, so its removal shows that the cascade runs through two levels.
        auto gone = db.execute(u"DELETE FROM report_events WHERE event_id = 'e1';"_s);
        if (const Failure *f = gone.failure())
            return *f;
        return Success{0};
    }));
    ASSERT_TRUE(seeded.isSuccess()) << seeded.error()->toStdString();
    m_db.close();
    // The counts are added up, so a single row left in one of the seven tables makes the sum
    // differ from 0.
    EXPECT_EQ(
        sqliteTool(
            m_db.file(),
            u"SELECT (SELECT count(*) FROM report_exceptions) + (SELECT count(*) FROM "
            u"report_stack_frames) + "
            "(SELECT count(*) FROM report_breadcrumbs) + (SELECT count(*) FROM report_tags) + "
            "(SELECT count(*) FROM report_contexts) + (SELECT count(*) FROM report_user) + "
            "(SELECT count(*) FROM report_attachments);"_s),
        u"0"_s);
    // The call outlives its event and only loses the link. The tool prints NULL as empty text, the
    // same as for no row at all, so ifnull() is what proves that the row is still there.
    EXPECT_EQ(sqliteTool(m_db.file(), u"SELECT ifnull(linked_event_id, 'null') FROM http_calls;"_s),
              u"null"_s);
}

TEST_F(ReportDatabaseFixture, BlobsKeepEveryByteAndEmptyIsNotNull)
{
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end: 3 + 4 + 1 = 8 bytes. The literal is split after \xff because a hex escape runs on as
    // long as hex digits follow, and the b of body is one.
    const QByteArray bytes("\x00\x01\xff"
                           "body"
                           "\x00",
                           8);
    auto stored = runTask(m_db.db().run<QList<QByteArray>>([bytes](SqlConnection &db)
                                                               -> Result<QList<QByteArray>> {
        VoidResult seeded = db.exec(
            u"INSERT INTO report_events (event_id, timestamp, level, platform, sdk_name, sdk_version, created_at) VALUES ('e1', 1, 'error', 'other', 'n', 'v', 1);"_s);
        if (const Failure *f = seeded.failure())
            return *f;
        // The second value is a null QByteArray, which a binding could easily take for SQL NULL.
        // It has to be stored as a blob of length zero.
        for (const QByteArray &value : {bytes, QByteArray()}) {
            auto row = db.execute(
                u"INSERT INTO report_attachments (event_id, filename, content_type, bytes, created_at) VALUES ('e1', 'a', 'b', ?, 1);"_s,
                {sqlBlob(value)});
            if (const Failure *f = row.failure())
                return *f;
        }
        // Ids grow with each insert, so sorting by id returns the blobs in the order they were
        // written, which the comparison of the lists relies on.
        auto read = db.select<QByteArray>(u"SELECT bytes FROM report_attachments ORDER BY id;"_s,
                                          {}, [](const SqlRow &r) { return r.bytes(0); });
        if (const Failure *f = read.failure())
            return *f;
        return Success{QList<QByteArray>(read.data()->begin(), read.data()->end())};
    }));
    ASSERT_TRUE(stored.isSuccess()) << stored.error()->toStdString();
    EXPECT_EQ(*stored.data(), (QList<QByteArray>{bytes, QByteArray()}));
}

TEST(ReportDatabaseOpening, AFailedOpeningIsTriedAgainAndTheFileIsPrivate)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(u"reports"_s);
    // A file where the folder should be: the opening fails.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ReportDatabase db(ReportDatabase::Options{[folder] { return folder; }, {}});
    EXPECT_TRUE(touch(db).isFailure());
    // The same database object is used again after the obstacle is gone, so a failed opening must
    // not be remembered as final.
    ASSERT_TRUE(QFile::remove(folder));
    EXPECT_TRUE(touch(db).isSuccess());
    const QString file = QDir(folder).filePath(u"faultbook.sqlite"_s);
    // Masking with the unwanted bits and comparing with an empty set passes only if none of them
    // is set. The owner's own permissions are not looked at.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup |
                                          QFileDevice::WriteOther | QFileDevice::WriteGroup),
              QFileDevice::Permissions());
}

// Two reporters (the program and its crash helper, or a closing reporter and
// its successor) may open a new file at the same moment: the one that waits
// for the other's schema must take it as it is, not create it again.
TEST(ReportDatabaseOpening, TwoOpeningsOfANewFileAtOnceBothSucceed)
{
    // Whether the two openings really collide depends on timing, so the race is repeated, each
    // time in a fresh folder where no schema exists yet.
    for (int round = 0; round < 20; ++round) {
        QTemporaryDir dir;
        const ReportDatabase::Options options{[p = dir.path()] { return p; }, {}};
        ReportDatabase first(options);
        ReportDatabase second(options);
        const auto open = [](ReportDatabase &db) {
            return db.run<int>([](SqlConnection &) { return Result<int>(Success{1}); });
        };
        // Both tasks are started before either is awaited. Awaiting the first before starting the
        // second would run the openings one after the other and test nothing of the race.
        QCoro::Task<Result<int>> a = open(first);
        QCoro::Task<Result<int>> b = open(second);
        const Result<int> openedA = runTask(std::move(a));
        const Result<int> openedB = runTask(std::move(b));
        ASSERT_TRUE(openedA.isSuccess())
            << "round " << round << ": " << openedA.error()->toStdString();
        ASSERT_TRUE(openedB.isSuccess())
            << "round " << round << ": " << openedB.error()->toStdString();
        // The tool prints the row count and the smallest key with a bar between them, so "1|1"
        // stands for exactly one meta row with key 1.
        EXPECT_EQ(sqliteTool(QDir(dir.path()).filePath(u"faultbook.sqlite"_s),
                             u"SELECT count(*), min(singleton) FROM report_meta;"_s),
                  u"1|1"_s);
    }
}

// The reporter closes its database when it ends, though a task still waiting
// on it keeps it alive: what was sent is written, and nothing runs after.
TEST(ReportDatabaseOpening, ClosingFinishesWhatWasSentAndRefusesTheRest)
{
    QTemporaryDir dir;
    ReportDatabase db(ReportDatabase::Options{[p = dir.path()] { return p; }, {}});
    // Atomic, so that the job may set it on another thread while the test reads it here.
    std::atomic<bool> ran{false};
    // The task is kept but not awaited, so the job has been handed over when close() is called,
    // while its result has not been collected.
    QCoro::Task<Result<int>> sent = db.run<int>([&ran](SqlConnection &) {
        ran = true;
        return Result<int>(Success{1});
    });
    db.close();
    // Checked right after close(), with no event loop run in between: close() itself has to wait
    // for the job. The result can still be collected afterwards.
    EXPECT_TRUE(ran);
    EXPECT_TRUE(runTask(std::move(sent)).isSuccess());
    // A job sent after close() gets a failure. It must not open the file again, unlike a job sent
    // after a failed opening, which does try once more.
    EXPECT_TRUE(touch(db).isFailure());
}

TEST(ReportDatabaseOpening, AFileInTheDocumentsFolderIsMovedOnce)
{
    QTemporaryDir documents;
    QTemporaryDir appData;
    const QString legacyFile = QDir(documents.path()).filePath(u"faultbook.sqlite"_s);
    {
        // The inner scope destroys the old database before its file is read by the tool and then
        // moved, so no connection is left open on it.
        ReportDatabase old(ReportDatabase::Options{[p = documents.path()] { return p; }, {}});
        ASSERT_TRUE(touch(old).isSuccess());
    }
    // Read before the move, as the old file is gone afterwards.
    const QString installId = sqliteTool(legacyFile, u"SELECT install_id FROM report_meta;"_s);
    // The second function names the folder to look in for an older file. The other tests here
    // leave it empty and so have nothing to move.
    ReportDatabase moved(
        ReportDatabase::Options{[p = appData.path()] { return p; },
                                [p = documents.path()]() -> std::optional<QString> { return p; }});
    ASSERT_TRUE(touch(moved).isSuccess());
    EXPECT_FALSE(QFileInfo::exists(legacyFile));
    // The same install id shows that the old file's content arrived. A database newly created in
    // the new folder would have drawn an id of its own.
    EXPECT_EQ(sqliteTool(QDir(appData.path()).filePath(u"faultbook.sqlite"_s),
                         u"SELECT install_id FROM report_meta;"_s),
              installId);
}

} // namespace
} // namespace tavrin
