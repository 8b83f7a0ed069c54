/*
 * Keeps the list of one provider's chat sessions, painting it from the cache first and then
 * bringing it up to date from the service. loadSessions leads through refreshViaCheck to
 * loadFirstPage when the cache can't be relied on, and loadMoreSessions appends further pages.
 * Clearing and deleting change the list before the service answers and put it back on failure. The
 * coroutines share the state, so after a wait they check an alive token before touching members;
 * loads also compare m_generation, which a clear advances, and filter pages through m_deleted.
 */
#include "features/ai_assistant/domain/llm_chat_histories_notifier.h"

#include "core/async/detached_task.h"
#include "core/async/wake_once.h"
#include "features/ai_assistant/domain/logging.h"

#include <QSet>

#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

// Named, not anonymous: coroutine frames call these.
namespace llm_histories_detail {

/// Ids, counts and the provider key only: failure texts may hold the service's words.
void note(const QString &line)
{
    qCInfo(lcLlmHistories).noquote() << "LlmChatHistoriesNotifier:" << line;
}

void warn(const QString &line)
{
    qCWarning(lcLlmHistories).noquote() << "LlmChatHistoriesNotifier:" << line;
}

/// The sessions of `page` but those deleted meanwhile: a page asked for
/// before a deletion can still name the session.
QList<ChatHistorySession> withoutDeleted(QList<ChatHistorySession> page,
                                         const QSet<QString> &deleted)
{
    if (!deleted.isEmpty())
        page.removeIf([&](const ChatHistorySession &x) { return deleted.contains(x.id); });
    return page;
}

/// `listed` then the sessions of `page` not listed yet: a session the user's
/// channel put in front stays where it is and shows once.
QList<ChatHistorySession> appendNew(QList<ChatHistorySession> listed,
                                    const QList<ChatHistorySession> &page)
{
    // The set grows while the page is walked, so repeats inside the page are dropped too: [A, B]
    // with a page of [B, C, C] gives [A, B, C].
    QSet<QString> ids;
    for (const ChatHistorySession &session : std::as_const(listed))
        ids.insert(session.id);
    for (const ChatHistorySession &session : page) {
        if (!ids.contains(session.id)) {
            ids.insert(session.id);
            listed.append(session);
        }
    }
    return listed;
}

} // namespace llm_histories_detail

namespace histories_detail = llm_histories_detail;

// Shared by the clear that is running and the calls that joined it. The joined calls hold it by
// shared_ptr, so it outlives the notifier if that goes first. `result` is empty until the clear
// has ended.
struct LlmChatHistoriesNotifier::ClearWaiters {
    std::optional<VoidResult> result;
    std::vector<std::shared_ptr<WakeOnce>> waiters;
};

QList<ChatHistorySession> sessionsMatching(const QList<ChatHistorySession> &sessions,
                                           const QString &query)
{
    // The query is trimmed and compared without case, so " Tax " finds "Income tax"; a blank query
    // gives the whole list.
    const QString needle = query.trimmed();
    if (needle.isEmpty())
        return sessions;
    QList<ChatHistorySession> matching;
    for (const ChatHistorySession &session : sessions) {
        if (session.title.contains(needle, Qt::CaseInsensitive))
            matching.append(session);
    }
    return matching;
}

LlmChatHistoriesNotifier::LlmChatHistoriesNotifier(std::shared_ptr<LlmRepository> repository,
                                                   QString provider)
    : StateNotifier<LlmChatHistoriesState>(LlmChatHistoriesState{})
    , m_repository(std::move(repository))
    , m_provider(std::move(provider))
{
}

LlmChatHistoriesNotifier::~LlmChatHistoriesNotifier()
{
    // Tokens held by suspended coroutines turn false here, which makes them return before they
    // reach members of a destroyed object.
    m_alive.invalidate();
}

LlmChatHistoriesState LlmChatHistoriesNotifier::next() const
{
    // Gives a copy to edit and pass to setState. Take it after a wait, not before, or changes made
    // during the wait are overwritten.
    return state();
}

void LlmChatHistoriesNotifier::stopLoading()
{
    LlmChatHistoriesState s = next();
    s.isLoading = false;
    setState(std::move(s));
}

