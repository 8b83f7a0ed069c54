/*
 * Runs archiving and restoring behind a timed confirmation, and keeps the paged list of archived
 * conversations. A tick starts a countdown; once it reaches zero, archive() or restore() goes
 * through run(), which calls the service and then updates the archived list and the active lists.
 * The archived list is filled by loadFirstPage(), extended by loadMore() and adjusted by
 * addLocal() and removeLocal(). Each coroutine that calls the service takes an alive token before
 * it waits and reads state() again afterwards, as the notifier may be gone or its state changed by
 * then.
 */
#include "features/conversations/presentation/archive_notifiers.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/socket/routing/chat_list_signals.h"
#include "core/socket/routing/conversation_list_key.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/company/domain/company_providers.h"
#include "features/conversations/presentation/conversation_list_providers.h"
#include "features/conversations/presentation/logging.h"

#include <QSet>

#include <chrono>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kArchiveComponent = u"ArchiveConfirm";
constexpr QStringView kArchivedListComponent = u"ArchivedConversations";

} // namespace

ArchiveConfirmNotifier::ArchiveConfirmNotifier(Ref ref)
    : StateNotifier<ArchiveConfirmState>(ArchiveConfirmState{})
    , m_ref(std::move(ref))
{
}

ArchiveConfirmNotifier::~ArchiveConfirmNotifier() = default;

// Each call flips the tick, drops a running countdown and clears the last error. isBusy is carried
// over, so unticking and ticking again during a request cannot let a second one start.
void ArchiveConfirmNotifier::toggleConfirmed()
{
    m_countdown = {};
    if (state().confirmed) {
        setState(ArchiveConfirmState{false, kCountdownSeconds, state().isBusy, std::nullopt});
        return;
    }
    setState(ArchiveConfirmState{true, kCountdownSeconds, state().isBusy, std::nullopt});
    m_countdown = m_ref.clock().startRepeating(std::chrono::seconds(1), [this] { tick(); });
}

// Goes from 3 to 0 in three calls: the first two lower the number to 2 and 1, and the third stops
// the timer and sets 0. run() accepts a call only at 0.
void ArchiveConfirmNotifier::tick()
{
    ArchiveConfirmState next = state();
    if (next.secondsLeft >= 2) {
        --next.secondsLeft;
    } else {
        m_countdown = {};
        next.secondsLeft = 0;
    }
    setState(std::move(next));
}

QCoro::Task<bool> ArchiveConfirmNotifier::archive(Conversation conversation)
{
    auto running = run(std::move(conversation), true);
    co_return co_await std::move(running);
}

QCoro::Task<bool> ArchiveConfirmNotifier::restore(Conversation conversation)
{
    auto running = run(std::move(conversation), false);
    co_return co_await std::move(running);
}

QCoro::Task<bool> ArchiveConfirmNotifier::run(Conversation conversation, bool archiving)
{
    if (!state().confirmed || state().secondsLeft != 0 || state().isBusy)
        co_return false;
    const QString verb = archiving ? u"Archive"_s : u"Restore"_s;
    // The service is called by slug, so without one there is nothing to send. isBusy is not set
    // yet and needs no reset on this path.
    if (conversation.slug.isEmpty()) {
        ArchiveConfirmState next = state();
        next.error = u"Conversation slug is missing"_s;
        setState(std::move(next));
        devLog(lcChatLists(), kArchiveComponent,
               verb + u" aborted — conversation "_s + conversation.id + u" has no slug"_s);
        co_return false;
    }
    const AliveToken alive = m_alive.token();
    m_countdown = {};
    ArchiveConfirmState busy = state();
    busy.isBusy = true;
    busy.error.reset();
    setState(std::move(busy));
    std::shared_ptr<ConversationSlugUseCase> useCase = m_ref.read(
        archiving ? archiveConversationUseCaseProvider : unarchiveConversationUseCaseProvider);
    auto calling = useCase->call(conversation.slug);
    Result<Conversation> answer = co_await std::move(calling);
    // False here means only that the outcome could not be applied, not that the service refused:
    // the request may well have succeeded.
    if (!alive || !m_ref.isAlive())
        co_return false;
    if (const Failure *failure = answer.failure()) {
        // confirmed and secondsLeft are left alone, so with the tick still set the user can retry
        // at once without a new countdown.
        ArchiveConfirmState next = state();
        next.isBusy = false;
        next.error = failure->message;
        setState(std::move(next));
        devLog(lcChatLists(), kArchiveComponent,
               verb + u" failed for slug="_s + conversation.slug + u": "_s +
                   failureLogText(*failure));
        co_return false;
    }
    ProviderContainer &container = m_ref.container();
    if (archiving) {
        // Adds the conversation the service returned, not the argument, so the archived row shows
        // the service's version.
        container.read(archivedConversationsProvider.notifier()).addLocal(*answer.data());
        const std::optional<Company> company = container.read(currentCompanyProvider);
        // The conversation may be listed under several types, so it is removed from each; a type
        // that has no key for the current company is skipped.
        for (const ConversationListType type : kConversationListTypes) {
            if (const auto key = conversationListKeyOrNull(
                    company ? company->id : std::optional<QString>(), type))
                container.read(conversationListProvider(*key).notifier())
                    .removeConversationById(conversation.id);
        }
    } else {
        // The conversation is not put back into the active lists by hand; the bump asks them to
        // reload instead.
        container.read(archivedConversationsProvider.notifier()).removeLocal(conversation.id);
        bumpConversationListSilentRefresh(container);
    }
    ArchiveConfirmState next = state();
    next.isBusy = false;
    setState(std::move(next));
    co_return true;
}

