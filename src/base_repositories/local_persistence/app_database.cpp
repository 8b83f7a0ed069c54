/*
 * Opens the local SQLite file, brings its schema up to date and hands out the DAOs that work on
 * it. The constructor only gives a SqlWorker a preparation callback; ensureReady() then finds the
 * folder, opens the file, sets a newer one aside, enables WAL and creates or upgrades the tables
 * in one transaction. The DAO getters build their objects on first call without a lock, while the
 * database path and the process-wide error reporter are guarded by mutexes because more than one
 * thread reaches them.
 */
#include "base_repositories/local_persistence/app_database.h"

#include "base_repositories/local_persistence/app_database_schema.h"
#include "base_repositories/local_persistence/audio_waveforms_dao.h"
#include "base_repositories/local_persistence/cache_entries_dao.h"
#include "base_repositories/local_persistence/cached_collections_dao.h"
#include "base_repositories/local_persistence/cached_conversations_dao.h"
#include "base_repositories/local_persistence/cached_core_memories_dao.h"
#include "base_repositories/local_persistence/cached_llm_messages_dao.h"
#include "base_repositories/local_persistence/cached_llm_sessions_dao.h"
#include "base_repositories/local_persistence/cached_meeting_minutes_dao.h"
#include "base_repositories/local_persistence/cached_mentionable_keywords_dao.h"
#include "base_repositories/local_persistence/cached_mentionable_users_dao.h"
#include "base_repositories/local_persistence/cached_messages_dao.h"
#include "base_repositories/local_persistence/cached_notes_dao.h"
#include "base_repositories/local_persistence/cached_pinned_messages_dao.h"
#include "base_repositories/local_persistence/database_relocation.h"
#include "base_repositories/local_persistence/downloaded_attachments_dao.h"
#include "base_repositories/local_persistence/logging.h"
#include "base_repositories/local_persistence/message_expiries_dao.h"
#include "base_repositories/local_persistence/pending_messages_dao.h"
#include "base_repositories/local_persistence/transcript_drafts_dao.h"
#include "core/logging/dev_log.h"
#include "core/storage/private_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <sqlite3.h>

#include <array>
#include <deque>
#include <mutex>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kDatabaseComponent = u"AppDatabase";

// SQLite's temporary files go to the system temporary folder; the setting is
// process-wide and must be made before the first connection opens.
void pointTemporaryFilesAtTempFolder()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QByteArray folder = QDir::toNativeSeparators(QDir::tempPath()).toUtf8();
        // SQLite expects this pointer to come from its own allocator, hence sqlite3_mprintf; the
        // QByteArray's buffer would be gone once the lambda returns.
        sqlite3_temp_directory = sqlite3_mprintf("%s", folder.constData());
    });
}

// A file written by a newer program is kept beside the database under a name of
// its own, so that nothing it holds is lost and this program can start fresh.
QString moveAsideNewerDatabase(const QString &path, int version)
{
    QString aside = u"%1.newer-v%2"_s.arg(path).arg(version);
    // An earlier file set aside is never overwritten. For version 27 the names tried are
    // "<path>.newer-v27", then "<path>.newer-v27-2", "<path>.newer-v27-3" and so on until one is
    // free.
    for (int n = 2; QFile::exists(aside); ++n)
        aside = u"%1.newer-v%2-%3"_s.arg(path).arg(version).arg(n);
    // An empty result means the database is still under its old name, and the caller fails the
    // request rather than touch it.
    if (!QFile::rename(path, aside))
        return {};
    // SQLite finds these files by the database's name plus the suffix, and the log may hold
    // committed changes that are not in the main file yet. They follow the database under its new
    // name, so that they neither get separated from it nor lie beside the fresh file.
    for (const QString &suffix : {u"-wal"_s, u"-shm"_s}) {
        if (QFile::exists(path + suffix))
            QFile::rename(path + suffix, aside + suffix);
    }
    return aside;
}

} // namespace

