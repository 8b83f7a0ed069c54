// Opening a provider session: the cache first, then the check-then-sync
// catch-up; and the copies the user's channel announces.
#include "features/ai_assistant/domain/llm_message_notifier.h"

#include "core/async/detached_task.h"
#include "core/time/clock.h"
#include "features/ai_assistant/domain/logging.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

// Named, not anonymous: coroutine frames call these.
namespace llm_session_detail {

// noquote keeps QString's quotation marks and escapes out of the log. The category is defined with
// QtInfoMsg, so these lines appear without any filter rule.
void note(const QString &line)
{
    qCInfo(lcLlmConversation).noquote() << "LlmMessageNotifier:" << line;
}

void warn(const QString &line)
{
    qCWarning(lcLlmConversation).noquote() << "LlmMessageNotifier:" << line;
}

/// One message per id, the incoming copy winning, in chronological order.
QList<ChatMessage> mergeById(const QList<ChatMessage> &shown, const QList<ChatMessage> &incoming)
{
    QList<ChatMessage> merged;
    merged.reserve(shown.size() + incoming.size());
    // Maps an id to its place in merged. Places stay valid while the lists are read, because
    // nothing is removed and the sort waits until the end.
    QHash<QString, qsizetype> at;
    for (const QList<ChatMessage> *list : {&shown, &incoming}) {
        for (const ChatMessage &message : *list) {
            if (const auto found = at.constFind(message.id); found != at.cend()) {
                // A known id is overwritten where it stands. Shown [a, b, user_1] and incoming [c,
                // b'] give [a, b', user_1, c] before the sort: b' replaces b, and user_1, which
                // the incoming list lacks, is kept.
                merged[*found] = message;
            } else {
                at.insert(message.id, merged.size());
                merged.append(message);
            }
        }
    }
    sortChronologically(merged);
    return merged;
}

} // namespace llm_session_detail

namespace session_detail = llm_session_detail;

// Shows the session in two steps: whatever the cache holds is painted at once, then
// requestMessagesCheck brings it up to date. The alive token is taken before the first co_await,
// and stillOn is asked after a wait before state is touched, because another session may have been
// opened meanwhile.
QCoro::Task<> LlmMessageNotifier::loadSession(QString sessionId, std::optional<QString> title)
{
    const AliveToken alive = m_alive.token();
    // A repeated open during the load is dropped. Once the cache is painted isLoading is false, so
    // a further open of the same session starts over.
    if (state().isLoading && state().sessionId == sessionId)
        co_return;
    session_detail::note(u"Loading LLM session: "_s + sessionId);
    abortActiveStream();
    // Built from scratch rather than from next(), so messages, typing rows and errors of the
    // previous session do not carry over. hasLoadedOnce must be set because its default is true.
    LlmMessageState loading;
    loading.isLoading = true;
    loading.sessionId = sessionId;
    loading.sessionTitle = std::move(title);
    loading.hasLoadedOnce = false;
    setState(std::move(loading));

    auto reading = m_repository->getCachedMessages(sessionId);
    QList<ChatMessage> cached = co_await std::move(reading);
    if (!stillOn(alive, sessionId))
        co_return;
    // An empty cache leaves isLoading true, and the catch-up below ends it.
    if (!cached.isEmpty()) {
        // The cache gives newest first, the state wants oldest first.
        sortChronologically(cached);
        LlmMessageState s = next();
        s.messages = std::move(cached);
        s.isLoading = false;
        s.hasLoadedOnce = true;
        setState(std::move(s));
        session_detail::note(
            u"Painted %1 cached messages for session "_s.arg(state().messages.size()) + sessionId);
    }
    auto checking = requestMessagesCheck(sessionId);
    co_await std::move(checking);
}

QCoro::Task<> LlmMessageNotifier::requestMessagesCheck(QString sessionId)
{
    auto refreshing = refreshViaDelta(std::move(sessionId));
    co_await std::move(refreshing);
}

