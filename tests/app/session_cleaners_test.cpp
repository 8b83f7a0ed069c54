/*
 * Checks what each list of session cleaners removes, in which order the lists run and how they
 * cope with failures. A fixture fills a real database and preferences file with one marker per
 * table and key, runs one list and compares what is left. Further tests read only the cleaners'
 * names, put a throwing cleaner into a list, or add a real file cache. The expected tables and
 * keys come from the constants at the top, so a new table or key has to be added there to be
 * covered.
 */
#include "app/session_cleaners.h"

#include "app/area_wiring.h"
#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/cache_entries_dao.h"
#include "base_repositories/local_persistence/cache_local_data_source.h"
#include "base_repositories/local_persistence/clear_cache_use_case.h"
#include "base_repositories/local_persistence/file_cache_keys.h"
#include "base_repositories/local_persistence/file_cache_repository_impl.h"
#include "base_repositories/local_persistence/http_file_downloader.h"
#include "core/network/http_client.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/time/fake_clock.h"
#include "support/case_name.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// The lists are the shell's cleaners around the program's own area rows.
const AreaRegistry *programAreas()
{
    // Built once and held by the static pointer, so the raw pointer handed out stays valid for
    // every list that uses it.
    static const std::shared_ptr<const AreaRegistry> areas = buildAreaRegistry();
    return areas.get();
}

// Tables with copies of what the server holds. Three lists empty them: server cache, sign-out and
// forced logout; the local-work list must leave them alone.
const QStringList kServerCacheTables{
    u"cached_messages"_s,        u"cached_conversations"_s,        u"cached_mentionable_users"_s,
    u"cached_pinned_messages"_s, u"cached_llm_messages"_s,         u"cached_llm_sessions"_s,
    u"cached_collections"_s,     u"cached_core_memories"_s,        u"cached_notes"_s,
    u"cached_meeting_minutes"_s, u"cached_mentionable_keywords"_s, u"downloaded_attachments"_s};
// Work that may exist only on this device. Sign-out and the local-work list empty these tables,
// but a forced logout keeps them.
const QStringList kLocalWorkTables{u"pending_messages"_s, u"transcript_drafts"_s,
                                   u"audio_waveforms"_s};
// Not the session cleaners' business: the file cache clears its own rows.
const QStringList kUntouchedTables{u"cache_entries"_s, u"message_expiries"_s};

// These keys survive each of the four lists, sign-out included.
const QStringList kKeptKeys{u"app_language"_s, u"last_session_user_id"_s, u"device_id"_s};
// Drafts go with local work and at sign-out. A forced logout keeps them, just as it keeps the
// local-work tables.
const QStringList kDraftKeys{u"note_draft_7"_s, u"core_memory_draft_2"_s};
// Emptying caches or local work leaves these keys in place; only the two lists that end a session
// remove them.
const QStringList kSessionKeys{u"user"_s, u"has_company"_s, u"conversation_cursor"_s};
// The chat lists' sync cursors: cleared with the cached rows they point into.
const QStringList kChatCursorKeys{u"msg_sync_cursor_room"_s, u"conv_sync_cursor_c1_chat"_s,
                                  u"mention_sync_cursor_room"_s,
                                  u"meeting_minute_sync_cursor_c1"_s};

// Compares as sets, because the order in which the preferences return their keys does not matter.
QSet<QString> keySet(const QStringList &keys)
{
    return QSet<QString>(keys.begin(), keys.end());
}

// Names a list instead of holding one: the cases are created before the fixture has the database
// and preferences that the lists are built from.
enum class ListKind : quint8 { serverCache, localWork, signOut, forcedLogout };

// Both expectations are complete. A table not named in emptiedTables must keep its row, and a key
// not named in remainingKeys must be gone.
struct CleanerListCase {
    const char *name;
    ListKind list;
    QStringList emptiedTables;
    QStringList remainingKeys;
};