// State behind AppDatabase. The preparation callback holds a plain pointer to it, so it must
// outlive the worker.
struct AppDatabase::Impl {
    explicit Impl(Options opts)
        : options(std::move(opts))
    {
    }

    Options options;
    // Written on the worker thread by ensureReady() and read by databasePath() on the caller's, so
    // both take pathMutex.
    QString path;
    mutable QMutex pathMutex;

    // Each DAO pointer stays null until its getter is first called.
    std::unique_ptr<CacheEntriesDao> cacheEntries;
    std::unique_ptr<DownloadedAttachmentsDao> downloadedAttachments;
    std::unique_ptr<CachedMessagesDao> cachedMessages;
    std::unique_ptr<CachedConversationsDao> cachedConversations;
    std::unique_ptr<PendingMessagesDao> pendingMessages;
    std::unique_ptr<CachedLlmSessionsDao> cachedLlmSessions;
    std::unique_ptr<CachedLlmMessagesDao> cachedLlmMessages;
    std::unique_ptr<CachedCollectionsDao> cachedCollections;
    std::unique_ptr<CachedMentionableUsersDao> cachedMentionableUsers;
    std::unique_ptr<CachedCoreMemoriesDao> cachedCoreMemories;
    std::unique_ptr<CachedNotesDao> cachedNotes;
    std::unique_ptr<CachedMentionableKeywordsDao> cachedMentionableKeywords;
    std::unique_ptr<CachedMeetingMinutesDao> cachedMeetingMinutes;
    std::unique_ptr<TranscriptDraftsDao> transcriptDrafts;
    std::unique_ptr<AudioWaveformsDao> audioWaveforms;
    std::unique_ptr<MessageExpiriesDao> messageExpiries;
    std::unique_ptr<CachedPinnedMessagesDao> cachedPinnedMessages;
    // Declared last, so even the default order of destruction would end the worker before the
    // options and DAOs above it.
    std::unique_ptr<SqlWorker> worker;

    // Used for the first opening and again for the fresh file after a newer one was moved aside,
    // so both get the same file rights and settings.
    static VoidResult openConnection(SqlConnection &connection, const QString &file)
    {
        // Owner-only before SQLite opens it: its log and shared-memory files take
        // the database's rights. Those of an older version are tightened too.
        (void)makePrivateFile(file);
        static constexpr std::array<QStringView, 4> kDatabaseFileSuffixes{u"", u"-wal", u"-shm",
                                                                          u"-journal"};
        for (const QStringView suffix : kDatabaseFileSuffixes)
            restrictFileToOwner(file + suffix.toString());
        if (VoidResult opened = connection.open(file); opened.isFailure())
            return opened;
        // This setting belongs to the connection and not to the file, so it is made after each
        // opening. With it SQLite overwrites deleted content with zeros instead of only marking
        // the space as free.
        return connection.exec(u"PRAGMA secure_delete = ON;"_s);
    }