// Chooses the cheapest way to catch up: full load without a cursor, reload after a reset, plain
// repaint when nothing changed, paged sync otherwise. Unless stillOn ends it early, each way
// finishes in settle, loadSessionFromNetwork or repaintFromCache, and those three clear isLoading.
QCoro::Task<> LlmMessageNotifier::refreshViaDelta(QString sessionId)
{
    const AliveToken alive = m_alive.token();
    auto readingCursor = m_repository->getCachedMessageCursor(sessionId);
    const std::optional<LlmMessageCursor> cursor = co_await std::move(readingCursor);
    if (!stillOn(alive, sessionId))
        co_return;
    if (!cursor) {
        auto loading = loadSessionFromNetwork(sessionId);
        co_await std::move(loading);
        co_return;
    }
    // The parsed time serves the check and the comparison. syncPages gets the cursor's original
    // text instead, since the repository sends `since` as given.
    const std::optional<Instant> since = Instant::parse(cursor->createdAt);
    auto checking = m_repository->checkMessages(sessionId, since);
    const Result<LlmCheckResult> check = co_await std::move(checking);
    if (!stillOn(alive, sessionId))
        co_return;
    // A failed check sets no error: what the cache painted stays on screen and the loading state
    // ends.
    if (check.isFailure()) {
        session_detail::warn(u"message check failed for session "_s + sessionId);
        settle();
        co_return;
    }
    // Must come before hasChangesSince, which counts a reset as a change too and would lead into
    // syncPages.
    if (check.data()->reset) {
        auto reloading = reloadAfterReset(sessionId);
        co_await std::move(reloading);
        co_return;
    }
    if (!check.data()->hasChangesSince(since)) {
        auto repainting = repaintFromCache(sessionId);
        co_await std::move(repainting);
        co_return;
    }
    auto syncing = syncPages(sessionId, *cursor);
    co_await std::move(syncing);
}

// Reads change pages one after another, storing each in the cache before asking for the next, and
// repaints once at the end. A failure midway leaves the pages already written in the cache, where
// later opens read them.
QCoro::Task<> LlmMessageNotifier::syncPages(QString sessionId, LlmMessageCursor cursor)
{
    const AliveToken alive = m_alive.token();
    QString since = cursor.createdAt;
    for (int page = 1;; ++page) {
        auto syncing = m_repository->syncMessages(since, sessionId);
        const Result<LlmMessageSyncResult> result = co_await std::move(syncing);
        if (!stillOn(alive, sessionId))
            co_return;
        if (result.isFailure()) {
            session_detail::warn(u"message sync failed for session "_s + sessionId);
            settle();
            co_return;
        }
        // Refers into result, which lives for one turn of the loop; that is why the next cursor is
        // copied into since at the bottom.
        const LlmMessageSyncResult &sync = *result.data();
        if (sync.reset) {
            auto reloading = reloadAfterReset(sessionId);
            co_await std::move(reloading);
            co_return;
        }
        auto writing = m_repository->cacheMessages(sync.messages, sessionId);
        co_await std::move(writing);
        if (!stillOn(alive, sessionId))
            co_return;
        if (!sync.deletedIds.isEmpty()) {
            auto purging = m_repository->purgeCachedMessages(sync.deletedIds);
            co_await std::move(purging);
            if (!stillOn(alive, sessionId))
                co_return;
            // The shown list needs its own removal: the final repaint merges by id and would keep
            // a message that was deleted from the cache alone.
            const QSet<QString> gone(sync.deletedIds.cbegin(), sync.deletedIds.cend());
            LlmMessageState s = next();
            s.messages.removeIf([&](const ChatMessage &m) { return gone.contains(m.id); });
            setState(std::move(s));
        }
        if (!sync.hasNext)
            break;
        if (!sync.nextSince) {
            session_detail::warn(u"message delta: has_next without a next cursor — stopping"_s);
            break;
        }
        // A service that pages without moving its cursor would be asked for ever.
        if (*sync.nextSince == since) {
            session_detail::warn(u"message delta: the cursor did not advance — stopping"_s);
            break;
        }
        // Pages count from 1 and the cap is tested after the page was stored, so the page numbered
        // kSyncPageCap is still kept. A last page without hasNext has already left the loop and
        // logs no warning.
        if (page == kSyncPageCap) {
            session_detail::warn(
                u"message delta: %1 pages read — the next open goes on from the cache's cursor"_s
                    .arg(kSyncPageCap));
            break;
        }
        since = *sync.nextSince;
    }
    auto repainting = repaintFromCache(sessionId);
    co_await std::move(repainting);
}

