/*
 * Builds what one memory editor needs: the create notifier with its upload list, the draft service
 * with its owner, and the member source of the "@" picker. In the create provider, upload changes
 * flow into the notifier through a shared slot, the session gives the author id, and a submission
 * reloads the lists that exist in the container at that moment.
 */
#include "features/memories/domain/core_memory_editor_providers.h"

#include "core/async/detached_task.h"
#include "core/socket/routing/socket_session.h"
#include "features/auth/domain/session_environment.h"
#include "features/member/domain/member_providers.h"
#include "features/member/domain/member_repository.h"
#include "features/memories/domain/core_memory_providers.h"
#include "features/uploads/domain/attachment_upload_notifier.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

/// Runs a list's reload with its repository held: the list may be disposed
/// (the session ends) while the reload waits on the cache or the service.
QCoro::Task<> reloadHolding(std::shared_ptr<CoreMemoryRepository> repository, QCoro::Task<> reload)
{
    // The repository parameter lives in the coroutine's frame, so this share of it is kept until
    // the reload has finished.
    co_await std::move(reload);
    repository.reset();
}

/// Reloads a list that is on screen; one nobody shows loads when next opened.
void reloadIfShown(ProviderContainer &container,
                   const NotifierProvider<CoreMemoryListNotifier> &list)
{
    if (!container.exists(list))
        return;
    std::shared_ptr<CoreMemoryRepository> repository = container.read(coreMemoryRepositoryProvider);
    // A list holding items clears them and asks for page 1, an empty one tries its cache first,
    // and one with a load or page request in progress ignores the call.
    startDetached(reloadHolding(std::move(repository), container.read(list.notifier()).load(true)));
}

} // namespace

const NotifierProviderFamily<CreateCoreMemoryNotifier, QString> createCoreMemoryProvider{
    [](Ref &ref, const QString &key) {
        const AttachmentListKey uploadsKey{u"core_memory"_s, key};
        // Listening keeps the upload list alive exactly as long as the editor.
        auto forward = std::make_shared<CreateCoreMemoryNotifier *>(nullptr);
        // The listener is registered before the notifier exists, hence the slot that starts as
        // null; uploads reported before it is filled are dropped.
        ref.listen(attachmentUploadNotifierProvider(uploadsKey),
                   [forward](const AttachmentUploadState &uploads) {
                       if (*forward)
                           (*forward)->applyUploads(uploads);
                   });
        ProviderContainer &container = ref.container();
        CreateCoreMemoryNotifier::Options options;
        options.repository = ref.watch(coreMemoryRepositoryProvider);
        options.uploads = &ref.read(attachmentUploadNotifierProvider(uploadsKey).notifier());
        options.authorId = ref.watch(socketSessionProvider).userId.value_or(QString());
        options.clock = &ref.clock();
        // The callback refers to the container itself, which therefore has to outlive the
        // notifier.
        options.onSubmitted = [&container] {
            reloadIfShown(container, coreMemoryListProvider);
            reloadIfShown(container, coreMemoryPendingListProvider);
        };
        auto notifier = std::make_unique<CreateCoreMemoryNotifier>(std::move(options));
        *forward = notifier.get();
        // Emptying the slot keeps a late upload change from reaching a destroyed notifier.
        ref.onDispose([forward] { *forward = nullptr; });
        return notifier;
    },
    {.autoDispose = true, .name = "createCoreMemoryProvider"}};

const Provider<std::shared_ptr<CoreMemoryDraftPersistenceService>> coreMemoryDraftServiceProvider{
    [](Ref &ref) {
        return std::make_shared<CoreMemoryDraftPersistenceService>(
            *ref.watch(sessionPrefsProvider));
    },
    {.name = "coreMemoryDraftServiceProvider"}};

const Provider<CoreMemoryDraftOwner> coreMemoryDraftOwnerProvider{
    [](Ref &ref) {
        // A missing user or company becomes an empty string, so the owner can always be used to
        // build a key.
        const SocketSession session = ref.watch(socketSessionProvider);
        return CoreMemoryDraftOwner{session.userId.value_or(QString()),
                                    session.companyId.value_or(QString())};
    },
    {.name = "coreMemoryDraftOwnerProvider"}};

// The key is unused inside: it only keeps the pickers of different editors apart.
const NotifierProviderFamily<CoreMemoryMentionNotifier, QString> coreMemoryMentionProvider{
    [](Ref &ref, const QString &) {
        std::shared_ptr<MemberRepository> members = ref.watch(memberRepositoryProvider);
        return std::make_unique<CoreMemoryMentionNotifier>(
            [members]() -> QCoro::Task<Result<QList<MentionableUser>>> {
                // Captures belong to the stored lambda and not to the coroutine's frame, so code
                // after this await should not rely on `members`.
                Result<CompanyMemberListResponse> answer =
                    co_await members->fetchCompanySelectMembers(u"active"_s);
                if (const Failure *failure = answer.failure())
                    co_return Result<QList<MentionableUser>>::failure(*failure);
                QList<MentionableUser> candidates;
                for (const CompanyMember &member : answer.data()->items)
                    candidates.append(MentionableUser{
                        member.id, member.name, member.email.value_or(QString()), member.profile});
                co_return Result<QList<MentionableUser>>::success(std::move(candidates));
            });
    },
    {.autoDispose = true, .name = "coreMemoryMentionProvider"}};

} // namespace tavrin