class SessionCleanerLists : public ::testing::TestWithParam<CleanerListCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString folder = m_dir.path();
        // The folder is captured by value, so the callback does not depend on the local variable
        // of SetUp.
        m_db = std::make_unique<AppDatabase>(AppDatabase::Options{[folder] { return folder; }, {}});
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(u"preferences.ini"_s), nullptr, folder, nullptr});
        test::runTask(m_prefs->init());
        // Each key gets a value, so a key missing afterwards was removed by the list under test
        // and not absent from the start.
        for (const QStringList &keys : {kKeptKeys, kDraftKeys, kSessionKeys, kChatCursorKeys})
            for (const QString &key : keys)
                ASSERT_TRUE(test::runTask(m_prefs->saveString(key, u"v"_s)));
        for (const QStringList &tables : {kServerCacheTables, kLocalWorkTables, kUntouchedTables})
            for (const QString &table : tables)
                insertRow(table);
    }

    // One row of '1' in every column: SQLite's affinity makes it fit any column type.
    void insertRow(const QString &table)
    {
        const auto inserted =
            test::runTask(m_db->run<int>([table](SqlConnection &db) -> Result<int> {
                // Reads the columns from the database itself, so a changed table needs no change
                // here. For columns a and b the statement becomes INSERT INTO "t" (a,b) VALUES
                // ('1','1').
                const Result<QStringList> columns = db.columnNames(table);
                if (!columns.isSuccess())
                    return Failure{u"no table "_s + table};
                QStringList values;
                for (qsizetype i = 0; i < columns.data()->size(); ++i)
                    values << u"'1'"_s;
                return db.execute(u"INSERT INTO \"%1\" (%2) VALUES (%3)"_s.arg(
                    table, columns.data()->join(u','), values.join(u',')));
            }));
        ASSERT_TRUE(inserted.isSuccess()) << table.toStdString();
    }

    qint64 rowCount(const QString &table)
    {
        const auto count =
            test::runTask(m_db->run<qint64>([table](SqlConnection &db) -> Result<qint64> {
                const auto rows = db.select<qint64>(u"SELECT COUNT(*) FROM \"%1\""_s.arg(table), {},
                                                    [](const SqlRow &row) { return row.int64(0); });
                if (!rows.isSuccess())
                    return *rows.failure();
                return Success{rows.data()->front()};
            }));
        // A failed count gives -1, which matches neither 0 nor 1, so a missing table fails the
        // comparison instead of passing as empty.
        return count.isSuccess() ? *count.data() : -1;
    }

    // Declared first and so destroyed last: the database and preferences are gone before their
    // folder is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<AppDatabase> m_db;
    std::unique_ptr<SharedPrefUtils> m_prefs;
};

TEST_P(SessionCleanerLists, RemovesExactlyItsShare)
{
    const CleanerListCase &c = GetParam();
    // The namespace is needed because the plain name means the test fixture here. The hooks are
    // left empty, so this run can only change the database and the preferences.
    const tavrin::SessionCleanerLists lists = buildSessionCleanerLists(
        CleanerServices{m_db.get(), m_prefs.get(), {}, {}, {}, {}, programAreas()});
    LocalDataCleanerList list;
    switch (c.list) {
    case ListKind::serverCache: list = lists.serverCache; break;
    case ListKind::localWork: list = lists.localWork; break;
    case ListKind::signOut: list = lists.signOut; break;
    case ListKind::forcedLogout: list = lists.forcedLogout; break;
    }
    test::runTask(runCleaners(list, u"Test"_s));

    // Goes through every table, not only those the list should empty, so removing too much fails
    // as well. For local_work, pending_messages must count 0 and cached_notes 1.
    for (const QStringList &tables : {kServerCacheTables, kLocalWorkTables, kUntouchedTables})
        for (const QString &table : tables)
            EXPECT_EQ(rowCount(table), c.emptiedTables.contains(table) ? 0 : 1)
                << table.toStdString();
    EXPECT_EQ(keySet(m_prefs->keys()), keySet(c.remainingKeys));

    // The file on disk says the same as the in-memory copy.
    SharedPrefUtils reread(SharedPrefUtils::Options{m_dir.filePath(u"preferences.ini"_s), nullptr,
                                                    m_dir.path(), nullptr});
    test::runTask(reread.init());
    EXPECT_EQ(keySet(reread.keys()), keySet(c.remainingKeys));
}

// The chat cursors follow the cached rows: server_cache drops both, local_work keeps both. A
// cursor left behind without its rows would point past messages that are no longer there.
INSTANTIATE_TEST_SUITE_P(
    Lists, SessionCleanerLists,
    ::testing::Values(CleanerListCase{"server_cache", ListKind::serverCache, kServerCacheTables,
                                      kKeptKeys + kDraftKeys + kSessionKeys},
                      CleanerListCase{"local_work", ListKind::localWork, kLocalWorkTables,
                                      kKeptKeys + kSessionKeys + kChatCursorKeys},
                      CleanerListCase{"sign_out", ListKind::signOut,
                                      kServerCacheTables + kLocalWorkTables, kKeptKeys},
                      CleanerListCase{"forced_logout", ListKind::forcedLogout, kServerCacheTables,
                                      kKeptKeys + kDraftKeys}),
    test::CaseName{});

