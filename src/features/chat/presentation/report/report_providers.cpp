/*
 * Builds the notifiers of the report screens and hands them the services they need. Where a first
 * read is wanted, the factory starts it detached and returns the notifier without waiting, so the
 * result arrives through the notifier's state. Families make one notifier per key, while the
 * rewrite notifier has no key.
 */
#include "features/chat/presentation/report/report_providers.h"

#include "core/async/detached_task.h"
#include "core/socket/reverb_providers.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/message_draft_use_cases.h"
#include "features/chat/domain/sub_report_draft_persistence_service.h"

namespace tavrin {

const NotifierProvider<SubReportSideSheetNotifier>::family<QString> subReportSideSheetProvider{
    [](Ref &ref, const QString &slug) {
        return std::make_unique<SubReportSideSheetNotifier>(
            slug, ref.watch(subReportDraftPersistenceServiceProvider));
    },
    {.autoDispose = true, .name = "subReportSideSheetProvider"}};

const NotifierProvider<MessageDraftListNotifier>::family<QString> messageDraftListProvider{
    [](Ref &ref, const QString &slug) {
        auto notifier = std::make_unique<MessageDraftListNotifier>(
            slug, ref.watch(getMessageDraftsUseCaseProvider),
            ref.watch(deleteMessageDraftUseCaseProvider));
        // The coroutine runs up to its first wait here, still inside the factory. Returning the
        // unique_ptr does not move the notifier itself, so the running load keeps a valid `this`,
        // and its alive token covers disposal before the answer.
        startDetached(notifier->load());
        return notifier;
    },
    {.autoDispose = true, .name = "messageDraftListProvider"}};

const NotifierProvider<CommentNotifier>::family<CommentThreadKey> commentListProvider{
    [](Ref &ref, const CommentThreadKey &key) {
        auto notifier = std::make_unique<CommentNotifier>(ref.watch(messageRepositoryProvider),
                                                          ref.read(reverbServiceProvider),
                                                          key.messageId, key.slug, ref.clock());
        startDetached(notifier->loadComments());
        return notifier;
    },
    {.autoDispose = true, .name = "commentListProvider"}};

// autoDispose is left out, unlike in the other providers here, so the logs stay when the last
// listener goes.
const NotifierProvider<EditHistoryNotifier>::family<QString> editHistoryProvider{
    [](Ref &ref, const QString &messageId) {
        auto notifier =
            std::make_unique<EditHistoryNotifier>(ref.watch(messageRepositoryProvider), messageId);
        startDetached(notifier->loadEditLogs());
        return notifier;
    },
    {.name = "editHistoryProvider"}};

// Not a family: all editors get the same notifier, so its isLoading check holds across them.
const NotifierProvider<MessageRefactorNotifier> messageRefactorProvider{
    [](Ref &ref) {
        return std::make_unique<MessageRefactorNotifier>(ref.watch(refactorMessageUseCaseProvider));
    },
    {.autoDispose = true, .name = "messageRefactorProvider"}};

// The slug only selects the family member; the notifier does not receive it.
const NotifierProvider<DraftTranslationNotifier>::family<QString> draftTranslationProvider{
    [](Ref &, const QString &) { return std::make_unique<DraftTranslationNotifier>(); },
    {.autoDispose = true, .name = "draftTranslationProvider"}};

} // namespace tavrin