QCoro::Task<> LlmChatHistoriesNotifier::loadSessions()
{
    const AliveToken alive = m_alive.token();
    // Covers the time until the cache is painted or the refresh ends. Painting drops the flag
    // early, so a later call may start another refresh.
    if (state().isLoading)
        co_return;
    LlmChatHistoriesState s = next();
    s.isLoading = true;
    s.error.reset();
    s.loadMoreError.reset();
    setState(std::move(s));
    // Remembered before the first wait: a clear that runs meanwhile advances m_generation, and the
    // mismatch marks this load as outdated.
    const quint64 generation = m_generation;

    auto reading = m_repository->getCachedSessions(m_provider);
    QList<ChatHistorySession> cached = co_await std::move(reading);
    if (!alive)
        co_return;
    if (generation != m_generation) {
        stopLoading();
        co_return;
    }
    // The cache fills an empty list but does not replace sessions that are already shown, such as
    // one that came over the socket during the read.
    if (!cached.isEmpty() && state().sessions.isEmpty()) {
        LlmChatHistoriesState painted = next();
        painted.sessions = std::move(cached);
        painted.isLoading = false;
        setState(std::move(painted));
        histories_detail::note(u"Painted %1 cached sessions for "_s.arg(state().sessions.size()) +
                               m_provider);
    }
    auto refreshing = refreshViaCheck(generation);
    co_await std::move(refreshing);
}

// Decides whether a request for page 1 is needed. No cursor, a reset, reported changes or a full
// page in the list lead to loadFirstPage; otherwise the list stands as it is.
QCoro::Task<> LlmChatHistoriesNotifier::refreshViaCheck(quint64 generation)
{
    const AliveToken alive = m_alive.token();
    auto readingCursor = m_repository->getCachedSessionCursor(m_provider);
    const std::optional<LlmSessionCursor> cursor = co_await std::move(readingCursor);
    if (!alive)
        co_return;
    if (generation != m_generation) {
        stopLoading();
        co_return;
    }
    // Without a cursor there is no time to ask about changes since, so the first page is read
    // directly.
    if (!cursor) {
        auto loading = loadFirstPage(generation);
        co_await std::move(loading);
        co_return;
    }
    const std::optional<Instant> since = Instant::parse(cursor->updatedAt);
    auto checking = m_repository->checkSessions(m_provider, since);
    const Result<LlmCheckResult> check = co_await std::move(checking);
    if (!alive)
        co_return;
    // A failed check leaves the listed sessions in place and sets no error; the failure shows in
    // the log alone.
    if (generation != m_generation || check.isFailure()) {
        if (check.isFailure())
            histories_detail::warn(u"session check failed for "_s + m_provider);
        stopLoading();
        co_return;
    }
    // On a reset the cached sessions are purged before page 1 is read, so that old rows can't be
    // painted again. The generation is passed on unchanged, so loadFirstPage still discards its
    // page if a clear ran during the purge.
    if (check.data()->reset) {
        auto purging = m_repository->purgeCachedSessionsByProvider(m_provider);
        co_await std::move(purging);
        if (!alive)
            co_return;
        auto loading = loadFirstPage(generation);
        co_await std::move(loading);
        co_return;
    }
    // A whole page listed: further pages may exist, so the first is read again.
    if (check.data()->hasChangesSince(since) ||
        state().sessions.size() >= LlmRepository::kSessionPageSize) {
        auto loading = loadFirstPage(generation);
        co_await std::move(loading);
        co_return;
    }
    LlmChatHistoriesState s = next();
    s.isLoading = false;
    // Less than one page is listed and nothing changed, so this counts as page 1 of 1, and
    // loadMoreSessions stops at its page test.
    s.currentPage = 1;
    s.lastPage = 1;
    setState(std::move(s));
}

// Replaces the list with page 1, so sessions from further pages leave it until loadMoreSessions
// fetches them again.
QCoro::Task<> LlmChatHistoriesNotifier::loadFirstPage(quint64 generation)
{
    const AliveToken alive = m_alive.token();
    auto loading = m_repository->getChatHistories(1, m_provider);
    const Result<ChatHistoryPage> page = co_await std::move(loading);
    if (!alive)
        co_return;
    if (generation != m_generation) {
        histories_detail::note(u"loadSessions: discarded result for "_s + m_provider +
                               u" (cleared mid-load)"_s);
        stopLoading();
        co_return;
    }
    LlmChatHistoriesState s = next();
    s.isLoading = false;
    if (const Failure *failure = page.failure()) {
        histories_detail::warn(u"Failed to load chat histories for "_s + m_provider);
        // What is listed stays; an empty list says why it is empty.
        if (s.sessions.isEmpty())
            s.error = failure->message;
        setState(std::move(s));
        co_return;
    }
    histories_detail::note(u"Loaded page 1 (%1/%2 pages) for "_s.arg(page.data()->sessions.size())
                               .arg(page.data()->meta.lastPage) +
                           m_provider);
    // m_deleted is read after the wait, so a deletion made while the request was on its way is
    // respected as well.
    const QList<ChatHistorySession> fresh =
        histories_detail::withoutDeleted(page.data()->sessions, m_deleted);
    // Appending to an empty list keeps the page's order and removes repeated ids.
    s.sessions = histories_detail::appendNew({}, fresh);
    s.currentPage = page.data()->meta.currentPage;
    s.lastPage = page.data()->meta.lastPage;
    setState(std::move(s));
    // The cache is given the filtered page, not the one received; otherwise a deleted session
    // could return with the next cached paint. It runs detached, so the caller does not wait for
    // it.
    startDetached(m_repository->reconcileCachedSessions(m_provider, fresh));
}