// Reduces a list to its cleaners' names, so that order can be compared without running anything.
QStringList namesOf(const LocalDataCleanerList &list)
{
    QStringList names;
    for (const auto &cleaner : list)
        names << cleaner->name();
    return names;
}

TEST(SessionCleanerOrder, ListsRunInTheirFixedOrder)
{
    // The database is null and the preferences are not initialized: building the lists and reading
    // names must work without touching either.
    SharedPrefUtils prefs(SharedPrefUtils::Options{u"/nonexistent/p.ini"_s, nullptr, {}, nullptr});
    const tavrin::SessionCleanerLists lists =
        buildSessionCleanerLists(CleanerServices{nullptr, &prefs, {}, {}, {}, {}, programAreas()});
    const QStringList server{u"file_cache"_s,
                             u"message_cache"_s,
                             u"llm_cache"_s,
                             u"collection_cache"_s,
                             u"core_memory_cache"_s,
                             u"note_cache"_s,
                             u"meeting_minute_cache"_s,
                             u"mentionable_keywords_cache"_s,
                             u"downloaded_attachments"_s,
                             u"attachment_download_queue"_s};
    const QStringList local{u"pending_messages"_s, u"composer_temp_files"_s, u"transcript_drafts"_s,
                            u"audio_waveforms"_s, u"shared_preferences_drafts"_s};
    EXPECT_EQ(namesOf(lists.serverCache), server);
    // Two fields, one content: the cache list must have the same cleaners in the same order as the
    // server cache list.
    EXPECT_EQ(namesOf(lists.cache), server);
    EXPECT_EQ(namesOf(lists.localWork), local);
    const QStringList socket{u"socket"_s};
    const QStringList halt{u"live_recording_halt"_s};
    const QStringList tail{u"database_vacuum"_s, u"shared_preferences"_s};
    // The socket closes before anything is cleared. Draft writes are halted before the local work
    // goes, so a late write cannot bring a draft back, and the vacuum comes after the rows are
    // deleted. The forced logout below leaves out the halt and the local work.
    EXPECT_EQ(namesOf(lists.signOut), socket + server + halt + local + tail);
    EXPECT_EQ(namesOf(lists.forcedLogout), socket + server + tail);
}

class ThrowingCleaner final : public LocalDataCleaner {
public:
    QString name() const override { return u"exploding"_s; }
    QCoro::Task<> clear() override
    {
        throw std::runtime_error("disk on fire");
        // Not reached, but it makes this function a coroutine. The exception is therefore kept in
        // the task and surfaces when the task is awaited, not at the call to clear().
        co_return;
    }
};

TEST(SessionCleanerFailures, AFailingCleanerDoesNotStopTheRest)
{
    test::LogCapture log;
    int socketCalls = 0;
    bool halted = false;
    CleanerServices services;
    // This hook fails by returning a Failure, the cleaner inserted below by throwing: the run has
    // to get past both kinds.
    services.disconnectSocket = [&]() -> QCoro::Task<VoidResult> {
        ++socketCalls;
        co_return VoidResult(Failure{u"socket gone"_s});
    };
    services.haltDraftPersistence = [&] { halted = true; };
    services.areas = programAreas();
    const tavrin::SessionCleanerLists lists = buildSessionCleanerLists(services);
    LocalDataCleanerList list = lists.signOut;
    // Position 1 is right behind the socket, so almost the whole list comes after the throw. The
    // halt hook, two places beyond the middle of the caches, shows that the run went on.
    list.insert(1, std::make_shared<ThrowingCleaner>());

    test::runTask(runCleaners(list, u"EndSessionUseCase"_s));

    EXPECT_EQ(socketCalls, 1);
    EXPECT_TRUE(halted);
    EXPECT_TRUE(log.contains(u"cleaner \"exploding\" threw (continuing)"_s));
    EXPECT_TRUE(log.contains(u"reverb socket disconnect failed (non-critical)"_s));
    EXPECT_TRUE(log.contains(u"draft writes halted"_s));
}

