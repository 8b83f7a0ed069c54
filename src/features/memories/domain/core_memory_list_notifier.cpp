/*
 * Keeps one list of memories in step with the service and the cache. load shows cached rows when
 * there are some and otherwise fetches page 1; recheck and applySocketCheckResult measure a check
 * result against the stored cursor and hand it to applyCheck, which writes the changes to the
 * cache and has repaintFromCache rebuild the state from there. loadMore and deleteMemory change
 * the shown items directly. load, recheck and applySocketCheckResult each take a new m_generation,
 * which lets an overtaken run recognise itself after an await, while m_busy keeps load and
 * loadMore from overlapping.
 */
#include "features/memories/domain/core_memory_list_notifier.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/sync/delta_cursor.h"
#include "features/memories/domain/logging.h"

#include <QHash>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kListLogName = u"CoreMemoryListNotifier"_s;

// The page replaces the cached window it covers, and the cursor goes: the
// next check starts from the newest row now stored.
QCoro::Task<> storeFirstPage(std::shared_ptr<CoreMemoryRepository> repository, QString companyId,
                             QString list, bool complete, std::vector<CoreMemoryModel> models)
{
    // `complete` is true when the service has no page after this one. The job is detached and may
    // outlast the notifier, so it works on its own copies and its own share of the repository.
    auto reconcile =
        repository->reconcileCachedCoreMemories(companyId, complete, list, std::move(models));
    co_await std::move(reconcile);
    auto clear = repository->clearCoreMemorySince(companyId, list);
    co_await std::move(clear);
}

QCoro::Task<> storePage(std::shared_ptr<CoreMemoryRepository> repository, QString companyId,
                        QString list, std::vector<CoreMemoryModel> models)
{
    // Later pages are added to the cached rows, and unlike after a first page the cursor is left
    // as it is.
    auto write = repository->cacheCoreMemories(companyId, list, std::move(models));
    co_await std::move(write);
}

/// Where the list stands after a page of the service.
void takePageMeta(CoreMemoryListState &state, const CoreMemoryPage &page)
{
    state.currentPage = int(page.meta.currentPage);
    state.totalPages = int(page.meta.lastPage);
    state.total = page.meta.total;
    // Here the service says whether more follows; paints from the cache have to infer it from the
    // number of rows.
    state.hasMore = page.hasNext();
}

} // namespace

CoreMemoryRepository::~CoreMemoryRepository() = default;

bool coreMemoryNewerFirst(const CoreMemory &a, const CoreMemory &b)
{
    if (a.createdAt != b.createdAt)
        return a.createdAt > b.createdAt;
    // The id settles equal times, so "a1" comes before "a2" and the order does not change between
    // sorts.
    return a.id < b.id;
}

CoreMemoryListNotifier::CoreMemoryListNotifier(std::shared_ptr<CoreMemoryRepository> repository,
                                               QString companyId, CoreMemoryListSpec spec,
                                               std::function<void()> onRequestCheck)
    : StateNotifier(CoreMemoryListState{})
    , m_repository(std::move(repository))
    , m_companyId(std::move(companyId))
    , m_spec(std::move(spec))
    , m_onRequestCheck(std::move(onRequestCheck))
{
}

CoreMemoryListNotifier::~CoreMemoryListNotifier() = default;

bool CoreMemoryListNotifier::isStale(quint64 generation) const
{
    // A run that took number 4 is stale as soon as another one has raised m_generation to 5.
    return generation != m_generation;
}

bool CoreMemoryListNotifier::belongs(const CoreMemory &memory) const
{
    // An unset type accepts both kinds, just as an empty status list accepts every status.
    if (m_spec.type && memory.type != coreMemoryTypeWire(*m_spec.type))
        return false;
    return m_spec.statuses.isEmpty() || m_spec.statuses.contains(memory.status);
}