QCoro::Task<> LlmChatHistoriesNotifier::loadMoreSessions()
{
    const AliveToken alive = m_alive.token();
    const LlmChatHistoriesState &now = state();
    // After a clear both page numbers are 0, so nothing is requested until a first page has
    // loaded. A stored loadMoreError also blocks further calls, which keeps a failing page from
    // being requested over and over; retryLoadMore lifts it.
    if (now.isLoadingMore || now.isLoading || now.currentPage >= now.lastPage || now.loadMoreError)
        co_return;
    LlmChatHistoriesState s = next();
    s.isLoadingMore = true;
    setState(std::move(s));
    const quint64 generation = m_generation;
    const qint64 pageNumber = state().currentPage + 1;
    auto loading = m_repository->getChatHistories(int(pageNumber), m_provider);
    const Result<ChatHistoryPage> page = co_await std::move(loading);
    if (!alive)
        co_return;
    // Taken after the wait, so sessions added or removed meanwhile are kept and the new page is
    // appended to the current list.
    LlmChatHistoriesState after = next();
    after.isLoadingMore = false;
    if (generation != m_generation) {
        histories_detail::note(u"loadMoreSessions: discarded result for "_s + m_provider +
                               u" (cleared mid-load)"_s);
        setState(std::move(after));
        co_return;
    }
    if (const Failure *failure = page.failure()) {
        histories_detail::warn(u"Failed to load page %1 for "_s.arg(pageNumber) + m_provider);
        // currentPage stays as it was, so a retry asks for the same page again.
        after.loadMoreError = failure->message;
        setState(std::move(after));
        co_return;
    }
    histories_detail::note(u"Loaded page %1/%2 (+%3) for "_s.arg(page.data()->meta.currentPage)
                               .arg(page.data()->meta.lastPage)
                               .arg(page.data()->sessions.size()) +
                           m_provider);
    const QList<ChatHistorySession> fresh =
        histories_detail::withoutDeleted(page.data()->sessions, m_deleted);
    after.sessions = histories_detail::appendNew(std::move(after.sessions), fresh);
    after.currentPage = page.data()->meta.currentPage;
    after.lastPage = page.data()->meta.lastPage;
    setState(std::move(after));
    // Adds to the cache with cacheSessions, where the first page uses reconcileCachedSessions: a
    // later page says nothing about the sessions before it.
    startDetached(m_repository->cacheSessions(m_provider, fresh));
}

QCoro::Task<> LlmChatHistoriesNotifier::retryLoadMore()
{
    if (!state().loadMoreError)
        co_return;
    LlmChatHistoriesState s = next();
    // The error must go before loadMoreSessions is called, since that returns at once while one is
    // set.
    s.loadMoreError.reset();
    setState(std::move(s));
    auto loading = loadMoreSessions();
    co_await std::move(loading);
}

// Lets one clear run at a time. The first caller does the work in clearNow; calls that arrive
// meanwhile wait for it and return the same result instead of sending a second deletion.
QCoro::Task<VoidResult> LlmChatHistoriesNotifier::clearAllSessions()
{
    if (std::shared_ptr<ClearWaiters> running = m_clearing) {
        histories_detail::note(u"clearAllSessions: deduped re-entrant call for "_s + m_provider);
        auto waiter = std::make_shared<WakeOnce>();
        running->waiters.push_back(waiter);
        co_await *waiter;
        // `running` is a local shared_ptr, so this reads no member and works even when the
        // notifier is gone.
        co_return running->result.value_or(VoidResult(Failure::cancelled()));
    }
    const AliveToken alive = m_alive.token();
    auto shared = std::make_shared<ClearWaiters>();
    m_clearing = shared;
    auto clearing = clearNow();
    VoidResult result = co_await std::move(clearing);
    // Stored before the waiters are woken, because they read it as soon as they resume.
    shared->result = result;
    // Released before the wake loop, so a woken caller that clears again starts a new run instead
    // of joining the finished one, where nobody would wake it. With the notifier gone the member
    // is left alone, but the waiters are still woken.
    if (alive && m_clearing == shared)
        m_clearing.reset();
    for (const std::shared_ptr<WakeOnce> &waiter : shared->waiters)
        waiter->wake();
    co_return result;
}

