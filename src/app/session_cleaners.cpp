#include "app/session_cleaners.h"

#include "app/logging.h"
#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/audio_waveforms_dao.h"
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
#include "base_repositories/local_persistence/clear_cache_use_case.h"
#include "base_repositories/local_persistence/downloaded_attachments_dao.h"
#include "base_repositories/local_persistence/pending_messages_dao.h"
#include "base_repositories/local_persistence/transcript_drafts_dao.h"
#include "core/logging/dev_log.h"
#include "core/prefs/shared_pref_utils.h"
#include "features/auth/domain/preference_keys_cleaner.h"
#include "features/chat/data/chat_prefs.h"
#include "features/chat/domain/chat_cursor_keys.h"

#include <QFile>

#include <array>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

using Step = StepsCleaner::Step;

// Every table step: delete all rows of one DAO's table.
template <class Dao>
Step deleteAllOf(AppDatabase *db, Dao &(AppDatabase::*dao)())
{
    return [db, dao]() -> QCoro::Task<VoidResult> {
        if (!db)
            co_return VoidResult::success();
        auto deleting = (db->*dao)().deleteAll();
        const Result<int> deleted = co_await std::move(deleting);
        if (const Failure *failure = deleted.failure())
            co_return VoidResult(*failure);
        co_return VoidResult::success();
    };
}

Step hook(std::function<QCoro::Task<VoidResult>()> run)
{
    return [run = std::move(run)]() -> QCoro::Task<VoidResult> {
        if (!run)
            co_return VoidResult::success();
        auto running = run();
        co_return co_await std::move(running);
    };
}

// Downloaded attachments: the recorded files first, then their records.
Step deleteDownloadedAttachments(AppDatabase *db)
{
    return [db]() -> QCoro::Task<VoidResult> {
        if (!db)
            co_return VoidResult::success();
        auto listing = db->downloadedAttachmentsDao().getAll();
        const Result<std::vector<DownloadedAttachmentRow>> rows = co_await std::move(listing);
        if (const Failure *failure = rows.failure())
            co_return VoidResult(*failure);
        for (const DownloadedAttachmentRow &row : *rows.data()) {
            if (QFile::exists(row.filePath) && !QFile::remove(row.filePath))
                devWarn(lcAppCleaners(), u"DownloadedAttachmentsCleaner",
                        u"could not delete a downloaded file"_s);
        }
        auto deleting = db->downloadedAttachmentsDao().deleteAll();
        const Result<int> deleted = co_await std::move(deleting);
        if (const Failure *failure = deleted.failure())
            co_return VoidResult(*failure);
        co_return VoidResult::success();
    };
}

// The chat lists' sync cursors go with their cached rows: a cursor left behind
// would make the next sync skip what the cleared cache no longer holds.
constexpr std::array<QLatin1StringView, 3> kChatCursorPrefixes{
    chat_cursor_keys::kMessagePrefix, chat_cursor_keys::kConversationPrefix,
    chat_cursor_keys::kMentionPrefix};

Step removeChatSyncCursors(SharedPrefUtils *prefs)
{
    return [prefs]() -> QCoro::Task<VoidResult> {
        if (!prefs)
            co_return VoidResult::success();
        bool removedAll = true;
        for (const QLatin1StringView prefix : kChatCursorPrefixes) {
            auto removal = chat_prefs::removeKeysWithPrefix(prefs, prefix);
            removedAll = co_await std::move(removal) && removedAll;
        }
        if (removedAll)
            co_return VoidResult::success();
        Failure failure;
        failure.message = u"sync cursor keys not removed"_s;
        co_return VoidResult(failure);
    };
}

std::shared_ptr<LocalDataCleaner> cleaner(QString name, QString component, std::vector<Step> steps,
                                          QString successText = u"cleared"_s,
                                          QString failureText = u"clearAll failed"_s)
{
    return std::make_shared<StepsCleaner>(std::move(name), std::move(component), std::move(steps),
                                          std::move(successText), std::move(failureText));
}

} // namespace

StepsCleaner::StepsCleaner(QString name, QString component, std::vector<Step> steps,
                           QString successText, QString failureText)
    : m_name(std::move(name))
    , m_component(std::move(component))
    , m_steps(std::move(steps))
    , m_successText(std::move(successText))
    , m_failureText(std::move(failureText))
{
}

QCoro::Task<> StepsCleaner::clear()
{
    bool allDone = true;
    for (const Step &step : m_steps) {
        auto running = step();
        const VoidResult outcome = co_await std::move(running);
        if (const Failure *failure = outcome.failure()) {
            allDone = false;
            devWarn(lcAppCleaners(), m_component, m_failureText + u": "_s + failure->message);
        }
    }
    if (allDone)
        devLog(lcAppCleaners(), m_component, m_successText);
}