    // Opens, relocates, creates or upgrades: everything before the first statement.
    VoidResult ensureReady(SqlConnection &connection)
    {
        const QString folder = options.resolveDirectory ? options.resolveDirectory() : QString();
        // A missing hook and a hook that returns no folder end alike: the request fails before any
        // database file is touched.
        if (folder.isEmpty() || !makePrivateFolder(folder))
            return Failure{u"cannot prepare the database folder "_s + folder, {}};
        const QString file =
            QDir(folder).filePath(QString::fromLatin1(DatabaseRelocation::kDatabaseFileName));
        pointTemporaryFilesAtTempFolder();
        if (VoidResult opened = openConnection(connection, file); opened.isFailure())
            return opened;

        // SQLite reports version 0 for a file that was just created, which is how creation is told
        // from an upgrade further down.
        auto version = connection.userVersion();
        if (const Failure *f = version.failure()) {
            connection.close();
            return *f;
        }
        int from = *version.data();
        if (from > kSchemaVersion) {
            // Closed before the rename, since Windows does not normally let an open database file
            // be renamed. With kSchemaVersion at 26, a file of version 27 takes this branch and
            // one of version 26 does not.
            connection.close();
            const QString aside = moveAsideNewerDatabase(file, from);
            if (aside.isEmpty())
                return Failure{
                    u"cannot move aside a database of newer schema version %1"_s.arg(from), {}};
            devWarn(
                lcAppDatabase(), kDatabaseComponent,
                u"schema version %1 is newer than %2; kept the file as %3 and starting a fresh database"_s
                    .arg(from)
                    .arg(kSchemaVersion)
                    .arg(aside));
            if (VoidResult reopened = openConnection(connection, file); reopened.isFailure())
                return reopened;
            // The reopened file is empty. If the old, higher number were kept, the comparison with
            // kSchemaVersion below would skip creation and leave a database without tables.
            from = 0;
        }
        // Made before the transaction starts, because SQLite cannot switch a database to WAL from
        // inside one.
        if (VoidResult wal = connection.enableWal(); wal.isFailure()) {
            connection.close();
            return wal;
        }
        if (from < kSchemaVersion) {
            // The version is written in the same transaction as the last step, so a
            // failed step leaves the old version and every step runs again next time.
            VoidResult migrated = connection.transaction<std::monostate>([&]() -> VoidResult {
                // Version 0 gets the present tables directly; version 24 goes through the upgrade
                // and runs only steps 25 and 26.
                VoidResult steps = from == 0 ? AppDatabaseSchema::create(connection)
                                             : AppDatabaseSchema::upgrade(connection, from);
                if (steps.isFailure())
                    return steps;
                return connection.setUserVersion(kSchemaVersion);
            });
            if (const Failure *f = migrated.failure()) {
                devWarn(lcAppDatabase(), kDatabaseComponent,
                        u"schema %1 from version %2 failed: %3"_s
                            .arg(from == 0 ? u"creation"_s : u"upgrade"_s)
                            .arg(from)
                            .arg(f->message));
                // Closed so that the next request starts again from the opening instead of using a
                // half-prepared connection.
                connection.close();
                return *f;
            }
        }
        {
            // Published only once the schema is ready, so a first attempt that fails leaves
            // databasePath() empty.
            QMutexLocker lock(&pathMutex);
            path = file;
        }
        return VoidResult::success();
    }
};

AppDatabase::AppDatabase(Options options)
    : d(std::make_unique<Impl>(std::move(options)))
{
    // No file is opened here. The callback may capture the bare Impl pointer because Impl sits on
    // the heap at a fixed address and the destructor ends the worker before freeing it.
    d->worker = std::make_unique<SqlWorker>(
        u"AppDatabase"_s, [impl = d.get()](SqlConnection &db) { return impl->ensureReady(db); });
}

// The worker goes first: it finishes the requests already sent while the DAOs still exist.
AppDatabase::~AppDatabase()
{
    d->worker.reset();
}

SqlWorker &AppDatabase::worker()
{
    return *d->worker;
}

QCoro::Task<VoidResult> AppDatabase::vacuum()
{
    // Queued like any other request. It is sent as a single statement, as SQLite refuses VACUUM
    // inside a transaction.
    return run<std::monostate>([](SqlConnection &db) { return db.exec(u"VACUUM;"_s); });
}

QString AppDatabase::databasePath() const
{
    QMutexLocker lock(&d->pathMutex);
    // The string is copied while the lock is held, so the caller's value is unaffected when the
    // worker thread sets the path.
    return d->path;
}

// The first call builds the DAO over this database and later calls return the same object, so the
// reference is good for as long as the database lives. No lock guards the null check: two threads
// must not race to make the first call.
#define TAVRIN_DAO_GETTER(Type, getter, member)                                                    \
    Type &AppDatabase::getter()                                                                    \
    {                                                                                              \
        if (!d->member)                                                                            \
            d->member = std::make_unique<Type>(*this);                                             \
        return *d->member;                                                                         \
    }