// Filters by type only. Statuses are left to the request sent to the service and, for synced
// changes, to belongs, which applyCheck asks before a row is written to the cache.
QList<CoreMemory> CoreMemoryListNotifier::prepare(QList<CoreMemory> memories) const
{
    QList<CoreMemory> kept;
    for (CoreMemory &memory : memories) {
        if (!m_spec.type || memory.type == coreMemoryTypeWire(*m_spec.type))
            kept.append(std::move(memory));
    }
    std::sort(kept.begin(), kept.end(), coreMemoryNewerFirst);
    return kept;
}

QCoro::Task<> CoreMemoryListNotifier::load(bool refresh)
{
    // Held here: the repository must outlive a call the notifier stopped waiting for.
    const std::shared_ptr<CoreMemoryRepository> repository = m_repository;
    // The flag also covers loadMore; a call that finds it set is dropped, not queued.
    if (m_busy)
        co_return;
    const AliveToken alive = m_alive.token();
    m_busy = true;
    const quint64 generation = ++m_generation;
    if (state().memories.isEmpty()) {
        auto readCache = repository->cachedCoreMemories(m_companyId, m_spec.list);
        QList<CoreMemory> cached = co_await std::move(readCache);
        if (!alive || isStale(generation)) {
            // After destruction no member may be touched, so the token is tested before m_busy is
            // written.
            if (alive)
                m_busy = false;
            co_return;
        }
        cached = prepare(std::move(cached));
        if (!cached.isEmpty()) {
            auto readCount = repository->cachedCoreMemoryCount(m_companyId, m_spec.list);
            const qint64 count = co_await std::move(readCount);
            if (!alive)
                co_return;
            // Freed before the generation test, so an overtaken run does not leave the list
            // locked.
            m_busy = false;
            if (generation != m_generation)
                co_return;
            CoreMemoryListState painted = state();
            painted.isLoading = false;
            // The cache does not know the service's page count, so at least kPageSize rows are
            // read as a sign of more, and one row fewer as the end.
            painted.hasMore = cached.size() >= kPageSize;
            painted.memories = std::move(cached);
            painted.currentPage = 1;
            painted.total = count;
            painted.loadMoreError.reset();
            setState(std::move(painted));
            // Cached rows may be out of date, so a check is requested. By now m_busy and isLoading
            // are both false, without which applySocketCheckResult would ignore the result.
            if (m_onRequestCheck)
                m_onRequestCheck();
            co_return;
        }
    }
    CoreMemoryListState loading = state();
    loading.isLoading = true;
    loading.error.reset();
    loading.loadMoreError.reset();
    // Without a refresh the old items stay visible while page 1 is on its way.
    if (refresh) {
        loading.memories.clear();
        loading.currentPage = 0;
    }
    setState(std::move(loading));
    co_await fullReload(generation);
    // Released whatever fullReload did, including when it failed or stopped because a newer run
    // had started.
    if (alive)
        m_busy = false;
}

QCoro::Task<> CoreMemoryListNotifier::fullReload(quint64 generation)
{
    // Held here: the repository must outlive a call the notifier stopped waiting for.
    const std::shared_ptr<CoreMemoryRepository> repository = m_repository;
    const AliveToken alive = m_alive.token();
    auto request = repository->getCoreMemories(1, m_spec.statuses, m_spec.type);
    Result<CoreMemoryPage> answer = co_await std::move(request);
    if (!alive || isStale(generation))
        co_return;
    if (const Failure *failure = answer.failure()) {
        devLog(lcCoreMemoryState(), kListLogName,
               u"load error list="_s + m_spec.list + u" "_s + failureLogText(*failure));
        CoreMemoryListState failed = state();
        failed.isLoading = false;
        // Items already shown stay; only an empty list turns into the error.
        failed.error =
            failed.memories.isEmpty() ? std::optional<QString>(failure->message) : std::nullopt;
        setState(std::move(failed));
        co_return;
    }
    CoreMemoryPage page = std::move(*answer.data());
    QList<CoreMemory> memories;
    // Copied, not moved, because the models with their raw objects still go to the cache below.
    for (const CoreMemoryModel &model : page.memories)
        memories.append(model.memory);
    CoreMemoryListState loaded = state();
    loaded.isLoading = false;
    loaded.error.reset();
    loaded.memories = prepare(std::move(memories));
    takePageMeta(loaded, page);
    setState(std::move(loaded));
    // Started, not awaited: the list is usable while the page is stored.
    startDetached(storeFirstPage(m_repository, m_companyId, m_spec.list, !page.hasNext(),
                                 std::move(page.memories)));
}

