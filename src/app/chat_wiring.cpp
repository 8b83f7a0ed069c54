/*
 * Registers what the chat area wipes and what it asks about when a user signs out. The cleaner
 * rows hold lambdas that build their steps from the stores handed to them, so registering deletes
 * nothing. A step is a callable that starts a coroutine and ends in success or in a Failure with a
 * message. The unsaved-work rows point at coroutines that answer yes or no, one from the outbox
 * table and one from the draft keys in the preferences.
 */
#include "app/chat_wiring.h"

#include "app/root/area_registry.h"
#include "app/session_cleaners.h"
#include "app/unsaved_work.h"
#include "base_repositories/local_persistence/cached_conversations_dao.h"
#include "base_repositories/local_persistence/cached_mentionable_users_dao.h"
#include "base_repositories/local_persistence/cached_messages_dao.h"
#include "base_repositories/local_persistence/cached_pinned_messages_dao.h"
#include "base_repositories/local_persistence/pending_messages_dao.h"
#include "core/prefs/shared_pref_utils.h"
#include "features/chat/data/chat_prefs.h"
#include "features/chat/domain/chat_cursor_keys.h"
#include "features/chat/presentation/composer/composer_temp_files.h"

#include <array>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The chat lists' sync cursors go with their cached rows: a cursor left behind
// would make the next sync skip what the cleared cache no longer holds.
constexpr std::array<QLatin1StringView, 3> kChatCursorPrefixes{
    chat_cursor_keys::kMessagePrefix, chat_cursor_keys::kConversationPrefix,
    chat_cursor_keys::kMentionPrefix};

// Tries each prefix in turn and reports one failure for the lot, without naming the prefix that
// was left behind.
StepsCleaner::Step removeChatSyncCursors(SharedPrefUtils *prefs)
{
    // The coroutine reads `prefs` from the lambda's own capture, also after a suspension, so the
    // Step object has to stay alive until its task has finished.
    return [prefs]() -> QCoro::Task<VoidResult> {
        // Without a preferences store there are no keys to remove, which counts as done.
        if (!prefs)
            co_return VoidResult::success();
        bool removedAll = true;
        for (const QLatin1StringView prefix : kChatCursorPrefixes) {
            auto removal = chat_prefs::removeKeysWithPrefix(prefs, prefix);
            // The await stands left of `&&` so that it runs even after an earlier prefix failed.
            // With the results false, true, true all three removals still run and `removedAll`
            // ends as false.
            removedAll = co_await std::move(removal) && removedAll;
        }
        if (removedAll)
            co_return VoidResult::success();
        Failure failure;
        failure.message = u"sync cursor keys not removed"_s;
        co_return VoidResult(failure);
    };
}

// Pasted pictures and voice clips a composer wrote and never sent: nothing of
// them may stay for whoever signs in next.
StepsCleaner::Step removeComposerTempFiles()
{
    return []() -> QCoro::Task<VoidResult> {
        // The count is of files still there after the attempt: 0 is success, 2 gives "2 temporary
        // files not removed".
        const int left = emptyComposerTempFolder();
        if (left == 0)
            co_return VoidResult::success();
        Failure failure;
        failure.message = u"%1 temporary files not removed"_s.arg(left);
        co_return VoidResult(failure);
    };
}

// `stores` is taken by value because the coroutine's frame then keeps its own copy across the
// await; a reference could dangle by then.
QCoro::Task<bool> chatOutboxHoldsMessages(AreaStores stores)
{
    if (!stores.database)
        co_return false;
    auto testing = stores.database->pendingMessagesDao().hasAny();
    const Result<bool> outbox = co_await std::move(testing);
    co_return outbox.isSuccess() && *outbox.data();
}

QCoro::Task<bool> chatComposerHoldsDrafts(AreaStores stores)
{
    co_return stores.prefs &&hasAnyDraftKey(*stores.prefs);
}

} // namespace

void addChatRows(AreaRegistry &rows)
{
    rows.add(stepsCleanerRow(
        u"chat"_s, u"message_cache"_s, u"MessagesCacheCleaner"_s, CleanerStage::serverCache,
        [](const AreaStores &stores) {
            return std::vector<StepsCleaner::Step>{
                deleteAllRowsOf(stores.database, &AppDatabase::cachedMessagesDao),
                deleteAllRowsOf(stores.database, &AppDatabase::cachedConversationsDao),
                deleteAllRowsOf(stores.database, &AppDatabase::cachedMentionableUsersDao),
                deleteAllRowsOf(stores.database, &AppDatabase::cachedPinnedMessagesDao),
                removeChatSyncCursors(stores.prefs)};
        }));
    // The outbox has a row of its own in the localWork stage, apart from the cached copies above,
    // and passes its own two result texts.
    rows.add(stepsCleanerRow(
        u"chat"_s, u"pending_messages"_s, u"PendingMessagesCleaner"_s, CleanerStage::localWork,
        [](const AreaStores &stores) {
            return std::vector<StepsCleaner::Step>{
                deleteAllRowsOf(stores.database, &AppDatabase::pendingMessagesDao)};
        },
        u"cleared"_s, u"clearOutboxOnly failed"_s));
    rows.add(stepsCleanerRow(u"chat"_s, u"composer_temp_files"_s, u"ComposerTempFilesCleaner"_s,
                             CleanerStage::localWork, [](const AreaStores &) {
                                 return std::vector<StepsCleaner::Step>{removeComposerTempFiles()};
                             }));
    // Each row ties a field of LogoutUnsavedWork to the check that answers for it, so a new kind
    // of unsaved work needs both.
    rows.add(UnsavedWorkRow{u"chat"_s, &LogoutUnsavedWork::outbox, &chatOutboxHoldsMessages});
    rows.add(
        UnsavedWorkRow{u"chat"_s, &LogoutUnsavedWork::composerDrafts, &chatComposerHoldsDrafts});
}

} // namespace tavrin
