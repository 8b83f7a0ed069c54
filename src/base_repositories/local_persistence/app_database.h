#pragma once

#include "base_repositories/local_persistence/sql_connection.h"
#include "base_repositories/local_persistence/sql_worker.h"
#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class AudioWaveformsDao;
class CacheEntriesDao;
class CachedCollectionsDao;
class CachedConversationsDao;
class CachedCoreMemoriesDao;
class CachedLlmMessagesDao;
class CachedLlmSessionsDao;
class CachedMeetingMinutesDao;
class CachedMentionableKeywordsDao;
class CachedMentionableUsersDao;
class CachedMessagesDao;
class CachedNotesDao;
class CachedPinnedMessagesDao;
class DownloadedAttachmentsDao;
class MessageExpiriesDao;
class PendingMessagesDao;
class TranscriptDraftsDao;

/// The one local SQLite database. Its connection lives on a worker thread of its
/// own for the life of the object; every statement is a request to that thread,
/// executed one at a time in the order sent, and the awaiting coroutine resumes
/// on the thread that awaited (the UI thread).
///
/// The file is opened, relocated, created or upgraded on the first request;
/// requests sent meanwhile wait for it, and all of them fail with the error when
/// opening fails (the next request tries again).
class AppDatabase final {
public:
    struct Options {
        /// The folder that holds the database; runs on the worker thread.
        std::function<QString()> resolveDirectory;
        /// Errors worth reporting beyond the developer log (relocation failures).
        std::function<void(const Failure &)> reportError;
    };

    explicit AppDatabase(Options options);
    /// Finishes the requests already sent, then closes the connection.
    ~AppDatabase();
    AppDatabase(const AppDatabase &) = delete;
    AppDatabase &operator=(const AppDatabase &) = delete;

    static constexpr int kSchemaVersion = 26;

    /// Runs `work` on the worker thread with the open connection.
    template <class T>
    [[nodiscard]] QCoro::Task<Result<T>> run(std::function<Result<T>(SqlConnection &)> work)
    {
        return worker().run<T>(std::move(work));
    }

    /// Compacts the file (used after a sign-out).
    [[nodiscard]] QCoro::Task<VoidResult> vacuum();

    /// The path of the open database file; empty before the first request.
    [[nodiscard]] QString databasePath() const;

    CacheEntriesDao &cacheEntriesDao();
    DownloadedAttachmentsDao &downloadedAttachmentsDao();
    CachedMessagesDao &cachedMessagesDao();
    CachedConversationsDao &cachedConversationsDao();
    PendingMessagesDao &pendingMessagesDao();
    CachedLlmSessionsDao &cachedLlmSessionsDao();
    CachedLlmMessagesDao &cachedLlmMessagesDao();
    CachedCollectionsDao &cachedCollectionsDao();
    CachedMentionableUsersDao &cachedMentionableUsersDao();
    CachedCoreMemoriesDao &cachedCoreMemoriesDao();
    CachedNotesDao &cachedNotesDao();
    CachedMentionableKeywordsDao &cachedMentionableKeywordsDao();
    CachedMeetingMinutesDao &cachedMeetingMinutesDao();
    TranscriptDraftsDao &transcriptDraftsDao();
    AudioWaveformsDao &audioWaveformsDao();
    MessageExpiriesDao &messageExpiriesDao();
    CachedPinnedMessagesDao &cachedPinnedMessagesDao();

private:
    SqlWorker &worker();

    struct Impl;
    std::unique_ptr<Impl> d;
};

/// The process-wide database over the application-support folder (moving a
/// database from the documents folder there once). Created on first use; never closed.
AppDatabase &appDatabase();

/// Where the process's database and file cache send the errors worth reporting
/// beyond the developer log (a relocation or legacy-cache clean-up that
/// failed). The program's composition points it at the error reporter; until
/// then such errors only reach the developer log. UI thread or worker thread.
void setPersistenceErrorReporter(std::function<void(const Failure &)> report);
void reportPersistenceError(const Failure &failure);

} // namespace tavrin
