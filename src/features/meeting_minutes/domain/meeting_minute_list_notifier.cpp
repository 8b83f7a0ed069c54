/*
 * Keeps one query's minute list in step with the service and the device cache. For an unfiltered
 * query, load paints cached rows and asks for a check, falling back to the first page when nothing
 * is cached; loadMore appends further pages. Check answers from recheck or the socket meet in
 * applyCheck, which syncs changes into the cache and repaints from it, while a filtered query
 * simply loads again. The tasks share m_generation: a load or check raises it, and a task that
 * finds it changed after a wait leaves the shown rows alone.
 */
#include "features/meeting_minutes/domain/meeting_minute_list_notifier.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/sync/delta_cursor.h"
#include "features/meeting_minutes/domain/logging.h"

#include <QSet>

#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kListLogName = u"MeetingMinuteListNotifier"_s;

// Copies the display part and leaves the models whole, because callers move the same models into
// the cache afterwards.
QList<MeetingMinute> minutesOf(const std::vector<MeetingMinuteModel> &models)
{
    QList<MeetingMinute> out;
    out.reserve(qsizetype(models.size()));
    for (const MeetingMinuteModel &model : models)
        out.append(model.minute);
    return out;
}

// The page replaces the cached window it covers, then the cursor goes so the
// next check starts from the newest row now stored.
QCoro::Task<> storeFirstPage(std::shared_ptr<MeetingMinuteRepository> repository, QString companyId,
                             bool complete, std::vector<MeetingMinuteModel> minutes)
{
    auto reconcile = repository->reconcileCachedMinutes(companyId, complete, std::move(minutes));
    co_await std::move(reconcile);
    auto clear = repository->clearMinuteSince(companyId);
    co_await std::move(clear);
}

// Takes its arguments by value because it runs detached: the notifier may be gone before the write
// ends, and the shared pointer keeps the repository alive until then.
QCoro::Task<> storePage(std::shared_ptr<MeetingMinuteRepository> repository, QString companyId,
                        std::vector<MeetingMinuteModel> minutes)
{
    auto write = repository->cacheMinutes(std::move(companyId), std::move(minutes));
    co_await std::move(write);
}

} // namespace

MeetingMinuteRepository::~MeetingMinuteRepository() = default;
MeetingMinuteNotFound::~MeetingMinuteNotFound() = default;

QList<MeetingMinute> mergeMeetingMinutesById(QList<MeetingMinute> current,
                                             const QList<MeetingMinute> &page)
{
    // Rows can shift between page requests, so a page may repeat a minute already listed. With a,
    // b listed, a page of b, c, c gives a, b, c. Repeats already inside the current list are not
    // removed.
    QSet<QString> seen;
    for (const MeetingMinute &minute : std::as_const(current))
        seen.insert(minute.id);
    for (const MeetingMinute &minute : page) {
        if (seen.contains(minute.id))
            continue;
        seen.insert(minute.id);
        current.append(minute);
    }
    return current;
}

MeetingMinuteListNotifier::MeetingMinuteListNotifier(
    std::shared_ptr<MeetingMinuteRepository> repository, QString companyId,
    MeetingMinuteQuery query, std::function<void()> onRequestCheck)
    : StateNotifier(MeetingMinuteListState{})
    , m_repository(std::move(repository))
    , m_companyId(std::move(companyId))
    , m_query(std::move(query))
    , m_onRequestCheck(std::move(onRequestCheck))
{
}

MeetingMinuteListNotifier::~MeetingMinuteListNotifier() = default;

bool MeetingMinuteListNotifier::isStale(quint64 generation) const
{
    return generation != m_generation;
}

QCoro::Task<> MeetingMinuteListNotifier::load()
{
    // Taken before the first wait, since members can't be touched afterwards until the token says
    // the notifier still exists. That is why the alive test stands to the left of isStale.
    const AliveToken alive = m_alive.token();
    const quint64 generation = ++m_generation;
    // Rows already on screen skip the cache, so calling load again goes on to the service.
    if (usesCache() && state().minutes.isEmpty()) {
        auto readCache = m_repository->cachedMinutes(m_companyId);
        QList<MeetingMinute> cached = co_await std::move(readCache);
        if (!alive || isStale(generation))
            co_return;
        if (!cached.isEmpty()) {
            MeetingMinuteListState painted = state();
            painted.isLoading = false;
            // The cache has no page information, so a full page's worth of rows is taken to mean
            // there may be more; one row fewer than kPageSize turns paging off.
            painted.hasMore = cached.size() >= kPageSize;
            painted.minutes = std::move(cached);
            painted.currentPage = 1;
            painted.error.reset();
            painted.loadMoreError.reset();
            setState(std::move(painted));
            // The painted rows may be out of date, so a check is requested in place of a
            // first-page load. The callback may be empty and is tested first.
            if (m_onRequestCheck)
                m_onRequestCheck();
            co_return;
        }
    }
    MeetingMinuteListState loading = state();
    loading.isLoading = true;
    loading.error.reset();
    loading.loadMoreError.reset();
    setState(std::move(loading));
    co_await fullReload(usesCache(), generation);
}