QCoro::Task<VoidResult> LlmChatHistoriesNotifier::clearNow()
{
    const AliveToken alive = m_alive.token();
    // Advanced here and again when the deletion returns: from 4 it goes to 5, then 6. Loads begun
    // before the clear (4) and during it (5) are thus both discarded, since either may carry
    // sessions from before the deletion.
    ++m_generation;
    // Copied before the list is emptied; a failed deletion restores the sessions and page numbers
    // from it.
    const LlmChatHistoriesState before = state();
    LlmChatHistoriesState s = next();
    s.sessions.clear();
    s.currentPage = 0;
    s.lastPage = 0;
    s.error.reset();
    s.loadMoreError.reset();
    s.isLoading = false;
    s.isLoadingMore = false;
    setState(std::move(s));
    auto deleting = m_repository->deleteSessionsByProvider(m_provider);
    VoidResult result = co_await std::move(deleting);
    if (!alive)
        co_return result;
    ++m_generation;
    if (const Failure *failure = result.failure()) {
        histories_detail::warn(u"Failed to clear sessions for "_s + m_provider);
        LlmChatHistoriesState back = next();
        back.sessions = before.sessions;
        back.currentPage = before.currentPage;
        back.lastPage = before.lastPage;
        back.error = failure->message;
        setState(std::move(back));
    } else {
        histories_detail::note(u"Cleared all sessions for "_s + m_provider);
    }
    co_return result;
}

// Takes the id by value, so it lives in the coroutine frame and can still be used after the wait.
QCoro::Task<VoidResult> LlmChatHistoriesNotifier::deleteSession(QString sessionId)
{
    const AliveToken alive = m_alive.token();
    const QList<ChatHistorySession> before = state().sessions;
    LlmChatHistoriesState s = next();
    s.sessions.removeIf([&](const ChatHistorySession &x) { return x.id == sessionId; });
    setState(std::move(s));
    // Entered before the request goes out, so pages arriving while it runs are filtered too.
    // m_generation is not advanced: a load under way stays valid apart from this one session.
    m_deleted.insert(sessionId);
    auto deleting = m_repository->deleteSession(sessionId);
    VoidResult result = co_await std::move(deleting);
    if (!alive)
        co_return result;
    if (const Failure *failure = result.failure()) {
        histories_detail::warn(u"Failed to delete session "_s + sessionId);
        // The session still exists on the service, so later pages must be allowed to list it
        // again.
        m_deleted.remove(sessionId);
        LlmChatHistoriesState back = next();
        back.sessions = before;
        back.error = failure->message;
        setState(std::move(back));
    } else {
        histories_detail::note(u"Session "_s + sessionId + u" deleted for "_s + m_provider);
    }
    co_return result;
}

void LlmChatHistoriesNotifier::addSessionFromSocket(ChatHistorySession session)
{
    for (const ChatHistorySession &listed : state().sessions) {
        if (listed.id == session.id) {
            histories_detail::note(u"Skipped duplicate socket session "_s + session.id +
                                   u" for "_s + m_provider);
            return;
        }
    }
    histories_detail::note(u"Prepended socket session "_s + session.id + u" for "_s + m_provider);
    // A session announced by the socket exists, so an earlier deletion mark is lifted; otherwise
    // the next page would drop it.
    m_deleted.remove(session.id);
    LlmChatHistoriesState s = next();
    s.sessions.prepend(std::move(session));
    setState(std::move(s));
}

void LlmChatHistoriesNotifier::removeSessionFromSocket(const QString &sessionId)
{
    // Marked even when the session is not listed, because a page still on its way or a later one
    // may contain it.
    m_deleted.insert(sessionId);
    LlmChatHistoriesState s = next();
    // removeIf returns how many entries went; with 0 the edited copy is dropped and no state is
    // published.
    if (s.sessions.removeIf([&](const ChatHistorySession &x) { return x.id == sessionId; }) == 0) {
        histories_detail::note(u"Skipped socket delete; session "_s + sessionId +
                               u" not present for "_s + m_provider);
        return;
    }
    histories_detail::note(u"Removed socket session "_s + sessionId + u" for "_s + m_provider);
    setState(std::move(s));
}

} // namespace tavrin::ai_assistant