ArchivedConversationsNotifier::ArchivedConversationsNotifier(
    std::shared_ptr<GetArchivedConversationsUseCase> get)
    : StateNotifier<ArchivedConversationsState>(ArchivedConversationsState{})
    , m_get(std::move(get))
{
}

ArchivedConversationsNotifier::~ArchivedConversationsNotifier() = default;

QCoro::Task<> ArchivedConversationsNotifier::loadFirstPage()
{
    if (state().isLoading)
        co_return;
    const AliveToken alive = m_alive.token();
    ArchivedConversationsState loading = state();
    loading.isLoading = true;
    loading.error.reset();
    loading.pagingError.reset();
    setState(std::move(loading));
    std::shared_ptr<GetArchivedConversationsUseCase> get = m_get;
    auto fetching = get->call(1, kPageSize);
    Result<PaginatedConversations> answer = co_await std::move(fetching);
    if (!alive)
        co_return;
    ArchivedConversationsState next = state();
    next.isLoading = false;
    // A failure keeps the rows and page number of an earlier load. A success replaces the whole
    // list, including rows put there by addLocal().
    if (const Failure *failure = answer.failure()) {
        next.error = failure->message;
        devLog(lcChatLists(), kArchivedListComponent,
               u"Archived list load failed: "_s + failureLogText(*failure));
    } else {
        const PageMeta &meta = answer.data()->meta;
        next.conversations = answer.data()->conversations;
        next.currentPage = meta.currentPage;
        next.hasNext = meta.hasMorePages();
        devLog(lcChatLists(), kArchivedListComponent,
               u"Loaded %1 archived chats (page %2/%3, total %4)"_s.arg(next.conversations.size())
                   .arg(meta.currentPage)
                   .arg(meta.lastPage)
                   .arg(meta.total));
    }
    setState(std::move(next));
}

QCoro::Task<> ArchivedConversationsNotifier::loadMore()
{
    // hasNext starts as false, so this does nothing until a first page has reported that more
    // follow.
    if (state().isLoading || state().isLoadingMore || !state().hasNext)
        co_return;
    const AliveToken alive = m_alive.token();
    ArchivedConversationsState loading = state();
    loading.isLoadingMore = true;
    loading.pagingError.reset();
    setState(std::move(loading));
    const qint64 page = state().currentPage + 1;
    std::shared_ptr<GetArchivedConversationsUseCase> get = m_get;
    auto fetching = get->call(int(page), kPageSize);
    Result<PaginatedConversations> answer = co_await std::move(fetching);
    if (!alive)
        co_return;
    ArchivedConversationsState next = state();
    next.isLoadingMore = false;
    if (const Failure *failure = answer.failure()) {
        // currentPage is not advanced, so the next call asks for the same page again.
        next.pagingError = failure->message;
        devLog(lcChatLists(), kArchivedListComponent,
               u"Archived list page %1 failed: "_s.arg(page) + failureLogText(*failure));
    } else {
        // Pages can overlap when the list shifts between requests. If one row enters at the top
        // after page 1 with its 30 rows was loaded, the old row 30 becomes row 31 and arrives
        // again on page 2; the id check drops it.
        QSet<QString> listed;
        for (const Conversation &row : next.conversations)
            listed.insert(row.id);
        for (const Conversation &row : answer.data()->conversations) {
            if (!listed.contains(row.id)) {
                listed.insert(row.id);
                next.conversations.append(row);
            }
        }
        next.currentPage = answer.data()->meta.currentPage;
        next.hasNext = answer.data()->meta.hasMorePages();
    }
    setState(std::move(next));
}

// An older copy with the same id is removed first, so the conversation is listed once and ends up
// at the top.
void ArchivedConversationsNotifier::addLocal(Conversation conversation)
{
    ArchivedConversationsState next = state();
    const QString id = conversation.id;
    next.conversations.removeIf([&id](const Conversation &row) { return row.id == id; });
    next.conversations.prepend(std::move(conversation));
    // The list no longer counts as never loaded, so isEmpty() can become true if this row is
    // removed again. hasNext is not touched.
    if (next.currentPage == 0)
        next.currentPage = 1;
    setState(std::move(next));
}

void ArchivedConversationsNotifier::removeLocal(const QString &conversationId)
{
    ArchivedConversationsState next = state();
    if (next.conversations.removeIf(
            [&conversationId](const Conversation &row) { return row.id == conversationId; }) > 0)
        setState(std::move(next));
}

// Auto-disposed, so the notifier can go away during a request; the alive check in run() covers
// that.
const NotifierProvider<ArchiveConfirmNotifier> archiveConfirmNotifierProvider{
    [](Ref &ref) { return std::make_unique<ArchiveConfirmNotifier>(ref); },
    {.autoDispose = true, .name = "archiveConfirmNotifierProvider"}};

// Not auto-disposed, so run() can add or remove rows while no view shows the archive.
const NotifierProvider<ArchivedConversationsNotifier> archivedConversationsProvider{
    [](Ref &ref) {
        return std::make_unique<ArchivedConversationsNotifier>(
            ref.watch(getArchivedConversationsUseCaseProvider));
    },
    {.name = "archivedConversationsProvider"}};

} // namespace tavrin