// A new DAO needs its line here, a field of the same name in Impl and a getter declared in the
// header.
TAVRIN_DAO_GETTER(CacheEntriesDao, cacheEntriesDao, cacheEntries)
TAVRIN_DAO_GETTER(DownloadedAttachmentsDao, downloadedAttachmentsDao, downloadedAttachments)
TAVRIN_DAO_GETTER(CachedMessagesDao, cachedMessagesDao, cachedMessages)
TAVRIN_DAO_GETTER(CachedConversationsDao, cachedConversationsDao, cachedConversations)
TAVRIN_DAO_GETTER(PendingMessagesDao, pendingMessagesDao, pendingMessages)
TAVRIN_DAO_GETTER(CachedLlmSessionsDao, cachedLlmSessionsDao, cachedLlmSessions)
TAVRIN_DAO_GETTER(CachedLlmMessagesDao, cachedLlmMessagesDao, cachedLlmMessages)
TAVRIN_DAO_GETTER(CachedCollectionsDao, cachedCollectionsDao, cachedCollections)
TAVRIN_DAO_GETTER(CachedMentionableUsersDao, cachedMentionableUsersDao, cachedMentionableUsers)
TAVRIN_DAO_GETTER(CachedCoreMemoriesDao, cachedCoreMemoriesDao, cachedCoreMemories)
TAVRIN_DAO_GETTER(CachedNotesDao, cachedNotesDao, cachedNotes)
TAVRIN_DAO_GETTER(CachedMentionableKeywordsDao, cachedMentionableKeywordsDao,
                  cachedMentionableKeywords)
TAVRIN_DAO_GETTER(CachedMeetingMinutesDao, cachedMeetingMinutesDao, cachedMeetingMinutes)
TAVRIN_DAO_GETTER(TranscriptDraftsDao, transcriptDraftsDao, transcriptDrafts)
TAVRIN_DAO_GETTER(AudioWaveformsDao, audioWaveformsDao, audioWaveforms)
TAVRIN_DAO_GETTER(MessageExpiriesDao, messageExpiriesDao, messageExpiries)
TAVRIN_DAO_GETTER(CachedPinnedMessagesDao, cachedPinnedMessagesDao, cachedPinnedMessages)

#undef TAVRIN_DAO_GETTER

namespace {

// The callback and the lock that guards it; the setter and the reporting function may run on
// different threads.
struct PersistenceErrorReporter {
    QMutex mutex;
    std::function<void(const Failure &)> report;
};

PersistenceErrorReporter &persistenceErrorReporter()
{
    static PersistenceErrorReporter reporter;
    return reporter;
}

} // namespace

void setPersistenceErrorReporter(std::function<void(const Failure &)> report)
{
    PersistenceErrorReporter &reporter = persistenceErrorReporter();
    const QMutexLocker lock(&reporter.mutex);
    reporter.report = std::move(report);
}

void reportPersistenceError(const Failure &failure)
{
    // The callback is copied under the lock and called after it is released. A callback that
    // itself reports an error or installs another reporter would otherwise deadlock on this
    // non-recursive mutex.
    std::function<void(const Failure &)> report;
    {
        PersistenceErrorReporter &reporter = persistenceErrorReporter();
        const QMutexLocker lock(&reporter.mutex);
        report = reporter.report;
    }
    // Until a reporter is set the function object is empty, and calling an empty std::function
    // throws.
    if (report)
        report(failure);
}

AppDatabase &appDatabase()
{
    // Both uses pass the forwarding function and not the reporter installed at this moment, so a
    // reporter set after the database was made still receives its errors. The folder is looked up
    // when the worker runs the hook, not here.
    static AppDatabase database(AppDatabase::Options{
        [] {
            return DatabaseRelocation::resolveDatabaseDirectory(
                DatabaseRelocation::appDataDirectory(),
                DatabaseRelocation::legacyAppDataDirectory(), &reportPersistenceError);
        },
        &reportPersistenceError});
    return database;
}

} // namespace tavrin