QCoro::Task<> CoreMemoryListNotifier::recheck()
{
    // Held here: the repository must outlive a call the notifier stopped waiting for.
    const std::shared_ptr<CoreMemoryRepository> repository = m_repository;
    const AliveToken alive = m_alive.token();
    const quint64 generation = ++m_generation;
    auto readCursor = repository->cachedCoreMemorySince(m_companyId, m_spec.list);
    const std::optional<QString> cursor = co_await std::move(readCursor);
    if (!alive || isStale(generation))
        co_return;
    // Without a cursor there is nothing to compare with, so page 1 is fetched without asking for a
    // check.
    if (!cursor) {
        co_await fullReload(generation);
        co_return;
    }
    auto check = repository->checkCoreMemories(DeltaCursor::parseTime(*cursor));
    Result<SocketCheckResult> answer = co_await std::move(check);
    // A failed check is dropped without touching the state or the cursor, so a later check starts
    // from the same point.
    if (!alive || isStale(generation) || answer.isFailure())
        co_return;
    co_await applyCheck(*answer.data(), generation, *cursor);
}

QCoro::Task<> CoreMemoryListNotifier::applySocketCheckResult(SocketCheckResult result)
{
    // Held here: the repository must outlive a call the notifier stopped waiting for.
    const std::shared_ptr<CoreMemoryRepository> repository = m_repository;
    // Results arriving during a load or a page request are discarded.
    if (m_busy || state().isLoading)
        co_return;
    const AliveToken alive = m_alive.token();
    const quint64 generation = ++m_generation;
    auto readCursor = repository->cachedCoreMemorySince(m_companyId, m_spec.list);
    const std::optional<QString> cursor = co_await std::move(readCursor);
    if (!alive || isStale(generation))
        co_return;
    if (!cursor) {
        // Unlike recheck, this already has a result in hand, so page 1 is fetched only when that
        // result reports changes even against no cursor.
        if (result.hasChangesSince(std::nullopt))
            co_await fullReload(generation);
        co_return;
    }
    co_await applyCheck(std::move(result), generation, *cursor);
}

