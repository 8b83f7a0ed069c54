/*
 * Reads a conversation's drafts page by page and deletes single drafts, publishing each step as a
 * new state. The two page reads share m_pageInFlight and turn each other away, while deletes run
 * beside them and may finish during a read. Successful deletes feed m_removedSinceLoad, which
 * shifts the page loadMore asks for, and m_deletedIds, which filters the pages that arrive. After
 * each wait for the service, an alive token decides whether members may still be touched.
 */
#include "features/chat/presentation/report/message_draft_list_notifier.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "features/chat/presentation/report/report_logging.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kDraftListComponent = u"MessageDraftListNotifier";

} // namespace

// Keeps the order of `current` by indexing its ids first: a known id is replaced where it stands,
// an unknown one goes to the end. When `incoming` holds an id twice, the later entry overwrites
// the earlier one, because appended ids are indexed too.
QList<MessageDraft> mergeDraftsById(const QList<MessageDraft> &current,
                                    const QList<MessageDraft> &incoming)
{
    QList<MessageDraft> merged = current;
    QHash<QString, qsizetype> positions;
    for (qsizetype i = 0; i < merged.size(); ++i)
        positions.insert(merged[i].id, i);
    for (const MessageDraft &draft : incoming) {
        if (const auto at = positions.constFind(draft.id); at != positions.constEnd()) {
            merged[*at] = draft;
        } else {
            // The size before the append is the index the draft is about to get, so this must come
            // first.
            positions.insert(draft.id, merged.size());
            merged.append(draft);
        }
    }
    return merged;
}

MessageDraftListNotifier::MessageDraftListNotifier(
    QString slug, std::shared_ptr<GetMessageDraftsUseCase> getDrafts,
    std::shared_ptr<DeleteMessageDraftUseCase> deleteDraft)
    : StateNotifier(MessageDraftListState{})
    , m_slug(std::move(slug))
    , m_getDrafts(std::move(getDrafts))
    , m_deleteDraft(std::move(deleteDraft))
{
}

MessageDraftListNotifier::~MessageDraftListNotifier() = default;

QCoro::Task<> MessageDraftListNotifier::load()
{
    if (m_pageInFlight)
        co_return;
    const AliveToken listAlive = m_alive.token();
    // Set before the wait, so a load or loadMore called meanwhile returns at once. It has to be
    // cleared on success and failure alike, or no page could be read again.
    m_pageInFlight = true;
    auto next = state();
    next.isLoading = true;
    next.error.reset();
    next.loadMoreError.reset();
    setState(std::move(next));
    // Taken before the request, to tell the deletes already finished from those that finish during
    // the read: with 2 before and 3 after, 1 stays counted.
    const int removedBefore = m_removedSinceLoad;
    // The local copy keeps the use case alive across the wait even when the notifier, and its
    // member with it, is destroyed.
    std::shared_ptr<GetMessageDraftsUseCase> getDrafts = m_getDrafts;
    auto reading = getDrafts->call(m_slug, 1);
    const Result<PaginatedMessageDrafts> page = co_await std::move(reading);
    if (!listAlive)
        co_return;
    m_pageInFlight = false;
    // The state is read again after the wait: a delete may have changed it meanwhile, and
    // publishing the earlier copy would undo that.
    auto done = state();
    done.isLoading = false;
    if (const Failure *failure = page.failure()) {
        devWarn(lcReportState(), kDraftListComponent,
                u"load error - "_s + failureLogText(*failure));
        done.error = failure->message;
    } else {
        done.drafts = page.data()->drafts;
        done.drafts.removeIf([this](const MessageDraft &d) { return m_deletedIds.contains(d.id); });
        done.currentPage = int(page.data()->meta.currentPage);
        done.hasMore = page.data()->meta.hasMorePages();
        // A delete that finished while page 1 was read may not show in it yet:
        // it stays counted (reading a draft twice merges; missing one loses it).
        m_removedSinceLoad = std::max(0, m_removedSinceLoad - removedBefore);
    }
    setState(std::move(done));
}