// Purges before loading: should the load then fail, the emptied session has no cursor, and the
// next open takes the full load again.
QCoro::Task<> LlmMessageNotifier::reloadAfterReset(QString sessionId)
{
    const AliveToken alive = m_alive.token();
    session_detail::note(u"the service reset session "_s + sessionId + u" — reloading"_s);
    auto purging = m_repository->purgeCachedSessionMessages(sessionId);
    co_await std::move(purging);
    if (!stillOn(alive, sessionId))
        co_return;
    auto loading = loadSessionFromNetwork(sessionId);
    co_await std::move(loading);
}

QCoro::Task<> LlmMessageNotifier::loadSessionFromNetwork(QString sessionId)
{
    const AliveToken alive = m_alive.token();
    auto loading = m_repository->getChatHistoryDetail(sessionId);
    const Result<QList<ChatMessage>> detail = co_await std::move(loading);
    if (!stillOn(alive, sessionId))
        co_return;
    // The error is set when there is nothing to show; with messages on screen the failure is just
    // logged. hasLoadedOnce turns true either way, as the attempt is over.
    if (const Failure *failure = detail.failure()) {
        session_detail::warn(u"Failed to load session messages of "_s + sessionId);
        LlmMessageState s = next();
        s.isLoading = false;
        s.hasLoadedOnce = true;
        if (s.messages.isEmpty())
            s.error = failure->message;
        setState(std::move(s));
        co_return;
    }
    const QList<ChatMessage> &messages = *detail.data();
    qsizetype files = 0;
    for (const ChatMessage &message : messages)
        files += message.attachments.size();
    session_detail::note(
        u"Loaded %1 messages for session %2 (history attachments total=%3)"_s.arg(messages.size())
            .arg(sessionId)
            .arg(files));
    LlmMessageState s = next();
    // Merged rather than assigned, so that a question added while the request ran is not lost.
    s.messages = session_detail::mergeById(s.messages, messages);
    s.isLoading = false;
    s.hasLoadedOnce = true;
    setState(std::move(s));
    // Not awaited, so the disk write holds up nobody. The list is passed by value and does not
    // depend on this coroutine's frame.
    startDetached(m_repository->cacheMessages(messages, sessionId));
}

// Merges the cache into what is shown. Rows the cache does not hold, such as questions still under
// a local id, stay in the list.
QCoro::Task<> LlmMessageNotifier::repaintFromCache(QString sessionId)
{
    const AliveToken alive = m_alive.token();
    auto reading = m_repository->getCachedMessages(sessionId);
    const QList<ChatMessage> cached = co_await std::move(reading);
    if (!stillOn(alive, sessionId))
        co_return;
    LlmMessageState s = next();
    s.messages = session_detail::mergeById(s.messages, cached);
    s.isLoading = false;
    s.hasLoadedOnce = true;
    setState(std::move(s));
}

// Ends a load that brought nothing new. Without it isLoading would stay true after an empty cache,
// and loadSession would turn away another try at the same session.
void LlmMessageNotifier::settle()
{
    LlmMessageState s = next();
    s.isLoading = false;
    s.hasLoadedOnce = true;
    setState(std::move(s));
}

// ---- Copies from the user's channel --------------------------------------