QCoro::Task<> MeetingMinuteListNotifier::fullReload(bool cacheFlag, quint64 generation)
{
    const AliveToken alive = m_alive.token();
    auto request = m_repository->getMinutes(1, m_query);
    Result<MeetingMinutePage> answer = co_await std::move(request);
    if (!alive || isStale(generation))
        co_return;
    if (const Failure *failure = answer.failure()) {
        devLog(lcMeetingMinuteState(), kListLogName, u"load error"_s);
        MeetingMinuteListState failed = state();
        failed.isLoading = false;
        // Cached minutes on screen stay without an error; anything else shows it.
        if (cacheFlag && !failed.minutes.isEmpty())
            failed.error.reset();
        else
            failed.error = failure->message;
        setState(std::move(failed));
        co_return;
    }
    MeetingMinutePage page = std::move(*answer.data());
    MeetingMinuteListState loaded = state();
    loaded.isLoading = false;
    // Merging into an empty list removes ids repeated within the page itself. The items are copied
    // here because they are moved into the cache write below.
    loaded.minutes = mergeMeetingMinutesById({}, minutesOf(page.items));
    loaded.currentPage = int(page.meta.currentPage);
    loaded.hasMore = page.hasNext();
    setState(std::move(loaded));
    // A filtered page is only written, never reconciled: it says nothing about
    // the minutes outside the filter. Writing it still moves the check's
    // cursor, so a shown day stops asking about changes it has already seen.
    if (cacheFlag)
        startDetached(
            storeFirstPage(m_repository, m_companyId, !page.hasNext(), std::move(page.items)));
    else
        startDetached(storePage(m_repository, m_companyId, std::move(page.items)));
}

QCoro::Task<> MeetingMinuteListNotifier::loadMore()
{
    // A failed page blocks further paging, so a view that keeps calling this at the end of the
    // list does not repeat the failing request; retryLoadMore lifts the block.
    if (m_loadMoreInFlight || !state().hasMore || state().isLoading || state().isLoadingMore ||
        state().loadMoreError)
        co_return;
    const AliveToken alive = m_alive.token();
    m_loadMoreInFlight = true;
    // Read without raising it: paging must not cancel a reload, but a reload must make this page
    // stale.
    const quint64 generation = m_generation;
    MeetingMinuteListState loading = state();
    loading.isLoadingMore = true;
    setState(std::move(loading));
    // After a repaint from the cache currentPage is 1 again, however many rows are shown. Page 2
    // may then hold rows already listed, which the merge below skips.
    auto request = m_repository->getMinutes(state().currentPage + 1, m_query);
    Result<MeetingMinutePage> answer = co_await std::move(request);
    if (!alive)
        co_return;
    // Staleness is tested only after both loading marks are taken down. Returning earlier for a
    // stale answer would leave them set and block paging for good.
    m_loadMoreInFlight = false;
    MeetingMinuteListState next = state();
    next.isLoadingMore = false;
    if (generation != m_generation) {
        // A reload started meanwhile: paging resumes from the reloaded list.
        setState(std::move(next));
        co_return;
    }
    if (const Failure *failure = answer.failure()) {
        devLog(lcMeetingMinuteState(), kListLogName,
               u"loadMore error page=%1"_s.arg(state().currentPage + 1));
        next.loadMoreError = failure->message;
        setState(std::move(next));
        co_return;
    }
    MeetingMinutePage page = std::move(*answer.data());
    // Built on the state read after the wait, so a minute removed from the list meanwhile does not
    // come back through an old copy.
    next.minutes = mergeMeetingMinutesById(std::move(next.minutes), minutesOf(page.items));
    next.currentPage = int(page.meta.currentPage);
    next.hasMore = page.hasNext();
    setState(std::move(next));
    startDetached(storePage(m_repository, m_companyId, std::move(page.items)));
}

QCoro::Task<> MeetingMinuteListNotifier::retryLoadMore()
{
    // loadMore returns at once while this error is set, so it has to go first.
    MeetingMinuteListState cleared = state();
    cleared.loadMoreError.reset();
    setState(std::move(cleared));
    co_await loadMore();
}

QCoro::Task<> MeetingMinuteListNotifier::recheck()
{
    if (!usesCache()) {
        co_await load();
        co_return;
    }
    const quint64 generation = ++m_generation;
    co_await deltaRefresh(generation);
}