QCoro::Task<> CoreMemoryListNotifier::applyCheck(SocketCheckResult result, quint64 generation,
                                                 QString cursor)
{
    // Held here: the repository must outlive a call the notifier stopped waiting for.
    const std::shared_ptr<CoreMemoryRepository> repository = m_repository;
    const AliveToken alive = m_alive.token();
    // A reset, here or in the sync answer below, gives up on the changes and replaces the list
    // with page 1.
    if (result.reset) {
        co_await fullReload(generation);
        co_return;
    }
    if (!result.hasChangesSince(DeltaCursor::parseTime(cursor)))
        co_return;
    // The comparison above uses the cursor's parsed time, but the request carries the stored text
    // unchanged.
    auto sync = repository->syncCoreMemories(cursor, m_spec.statuses, m_spec.type);
    Result<CoreMemorySyncResult> answer = co_await std::move(sync);
    if (!alive || isStale(generation))
        co_return;
    if (const Failure *failure = answer.failure()) {
        // Nothing changes: the cursor stays, so the next check asks again.
        devLog(lcCoreMemoryState(), kListLogName,
               u"sync failed list="_s + m_spec.list + u" "_s + failureLogText(*failure));
        co_return;
    }
    CoreMemorySyncResult page = std::move(*answer.data());
    if (page.reset) {
        co_await fullReload(generation);
        co_return;
    }
    QStringList leaving = page.deletedIds;
    std::vector<CoreMemoryModel> kept;
    // An item that does not belong and has no id is simply dropped, as there is no cached row to
    // name.
    for (CoreMemoryModel &model : page.memories) {
        if (belongs(model.memory))
            kept.push_back(std::move(model));
        else if (!model.memory.id.isEmpty())
            // A draft that was sent (or any item whose status left this list)
            // must leave this list's cache, or it would linger here until a
            // full reload while the cursor moves past its change.
            leaving.append(model.memory.id);
    }
    // Removals come first, then writes, then the cursor. If the run ends partway, the old cursor
    // is still stored and the same changes are fetched again; saving it earlier could skip them
    // for good. Between these steps only the token is tested, so a newer run does not stop the
    // cache update halfway; the generation is tested again before repainting.
    for (const QString &id : std::as_const(leaving)) {
        auto remove = repository->deleteCachedCoreMemory(m_companyId, m_spec.list, id);
        co_await std::move(remove);
        if (!alive)
            co_return;
    }
    if (!kept.empty()) {
        auto write = repository->cacheCoreMemories(m_companyId, m_spec.list, std::move(kept));
        co_await std::move(write);
        if (!alive)
            co_return;
    }
    // An answer without a time leaves the stored cursor in place.
    if (page.updatedAt) {
        auto save = repository->persistCoreMemorySince(m_companyId, m_spec.list, *page.updatedAt);
        co_await std::move(save);
        if (!alive)
            co_return;
    }
    co_await repaintFromCache(generation);
}

QCoro::Task<> CoreMemoryListNotifier::repaintFromCache(quint64 generation)
{
    // Held here: the repository must outlive a call the notifier stopped waiting for.
    const std::shared_ptr<CoreMemoryRepository> repository = m_repository;
    const AliveToken alive = m_alive.token();
    auto readCache = repository->cachedCoreMemories(m_companyId, m_spec.list);
    QList<CoreMemory> cached = co_await std::move(readCache);
    if (!alive || isStale(generation))
        co_return;
    auto readCount = repository->cachedCoreMemoryCount(m_companyId, m_spec.list);
    const qint64 count = co_await std::move(readCount);
    if (!alive || isStale(generation))
        co_return;
    CoreMemoryListState painted = state();
    painted.memories = prepare(std::move(cached));
    painted.hasMore = painted.memories.size() >= kPageSize;
    // Paging starts over: after three loaded pages a repaint sets this to 1, and the next loadMore
    // asks for page 2. Rows already shown do not double, since loadMore merges by id.
    painted.currentPage = 1;
    painted.total = count;
    setState(std::move(painted));
}