QCoro::Task<> LlmMessageNotifier::applyAskMessageById(QString messageId, QString role,
                                                      QString sessionId)
{
    const AliveToken alive = m_alive.token();
    // Checked before the fetch to spare a request for a message that is not wanted or already
    // there. applyMessageFromSocket checks again, as things can change during the wait.
    if (state().sessionId != sessionId || messageId.isEmpty() || isShown(messageId))
        co_return;
    if (role != u"user" && state().streamingMessageId) {
        session_detail::note(u"Skipped assistant mirror "_s + messageId +
                             u" — own SSE stream active"_s);
        co_return;
    }
    auto fetching = m_repository->getChatMessage(messageId);
    const Result<ChatMessage> fetched = co_await std::move(fetching);
    if (!stillOn(alive, sessionId))
        co_return;
    if (fetched.isFailure()) {
        session_detail::warn(u"Failed to fetch mirrored ask message "_s + messageId);
        co_return;
    }
    const ChatMessage &message = *fetched.data();
    // The announced id stands in when the fetched message has none, because an empty id would be
    // dropped. Role and session come from the announcement, not from the fetched message.
    applyMessageFromSocket(LlmSocketMessage{message.id.isEmpty() ? messageId : message.id,
                                            sessionId, role, message.content, message.timestamp,
                                            message.attachments});
}

// Adds a copy announced by the channel, or joins it to the question this device already shows
// under a local id. The role "user" makes it a question; any other role is treated as an answer.
void LlmMessageNotifier::applyMessageFromSocket(LlmSocketMessage copy)
{
    if (state().sessionId != copy.sessionId || copy.id.isEmpty() || isShown(copy.id))
        return;
    const bool question = copy.role == u"user";
    ChatMessage message;
    message.id = copy.id;
    message.conversationId = copy.sessionId;
    message.senderId = question ? u"current_user"_s : u"assistant"_s;
    message.senderName = question ? u"You"_s : u"AI Assistant"_s;
    message.status = question ? MessageStatus::Sent : MessageStatus::Read;
    message.isMe = question;
    message.content = copy.content;
    message.timestamp = copy.createdAt;
    message.attachments = copy.attachments;

    // A working copy: the branch that skips an answer returns without setState, so nothing changes
    // there.
    LlmMessageState s = next();
    if (question) {
        // Searched from the newest row back, so of two pending questions with the same text the
        // later one is matched first. Rows with a service id lack the "user_" prefix and are
        // passed over.
        for (qsizetype i = s.messages.size() - 1; i >= 0; --i) {
            const ChatMessage &listed = s.messages[i];
            if (!listed.isMe || !listed.id.startsWith(u"user_") || listed.content != copy.content)
                continue;
            // Copied first, because listed refers into s.messages, and that slot is overwritten
            // two lines below.
            const ChatMessage optimistic = listed;
            renameQuestion(s, i, copy.id);
            s.messages[i] = reconcileOptimisticAttachments(optimistic, message);
            session_detail::note(u"Reconciled optimistic question with socket id: %1 (socket "
                                 u"attachments=%2, reconciled attachments=%3)"_s.arg(copy.id)
                                     .arg(copy.attachments.size())
                                     .arg(s.messages[i].attachments.size()));
            setState(std::move(s));
            cacheCurrentMessages();
            return;
        }
    } else if (s.streamingMessageId) {
        session_detail::note(u"Skipped assistant socket mirror "_s + copy.id +
                             u" — own SSE stream active"_s);
        return;
    }
    session_detail::note(u"Applied socket "_s + copy.role + u" message "_s + copy.id +
                         u" (session: "_s + copy.sessionId + u')');
    s.messages.append(message);
    // An arrived answer ends the thinking row; a question leaves it alone.
    if (!question)
        s.typingIndicators.clear();
    setState(std::move(s));
    cacheCurrentMessages();
}

} // namespace tavrin::ai_assistant