SessionCleanerLists buildSessionCleanerLists(const CleanerServices &services)
{
    AppDatabase *db = services.database;
    SessionCleanerLists lists;

    const auto socket = cleaner(u"socket"_s, u"SocketCleaner"_s, {hook(services.disconnectSocket)},
                                u"reverb socket disconnected"_s,
                                u"reverb socket disconnect failed (non-critical)"_s);

    lists.serverCache = {
        cleaner(u"file_cache"_s, u"FileCacheCleaner"_s, {hook(services.clearFileCache)},
                u"cleared"_s, u"clear failed"_s),
        cleaner(u"message_cache"_s, u"MessagesCacheCleaner"_s,
                {deleteAllOf(db, &AppDatabase::cachedMessagesDao),
                 deleteAllOf(db, &AppDatabase::cachedConversationsDao),
                 deleteAllOf(db, &AppDatabase::cachedMentionableUsersDao),
                 deleteAllOf(db, &AppDatabase::cachedPinnedMessagesDao),
                 removeChatSyncCursors(services.prefs)}),
        cleaner(u"llm_cache"_s, u"LlmCacheCleaner"_s,
                {deleteAllOf(db, &AppDatabase::cachedLlmMessagesDao),
                 deleteAllOf(db, &AppDatabase::cachedLlmSessionsDao)}),
        cleaner(u"collection_cache"_s, u"CollectionCacheCleaner"_s,
                {deleteAllOf(db, &AppDatabase::cachedCollectionsDao)}),
        cleaner(u"core_memory_cache"_s, u"CoreMemoryCacheCleaner"_s,
                {deleteAllOf(db, &AppDatabase::cachedCoreMemoriesDao)}),
        cleaner(u"note_cache"_s, u"NoteCacheCleaner"_s,
                {deleteAllOf(db, &AppDatabase::cachedNotesDao)}),
        cleaner(u"meeting_minute_cache"_s, u"MeetingMinuteCacheCleaner"_s,
                {deleteAllOf(db, &AppDatabase::cachedMeetingMinutesDao)}),
        cleaner(u"mentionable_keywords_cache"_s, u"MentionableKeywordsCacheCleaner"_s,
                {deleteAllOf(db, &AppDatabase::cachedMentionableKeywordsDao)}),
        cleaner(u"downloaded_attachments"_s, u"DownloadedAttachmentsCleaner"_s,
                {deleteDownloadedAttachments(db)}),
        cleaner(u"attachment_download_queue"_s, u"DownloadQueueCleaner"_s,
                {hook(services.abandonDownloads)}),
    };

    const auto drafts = services.prefs ? std::make_shared<PreferenceKeysCleaner>(
                                             *services.prefs, PreferenceKeysCleaner::Scope::drafts)
                                       : nullptr;
    lists.localWork = {
        cleaner(u"pending_messages"_s, u"PendingMessagesCleaner"_s,
                {deleteAllOf(db, &AppDatabase::pendingMessagesDao)}, u"cleared"_s,
                u"clearOutboxOnly failed"_s),
        cleaner(u"transcript_drafts"_s, u"TranscriptDraftCleaner"_s,
                {deleteAllOf(db, &AppDatabase::transcriptDraftsDao)}),
        cleaner(u"audio_waveforms"_s, u"AudioWaveformsCleaner"_s,
                {deleteAllOf(db, &AppDatabase::audioWaveformsDao)}, u"cleared"_s,
                u"Waveform clear failed"_s),
    };
    if (drafts)
        lists.localWork.append(drafts);

    const auto halt = std::make_shared<StepsCleaner>(
        u"live_recording_halt"_s, u"LiveRecordingHaltCleaner"_s,
        std::vector<Step>{[halt = services.haltDraftPersistence]() -> QCoro::Task<VoidResult> {
            if (halt)
                halt();
            co_return VoidResult::success();
        }},
        u"draft writes halted"_s);
    const auto vacuum = cleaner(u"database_vacuum"_s, u"DatabaseVacuumCleaner"_s,
                                {[db]() -> QCoro::Task<VoidResult> {
                                    if (!db)
                                        co_return VoidResult::success();
                                    auto vacuuming = db->vacuum();
                                    co_return co_await std::move(vacuuming);
                                }},
                                u"vacuumed"_s, u"vacuum failed"_s);
    if (services.prefs)
        lists.sessionPreferences = std::make_shared<PreferenceKeysCleaner>(
            *services.prefs, PreferenceKeysCleaner::Scope::session);

    lists.signOut = LocalDataCleanerList{socket} + lists.serverCache + LocalDataCleanerList{halt} +
                    lists.localWork + LocalDataCleanerList{vacuum};
    lists.forcedLogout =
        LocalDataCleanerList{socket} + lists.serverCache + LocalDataCleanerList{vacuum};
    if (lists.sessionPreferences) {
        lists.signOut.append(lists.sessionPreferences);
        lists.forcedLogout.append(lists.sessionPreferences);
    }
    lists.cache = lists.serverCache;
    return lists;
}

std::function<QCoro::Task<VoidResult>()>
fileCacheClearHook(std::function<std::shared_ptr<ClearCacheUseCase>()> current)
{
    return [current = std::move(current)]() -> QCoro::Task<VoidResult> {
        const std::shared_ptr<ClearCacheUseCase> clearing = current ? current() : nullptr;
        if (!clearing)
            co_return VoidResult::success();
        auto running = clearing->call();
        co_return co_await std::move(running);
    };
}

} // namespace tavrin