QCoro::Task<> CoreMemoryListNotifier::loadMore()
{
    // Held here: the repository must outlive a call the notifier stopped waiting for.
    const std::shared_ptr<CoreMemoryRepository> repository = m_repository;
    // An earlier paging error blocks further calls until retryLoadMore or load clears it, so a
    // failing page is not requested again and again.
    if (m_busy || !state().hasMore || state().isLoading || state().loadMoreError)
        co_return;
    const AliveToken alive = m_alive.token();
    m_busy = true;
    CoreMemoryListState loading = state();
    loading.isLoadingMore = true;
    setState(std::move(loading));
    auto request =
        repository->getCoreMemories(state().currentPage + 1, m_spec.statuses, m_spec.type);
    Result<CoreMemoryPage> answer = co_await std::move(request);
    if (!alive)
        co_return;
    m_busy = false;
    if (const Failure *failure = answer.failure()) {
        devLog(lcCoreMemoryState(), kListLogName,
               u"loadMore error list="_s + m_spec.list + u" "_s + failureLogText(*failure));
        // currentPage is left alone: if page 3 fails after page 2, the retry asks for page 3
        // again.
        CoreMemoryListState failed = state();
        failed.isLoadingMore = false;
        failed.loadMoreError = failure->message;
        setState(std::move(failed));
        co_return;
    }
    CoreMemoryPage page = std::move(*answer.data());
    // A repeated item keeps one copy, the page's version.
    QHash<QString, CoreMemory> merged;
    // The state is read again after the await because a check may have repainted the list
    // meanwhile; merging into an earlier copy would undo that.
    for (const CoreMemory &memory : state().memories)
        merged.insert(memory.id, memory);
    for (const CoreMemoryModel &model : page.memories) {
        if (!m_spec.type || model.memory.type == coreMemoryTypeWire(*m_spec.type))
            merged.insert(model.memory.id, model.memory);
    }
    QList<CoreMemory> memories = merged.values();
    // The hash gives its values in no fixed order, so the list has to be sorted anew.
    std::sort(memories.begin(), memories.end(), coreMemoryNewerFirst);
    CoreMemoryListState loaded = state();
    loaded.isLoadingMore = false;
    loaded.memories = std::move(memories);
    takePageMeta(loaded, page);
    setState(std::move(loaded));
    startDetached(storePage(m_repository, m_companyId, m_spec.list, std::move(page.memories)));
}

QCoro::Task<> CoreMemoryListNotifier::retryLoadMore()
{
    CoreMemoryListState cleared = state();
    // Must come before the call, as loadMore returns at once while the error is set.
    cleared.loadMoreError.reset();
    setState(std::move(cleared));
    co_await loadMore();
}

QCoro::Task<bool> CoreMemoryListNotifier::deleteMemory(QString id)
{
    // Held here: the repository must outlive a call the notifier stopped waiting for.
    const std::shared_ptr<CoreMemoryRepository> repository = m_repository;
    // A second request for an id whose deletion is still running returns false and sends nothing.
    if (state().deletingIds.contains(id))
        co_return false;
    const AliveToken alive = m_alive.token();
    CoreMemoryListState deleting = state();
    deleting.deletingIds.insert(id);
    setState(std::move(deleting));
    auto request = repository->deleteCoreMemory(id);
    Result<QString> answer = co_await std::move(request);
    if (!alive)
        co_return false;
    // Taken afresh after the await, so changes made meanwhile, such as another deletion in
    // progress, are kept.
    CoreMemoryListState after = state();
    after.deletingIds.remove(id);
    if (const Failure *failure = answer.failure()) {
        after.error = failure->message;
        setState(std::move(after));
        co_return false;
    }
    after.memories.removeIf([&id](const CoreMemory &memory) { return memory.id == id; });
    // The total drops by one even if the id was not among the loaded items, and stops at zero: 1
    // becomes 0, and 0 stays 0.
    after.total = std::max<qint64>(0, after.total - 1);
    after.successMessageKey = *answer.data();
    setState(std::move(after));
    // From the first await below the notifier may be gone, so the loop uses only this copy, the id
    // and the held repository.
    const QString companyId = m_companyId;
    // The item is removed from both cached lists, whichever one this notifier shows, so the other
    // cannot bring it back from its cache.
    for (const QString &list : {u"feed"_s, u"pending"_s}) {
        auto remove = repository->deleteCachedCoreMemory(companyId, list, id);
        co_await std::move(remove);
    }
    co_return true;
}

void CoreMemoryListNotifier::clearError()
{
    CoreMemoryListState cleared = state();
    cleared.error.reset();
    setState(std::move(cleared));
}

void CoreMemoryListNotifier::consumeSuccessMessage()
{
    CoreMemoryListState cleared = state();
    // deleteMemory sets this key and no other method here clears it, so it stays in the state
    // until this call.
    cleared.successMessageKey.reset();
    setState(std::move(cleared));
}

} // namespace tavrin