QCoro::Task<> MessageDraftListNotifier::loadMore()
{
    if (m_pageInFlight)
        co_return;
    // A failed page blocks further ones until retryLoadMore or load clears the error, so repeated
    // calls do not repeat a failing request.
    if (!state().hasMore || state().isLoading || state().loadMoreError)
        co_return;
    const AliveToken listAlive = m_alive.token();
    m_pageInFlight = true;
    auto next = state();
    next.isLoadingMore = true;
    setState(std::move(next));
    // The first draft not read yet stands `removed` places earlier than
    // before the deletes: ask the page that holds it (drafts already shown
    // come back and merge in place).
    const int removed = m_removedSinceLoad;
    const int pageSize = GetMessageDraftsUseCase::kPageSize;
    // With a page size of 20, page 2 read and 3 drafts removed, the first unseen draft stands at
    // index 40 - 3 = 37, and 37 / 20 + 1 asks page 2 again. With none removed, 40 / 20 + 1 gives
    // page 3.
    const int firstUnseen = std::max(0, state().currentPage * pageSize - removed);
    const int pageNumber = firstUnseen / pageSize + 1;
    devLog(lcReportState(), kDraftListComponent,
           u"loadMore page %1 (%2 removed since load)"_s.arg(pageNumber).arg(removed));
    std::shared_ptr<GetMessageDraftsUseCase> getDrafts = m_getDrafts;
    auto reading = getDrafts->call(m_slug, pageNumber);
    const Result<PaginatedMessageDrafts> page = co_await std::move(reading);
    if (!listAlive)
        co_return;
    m_pageInFlight = false;
    auto done = state();
    done.isLoadingMore = false;
    if (const Failure *failure = page.failure()) {
        devWarn(lcReportState(), kDraftListComponent,
                u"loadMore error - "_s + failureLogText(*failure));
        // The removed count is kept, so a retry works out the page afresh, including deletes made
        // since.
        done.loadMoreError = failure->message;
    } else {
        QList<MessageDraft> incoming = page.data()->drafts;
        incoming.removeIf([this](const MessageDraft &d) { return m_deletedIds.contains(d.id); });
        done.drafts = mergeDraftsById(done.drafts, incoming);
        done.currentPage = int(page.data()->meta.currentPage);
        done.hasMore = page.data()->meta.hasMorePages();
        // Only deletes made while this page was read may still be owed.
        m_removedSinceLoad = std::max(0, m_removedSinceLoad - removed);
    }
    setState(std::move(done));
}

QCoro::Task<> MessageDraftListNotifier::retryLoadMore()
{
    if (!state().loadMoreError)
        co_return;
    auto next = state();
    // loadMore returns early while this error is set, so it must be cleared first.
    next.loadMoreError.reset();
    setState(std::move(next));
    auto loading = loadMore();
    co_await std::move(loading);
}

// `id` is taken by value because the coroutine still needs it after the wait, when the caller's
// string may be gone.
QCoro::Task<> MessageDraftListNotifier::deleteDraft(QString id)
{
    if (state().deletingIds.contains(id))
        co_return;
    const AliveToken listAlive = m_alive.token();
    auto next = state();
    next.deletingIds.insert(id);
    next.error.reset();
    next.successMessageKey.reset();
    setState(std::move(next));
    std::shared_ptr<DeleteMessageDraftUseCase> deleting = m_deleteDraft;
    auto request = deleting->call(id);
    const Result<QString> answer = co_await std::move(request);
    if (!listAlive)
        co_return;
    auto done = state();
    // Only this id leaves the set: deletes of other drafts may still be running.
    done.deletingIds.remove(id);
    if (const Failure *failure = answer.failure()) {
        devWarn(lcReportState(), kDraftListComponent,
                u"delete error - "_s + failureLogText(*failure));
        done.error = failure->message;
    } else {
        const qsizetype before = done.drafts.size();
        done.drafts.removeIf([&id](const MessageDraft &d) { return d.id == id; });
        // Only a draft that was read counts: it held a place in the pages.
        if (done.drafts.size() < before)
            ++m_removedSinceLoad;
        // Recorded even when the draft was not in the list, since a page still being read may
        // contain it.
        m_deletedIds.insert(id);
        done.successMessageKey = *answer.data();
    }
    setState(std::move(done));
}

void MessageDraftListNotifier::clearError()
{
    if (!state().error)
        return;
    auto next = state();
    next.error.reset();
    setState(std::move(next));
}

void MessageDraftListNotifier::consumeSuccessMessage()
{
    if (!state().successMessageKey)
        return;
    auto next = state();
    next.successMessageKey.reset();
    setState(std::move(next));
}

} // namespace tavrin