// The file cache of a session, real: its folder, its rows and the use case over them.
class SessionCleanerFileCache : public SessionCleanerLists {
protected:
    // Builds on the base fixture without its parameter: the tests of this class use TEST_F, so
    // GetParam must not be called here.
    void SetUp() override
    {
        SessionCleanerLists::SetUp();
        // The base fixture's placeholder row names no real file: drop it.
        ASSERT_TRUE(test::runTask(m_db->cacheEntriesDao().deleteAll()).isSuccess());
        m_cacheFolder = m_dir.filePath(u"file_cache"_s);
        // Each object refers to those made before it. The members are declared in the same order,
        // so the use case is destroyed first and the local source after its users.
        m_local =
            std::make_unique<CacheLocalDataSource>(m_db->cacheEntriesDao(), m_cacheFolder, m_clock);
        m_client = std::make_shared<HttpClient>(HttpClientOptions{}, m_network, m_clock);
        m_remote = std::make_unique<FileCacheRemoteDataSource>(
            std::make_shared<HttpFileDownloader>(m_client));
        m_worker = std::make_unique<CacheDeletionWorker>(*m_local, m_clock);
        m_clearCache = std::make_shared<ClearCacheUseCase>(
            std::make_shared<FileCacheRepositoryImpl>(*m_local, *m_remote, *m_worker));
    }

    // Creates what the cache would hold for a key: a file under the name derived from that key and
    // the row that points to it. The 6 is the size of "cached" in bytes.
    QString addCachedFile(const QString &key)
    {
        QDir().mkpath(m_cacheFolder);
        const QString path = QDir(m_cacheFolder).filePath(cacheFileName(key));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("cached");
        // Closing writes the buffered bytes out, so the file is complete before a row refers to
        // it.
        file.close();
        EXPECT_TRUE(test::runTask(m_db->cacheEntriesDao().insertRow(CacheEntriesCompanion::insert(
                                      key, path, 6, m_clock.now(), m_clock.now())))
                        .isSuccess());
        return path;
    }

    // A fixed starting time keeps the rows' timestamps independent of the real clock.
    FakeClock m_clock{Instant::fromSecs(1800000000)};
    QString m_cacheFolder;
    QNetworkAccessManager m_network;
    std::unique_ptr<CacheLocalDataSource> m_local;
    std::shared_ptr<HttpClient> m_client;
    std::unique_ptr<FileCacheRemoteDataSource> m_remote;
    std::unique_ptr<CacheDeletionWorker> m_worker;
    std::shared_ptr<ClearCacheUseCase> m_clearCache;
};

TEST_F(SessionCleanerFileCache, TheServerCacheListEmptiesTheFileCache)
{
    const QString path = addCachedFile(u"https://cdn.example/a.png"_s);
    ASSERT_EQ(rowCount(u"cache_entries"_s), 1);
    CleanerServices services{m_db.get(), m_prefs.get(), {}, {}, {}, {}, programAreas()};
    // The hook takes a getter instead of the use case itself, so it can also stand for a session
    // that has none.
    services.clearFileCache = fileCacheClearHook([this] { return m_clearCache; });
    const tavrin::SessionCleanerLists lists = buildSessionCleanerLists(services);

    test::LogCapture log;
    test::runTask(runCleaners(lists.serverCache, u"Test"_s));
    // The file and its row must both be gone as soon as the list has run; there is no wait for
    // later deletion.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(rowCount(u"cache_entries"_s), 0);
    // A failing cleaner does not stop the run or raise an error here, so the log is where a
    // failure would show.
    EXPECT_FALSE(log.contains(u"clear failed"_s));
    // The table rows of the other caches went as before.
    EXPECT_EQ(rowCount(u"cached_messages"_s), 0);
}

TEST_F(SessionCleanerFileCache, ASessionWithoutAFileCacheHasNothingToClear)
{
    addCachedFile(u"https://cdn.example/b.png"_s);
    CleanerServices services{m_db.get(), m_prefs.get(), {}, {}, {}, {}, programAreas()};
    // A getter that returns null means there is nothing to clear.
    services.clearFileCache = fileCacheClearHook([] { return nullptr; });
    test::LogCapture log;
    test::runTask(runCleaners(buildSessionCleanerLists(services).cache, u"Test"_s));
    // The row stays because no file cache was there to remove it, and the log must not count that
    // as a failure.
    EXPECT_EQ(rowCount(u"cache_entries"_s), 1);
    EXPECT_FALSE(log.contains(u"clear failed"_s));
}

} // namespace
} // namespace tavrin
