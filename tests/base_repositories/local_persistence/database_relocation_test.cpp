/*
 * Checks how resolveDatabaseDirectory chooses between a target folder and a legacy one, and when
 * it moves the legacy database over. Each test lays out files in two temporary folders, calls the
 * resolver and checks the returned folder, in most cases along with the files left behind. A move
 * needs a legacy database recognised as the program's own, no database in the target and no write
 * to the legacy file during the copy.
 */
#include "base_repositories/local_persistence/database_relocation.h"
#include "database_test_support.h"
#include "support/case_name.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

class DatabaseRelocationTest : public ::testing::Test {
protected:
    DatabaseRelocationTest()
        : m_target(QDir(m_root.path()).filePath(u"support"_s))
        , m_legacy(QDir(m_root.path()).filePath(u"documents"_s))
    {
        QDir().mkpath(m_target);
        QDir().mkpath(m_legacy);
    }
    // ASSERT_TRUE needs a function returning void, and it leaves only this helper, not the calling
    // test. The QFile destructor closes the file and writes out buffered bytes.
    static void write(const QString &folder, const QString &name, const QByteArray &bytes)
    {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened reads as <missing>, so a failed comparison shows that it is
    // absent and not merely empty.
    static QByteArray read(const QString &folder, const QString &name)
    {
        QFile file(QDir(folder).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // A database as an earlier version of this program left it.
    void writeOwnDatabase(const QString &folder)
    {
        ASSERT_TRUE(test::runSqliteTool(QDir(folder).filePath(u"app_database.sqlite"_s),
                                        u".read v3.sql\n"_s));
    }
    QString resolve()
    {
        return DatabaseRelocation::resolveDatabaseDirectory(m_target, m_legacy, {});
    }

    // Declared before the two paths because they are built from it, and members are initialised in
    // declaration order.
    QTemporaryDir m_root;
    QString m_target;
    QString m_legacy;
};

TEST_F(DatabaseRelocationTest, LegacyDatabaseWithItsLogMovesIn)
{
    writeOwnDatabase(m_legacy);
    // Taken before the move, since the legacy file is gone afterwards.
    const QByteArray database = read(m_legacy, u"app_database.sqlite"_s);
    write(m_legacy, u"app_database.sqlite-wal"_s, "log");
    write(m_legacy, u"app_database.sqlite-shm"_s, "shm");
    // A leftover copy under this name must not stop the move and must be gone after it.
    write(m_target, u"app_database.sqlite.relocating"_s, "stale copy");
    test::LogCapture logs;
    EXPECT_EQ(resolve(), m_target);
    EXPECT_EQ(read(m_target, u"app_database.sqlite"_s), database);
    EXPECT_EQ(read(m_target, u"app_database.sqlite-wal"_s), QByteArray("log"));
    EXPECT_FALSE(QFile::exists(QDir(m_target).filePath(u"app_database.sqlite.relocating"_s)));
    EXPECT_FALSE(QFile::exists(QDir(m_target).filePath(u"app_database.sqlite-shm"_s)))
        << "the shared memory is not copied";
    // The -shm file is deleted here even though it was not carried over.
    EXPECT_TRUE(QDir(m_legacy).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(logs.contains(u"[DatabaseRelocation] database moved to "_s + m_target));
}

// The legacy folder is the user's documents folder: a file there under the
// database's name need not be ours.
struct ForeignDatabaseCase {
    const char *name;
    QString sqliteScript; // empty: `bytes` are written as they are
    QByteArray bytes;
};

class ForeignLegacyDatabase
    : public DatabaseRelocationTest
    , public ::testing::WithParamInterface<ForeignDatabaseCase> {};

TEST_P(ForeignLegacyDatabase, StaysWhereItIsAndTheTargetStartsEmpty)
{
    const QString file = QDir(m_legacy).filePath(u"app_database.sqlite"_s);
    if (GetParam().sqliteScript.isEmpty())
        write(m_legacy, u"app_database.sqlite"_s, GetParam().bytes);
    else
        ASSERT_TRUE(test::runSqliteTool(file, GetParam().sqliteScript));
    // Written after the sqlite3 tool has run, so the tool does not open the database with this
    // text beside it as its log.
    write(m_legacy, u"app_database.sqlite-wal"_s, "their log");
    const QStringList before = QDir(m_legacy).entryList(QDir::Files);
    const QByteArray bytes = read(m_legacy, u"app_database.sqlite"_s);

    EXPECT_EQ(resolve(), m_target);
    EXPECT_EQ(QDir(m_legacy).entryList(QDir::Files), before) << "nothing added or deleted";
    EXPECT_EQ(read(m_legacy, u"app_database.sqlite"_s), bytes);
    EXPECT_EQ(read(m_legacy, u"app_database.sqlite-wal"_s), QByteArray("their log"));
    EXPECT_TRUE(QDir(m_target).entryList(QDir::Files).isEmpty());
}

// Three ways of not being ours: an unrelated table, a cache_entries table with other columns, and
// a file that is no SQLite database. The second shows that a matching table name is not enough for
// a move.
INSTANTIATE_TEST_SUITE_P(
    UserFiles, ForeignLegacyDatabase,
    ::testing::Values(
        ForeignDatabaseCase{"other_programs_database",
                            u"CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);\n"_s,
                            {}},
        ForeignDatabaseCase{
            "same_table_name_other_columns",
            u"CREATE TABLE cache_entries (id INTEGER PRIMARY KEY, url TEXT, path TEXT);\n"_s,
            {}},
        ForeignDatabaseCase{"not_a_database", {}, "my own notes, not SQLite"}),
    test::CaseName{});

TEST_F(DatabaseRelocationTest, DatabaseInBothFoldersOpensTheTargetAndLeavesTheLegacyOne)
{
    write(m_legacy, u"app_database.sqlite"_s, "old");
    write(m_target, u"app_database.sqlite"_s, "current");
    EXPECT_EQ(resolve(), m_target);
    EXPECT_EQ(read(m_legacy, u"app_database.sqlite"_s), QByteArray("old"));
    EXPECT_EQ(read(m_target, u"app_database.sqlite"_s), QByteArray("current"));
}

TEST_F(DatabaseRelocationTest, NoDatabaseAnywhereOrSameFolderGivesTheTarget)
{
    EXPECT_EQ(resolve(), m_target);
    // The trailing slash makes the two strings differ although they name one folder; the answer is
    // the target without the slash.
    EXPECT_EQ(DatabaseRelocation::resolveDatabaseDirectory(m_target, m_target + u"/"_s, {}),
              m_target);
    EXPECT_EQ(DatabaseRelocation::fileStamp({QDir(m_legacy).filePath(u"none"_s)}), u"-1:0"_s);
}

TEST_F(DatabaseRelocationTest, LegacyDatabaseWrittenDuringTheCopyStaysWhereItIs)
{
    writeOwnDatabase(m_legacy);
    const QByteArray grown = read(m_legacy, u"app_database.sqlite"_s) + "grown by another instance";
    std::vector<Failure> reported;
    // The last callback runs while the resolver is at work and plays the other instance by
    // rewriting the legacy file. The resolver must then give up the move, report once and return
    // the legacy folder.
    const QString opened = DatabaseRelocation::resolveDatabaseDirectory(
        m_target, m_legacy, [&reported](const Failure &f) { reported.push_back(f); },
        [this, grown] { write(m_legacy, u"app_database.sqlite"_s, grown); });
    EXPECT_EQ(opened, m_legacy);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported.front().message.startsWith(
        u"legacy database changed during copy — another app instance is writing to "_s));
    // A database left here would be opened at the next start, because one in the target wins over
    // the legacy one.
    EXPECT_TRUE(QDir(m_target).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(read(m_legacy, u"app_database.sqlite"_s), grown);
}

} // namespace
} // namespace tavrin