QCoro::Task<> MeetingMinuteListNotifier::deltaRefresh(quint64 generation)
{
    const AliveToken alive = m_alive.token();
    auto readCursor = m_repository->cachedMinuteSince(m_companyId);
    const std::optional<QString> cursor = co_await std::move(readCursor);
    if (!alive || isStale(generation))
        co_return;
    // Without a cursor there is no point in time to compare against, so the first page is fetched
    // instead of a check.
    if (!cursor) {
        co_await fullReload(true, generation);
        co_return;
    }
    auto check = m_repository->checkMinutes(DeltaCursor::parseTime(*cursor));
    Result<SocketCheckResult> answer = co_await std::move(check);
    // A failed check leaves both the list and the cursor as they were.
    if (!alive || isStale(generation) || answer.isFailure())
        co_return;
    co_await applyCheck(*answer.data(), *cursor, generation);
}

QCoro::Task<> MeetingMinuteListNotifier::applySocketCheckResult(SocketCheckResult result)
{
    // The answer is dropped while a first page or the cache is still being read; load requests its
    // own check after painting cached rows.
    if (state().isLoading)
        co_return;
    if (!usesCache()) {
        co_await load();
        co_return;
    }
    const AliveToken alive = m_alive.token();
    const quint64 generation = ++m_generation;
    auto readCursor = m_repository->cachedMinuteSince(m_companyId);
    const std::optional<QString> cursor = co_await std::move(readCursor);
    if (!alive || isStale(generation))
        co_return;
    if (!cursor) {
        // A sync needs a cursor to start from, so changes reported without one are fetched as a
        // fresh first page.
        if (result.hasChangesSince(std::nullopt))
            co_await fullReload(true, generation);
        co_return;
    }
    co_await applyCheck(std::move(result), *cursor, generation);
}

QCoro::Task<> MeetingMinuteListNotifier::applyCheck(SocketCheckResult result, QString cursor,
                                                    quint64 generation)
{
    const AliveToken alive = m_alive.token();
    if (result.reset) {
        co_await fullReload(true, generation);
        co_return;
    }
    if (!result.hasChangesSince(DeltaCursor::parseTime(cursor)))
        co_return;
    // The service gets the stored cursor text unchanged; the parsed time serves just the
    // comparison above.
    auto sync = m_repository->syncMinutes(cursor);
    Result<MeetingMinuteSyncResult> answer = co_await std::move(sync);
    if (!alive || isStale(generation))
        co_return;
    if (answer.isFailure()) {
        // Nothing changes: the cursor stays, so the next check asks again.
        devLog(lcMeetingMinuteState(), kListLogName, u"sync failed"_s);
        co_return;
    }
    MeetingMinuteSyncResult changes = std::move(*answer.data());
    if (changes.reset) {
        co_await fullReload(true, generation);
        co_return;
    }
    // From here to the cursor write only the alive token is tested. A newer load doesn't interrupt
    // the cache update, so the changes are not left half stored beside a new cursor.
    for (const QString &id : std::as_const(changes.deletedIds)) {
        auto remove = m_repository->deleteCachedMinute(m_companyId, id);
        co_await std::move(remove);
        if (!alive)
            co_return;
    }
    if (!changes.minutes.empty()) {
        auto write = m_repository->cacheMinutes(m_companyId, std::move(changes.minutes));
        co_await std::move(write);
        if (!alive)
            co_return;
    }
    // Saved after the deletes and writes, so a task that ends early has not recorded unfinished
    // changes as done.
    if (changes.updatedAt) {
        auto save = m_repository->persistMinuteSince(m_companyId, *changes.updatedAt);
        co_await std::move(save);
        if (!alive)
            co_return;
    }
    // Reading the cache back, instead of patching the shown list, takes deletions, edits and order
    // from one place. Staleness counts again here because the result goes on screen.
    auto readCache = m_repository->cachedMinutes(m_companyId);
    QList<MeetingMinute> cached = co_await std::move(readCache);
    if (!alive || isStale(generation))
        co_return;
    MeetingMinuteListState painted = state();
    painted.hasMore = cached.size() >= kPageSize;
    painted.minutes = std::move(cached);
    painted.currentPage = 1;
    setState(std::move(painted));
}

QCoro::Task<> MeetingMinuteListNotifier::removeMinute(QString id)
{
    MeetingMinuteListState next = state();
    next.minutes.removeIf([&id](const MeetingMinute &minute) { return minute.id == id; });
    setState(std::move(next));
    // A local owner keeps the repository alive if the notifier goes during the delete. Nothing
    // after the wait uses a member, so no alive token is needed.
    const std::shared_ptr<MeetingMinuteRepository> repository = m_repository;
    auto remove = repository->deleteCachedMinute(m_companyId, std::move(id));
    co_await std::move(remove);
}

} // namespace tavrin
