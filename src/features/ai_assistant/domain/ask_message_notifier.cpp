/*
 * Keeps the message list of one assistant conversation and streams the answers to questions asked
 * in it. A load shows cached messages first, then a page from the repository, and afterwards
 * fetches missing bodies; a refresh also looks for deletions. A question enters as a local message
 * while its answer gathers in m_answerBuffer, until a final message, an error, the idle timer or
 * stopAsking() settles it. Socket events feed the same list and swap local questions for the
 * service's copies. Coroutines test an alive token after suspending, and the answer reader also
 * tests m_generation.
 */
#include "features/ai_assistant/domain/ask_message_notifier.h"

#include "core/async/detached_task.h"
#include "core/socket/reverb_service.h"
#include "core/socket/socket_channels.h"
#include "core/socket/socket_payload.h"
#include "core/time/clock.h"
#include "features/ai_assistant/domain/logging.h"
#include "features/chat/domain/json_tree.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

// Not in an anonymous namespace: coroutine frames call these, and a logging
// guard may not live in a frame.
namespace ask_notifier_detail {

void note(const QString &line)
{
    qCInfo(lcAskConversation).noquote() << "MessageNotifier:" << line;
}

/// Lines name the step and ids only: a failure's text may carry the service's words.
void warn(const QString &line)
{
    qCWarning(lcAskConversation).noquote() << "MessageNotifier:" << line;
}

QString millisText(Instant at)
{
    return QString::number(at.millis());
}

/// One id of an announcement: text kept, a number as its decimal text.
std::optional<QString> idOf(const QJsonValue &value)
{
    // Empty text is no id: it is not a number either, so the result is nullopt.
    if (value.isString() && !value.toString().isEmpty())
        return value.toString();
    // The cast to an integer keeps large ids readable: QString::number() on the double 1234567
    // would give "1.23457e+06".
    if (value.isDouble())
        return QString::number(qint64(value.toDouble()));
    return std::nullopt;
}

/// A message made on this device: its id is `prefix` + the time in milliseconds.
ChatMessage localMessage(const QString &prefix, Instant now, const QString &slug,
                         const QString &senderId, const QString &senderName, const QString &content,
                         MessageStatus status)
{
    ChatMessage message;
    message.id = prefix + millisText(now);
    message.conversationId = slug;
    message.senderId = senderId;
    message.senderName = senderName;
    message.content = content;
    message.timestamp = now;
    message.status = status;
    return message;
}

std::optional<ChatMessage> messageOfPayload(const QJsonObject &object)
{
    // The object is written back to compact JSON because ChatMessage::fromJson() takes text, not a
    // parsed object.
    Result<ChatMessage> message =
        ChatMessage::fromJson(QJsonDocument(object).toJson(QJsonDocument::Compact));
    if (message.isFailure())
        return std::nullopt;
    return *message.data();
}

} // namespace ask_notifier_detail

namespace detail = ask_notifier_detail;

TypingIndicator TypingIndicator::thinking(const QString &conversationId, Instant now)
{
    static const QStringList kTexts{u"AI is thinking"_s,          u"Processing your request"_s,
                                    u"Analyzing your question"_s, u"Generating response"_s,
                                    u"Let me think about that"_s, u"Working on your answer"_s};
    // The time picks the text. C++ remainders keep the sign, hence the second step: 10 gives index
    // 4, and -1 gives -1 + 6 = 5, so the index stays within 0 to 5 even for times before the
    // epoch.
    const qint64 millis = now.millis();
    return TypingIndicator{u"thinking_"_s + QString::number(millis),
                           conversationId,
                           kTexts[int(((millis % 6) + 6) % 6)],
                           now,
                           std::nullopt,
                           std::nullopt};
}

MessageNotifier::MessageNotifier(std::shared_ptr<AskMessageRepository> repository, QString slug,
                                 std::optional<QString> userId, Clock &clock)
    : StateNotifier<MessageState>(MessageState{})
    , m_repository(std::move(repository))
    , m_slug(std::move(slug))
    , m_userId(std::move(userId))
    , m_clock(clock)
{
    // Started in the body, when all members above are set, because the coroutine uses the
    // repository and the slug right away.
    startDetached(loadMessages());
}

MessageNotifier::~MessageNotifier()
{
    // Dropping the guard first makes every pending continuation stop at its test.
    m_alive.invalidate();
    abortActiveStream();
    unsubscribeFromChannel();
}

// Each state change starts from this copy, which drops the previous stream error. A stream error
// thus lasts for one state only, unless the change sets it again as failStreaming() does.
MessageState MessageNotifier::next() const
{
    MessageState copy = state();
    copy.streamError.reset();
    return copy;
}

// ---- Loading -------------------------------------------------------------

QCoro::Task<> MessageNotifier::loadMessages(bool refresh, bool silent)
{
    // A second call does not wait for the running load, it just returns. Quiet loads never set
    // isLoading themselves, so they do not hold others back.
    if (state().isLoading)
        co_return;
    const AliveToken alive = m_alive.token();
    auto loading = loadMessagesNow(refresh, silent);
    co_await std::move(loading);
    // What changed while the socket was away is read only by a refresh: a
    // load of older pages that spanned the reconnection would lose it.
    if (alive && m_catchUpPending && !state().isLoading) {
        // Cleared before the quiet refresh starts, so that this refresh does not trigger another
        // one when it ends.
        m_catchUpPending = false;
        startDetached(loadMessages(true, true));
    }
}

QCoro::Task<> MessageNotifier::loadMessagesNow(bool refresh, bool silent)
{
    const AliveToken alive = m_alive.token();
    // A quiet load leaves the loading flag and any shown error alone while it runs, so the page
    // does not change until messages arrive.
    if (!silent) {
        MessageState s = next();
        s.isLoading = true;
        s.error.reset();
        setState(std::move(s));
    }
    // The cache only fills an empty list before the first load; once hasLoadedOnce is set it is
    // not read again.
    if (!state().hasLoadedOnce && state().messages.isEmpty() && !m_slug.isEmpty()) {
        auto reading = m_repository->getCachedMessages(m_slug);
        QList<ChatMessage> cached = co_await std::move(reading);
        if (!alive)
            co_return;
        // The list is tested again because a question or a socket message may have been added
        // while the cache was being read.
        if (!cached.isEmpty() && state().messages.isEmpty()) {
            sortChronologically(cached);
            MessageState s = next();
            s.messages = std::move(cached);
            s.hasLoadedOnce = true;
            setState(std::move(s));
        }
    }
    const int page = refresh ? 1 : state().currentPage;
    auto request = m_repository->getMessageList(page, m_slug);
    Result<QList<ChatMessage>> loaded = co_await std::move(request);
    if (!alive)
        co_return;
    // A failed load leaves currentPage as it was, so the next call asks for the same page.
    // hasLoadedOnce is set even so, which ends the initial state. A quiet load reports nothing.
    if (const Failure *failure = loaded.failure()) {
        if (!silent) {
            MessageState s = next();
            s.isLoading = false;
            s.hasLoadedOnce = true;
            s.error = failure->message;
            setState(std::move(s));
        }
        co_return;
    }
    QList<ChatMessage> incoming = *loaded.data();
    sortChronologically(incoming);
    // The copy is taken after the request, so changes made to the list while it ran are part of
    // it.
    MessageState s = next();
    // Counted before the list is moved from below; hasMore needs the size of the page, not of the
    // merged list.
    const qsizetype count = incoming.size();
    // A visible refresh starts over with page 1, and older pages are then loaded again from page
    // 2. A quiet refresh and a load of older pages keep what is listed and merge into it.
    if (refresh && !silent) {
        s.messages = std::move(incoming);
    } else {
        // One message per id, the incoming copy winning.
        QList<ChatMessage> merged;
        // Maps an id to its index in merged. Listed A, B and incoming B, C give A, B, C, with B
        // taken from the incoming page and keeping its index until the sort.
        QHash<QString, qsizetype> at;
        for (const QList<ChatMessage> *list : {&s.messages, &incoming}) {
            for (const ChatMessage &message : *list) {
                if (const auto found = at.constFind(message.id); found != at.cend()) {
                    merged[*found] = message;
                } else {
                    at.insert(message.id, merged.size());
                    merged.append(message);
                }
            }
        }
        sortChronologically(merged);
        s.messages = std::move(merged);
    }
    // A page shorter than kFullPage is taken as the last one.
    s.hasMore = count >= kFullPage;
    // currentPage is the next page to ask for: 2 after a refresh, 4 after page 3 was loaded. A
    // quiet load does not move it.
    if (!silent)
        s.currentPage = refresh ? 2 : s.currentPage + 1;
    s.isLoading = false;
    s.hasLoadedOnce = true;
    s.error.reset();
    setState(std::move(s));
    // Runs after setState() because hydration picks its candidates from the published state.
    startHydration();
    if (refresh)
        startDetached(reconcileViaDeltaSync());
}

QCoro::Task<> MessageNotifier::loadMoreMessages()
{
    // Without this test a scroll past the last page would keep asking for pages that hold nothing.
    if (state().isLoading || !state().hasMore)
        co_return;
    auto loading = loadMessages();
    co_await std::move(loading);
}

void MessageNotifier::clearError()
{
    MessageState s = next();
    s.error.reset();
    setState(std::move(s));
}

// Empties the cache first and the list after it. Setting hasLoadedOnce marks the empty list as
// loaded, so the next load does not go back to the cache.
QCoro::Task<> MessageNotifier::clearCachedAndEmpty()
{
    const AliveToken alive = m_alive.token();
    auto clearing = m_repository->clearCachedMessages(m_slug);
    co_await std::move(clearing);
    if (!alive)
        co_return;
    MessageState s = next();
    s.messages.clear();
    s.hasLoadedOnce = true;
    setState(std::move(s));
}

// Finds messages deleted on the service since the cached cursor. A check comes first, so the paged
// sync only runs when something changed. Just the deleted ids are used from the pages; they are
// removed from the cache and then from the list. Failures are logged and otherwise ignored.
QCoro::Task<> MessageNotifier::reconcileViaDeltaSync()
{
    const AliveToken alive = m_alive.token();
    if (m_slug.isEmpty())
        co_return;
    auto readingCursor = m_repository->getCachedMessageCursor(m_slug);
    const std::optional<MessageCursor> cursor = co_await std::move(readingCursor);
    if (!alive)
        co_return;
    if (!cursor) {
        detail::note(u"delta reconcile: no cursor on the device"_s);
        co_return;
    }
    const std::optional<Instant> since = Instant::parse(cursor->updatedSince);
    auto checking = m_repository->checkMessages(since, m_slug);
    Result<MessageCheckResult> check = co_await std::move(checking);
    if (!alive)
        co_return;
    if (const Failure *failure = check.failure()) {
        Q_UNUSED(failure);
        detail::warn(u"delta check failed (ignored)"_s);
        co_return;
    }
    // On a reset the cached messages are dropped, while the list on screen stays as it is.
    if (check.data()->reset) {
        auto clearing = m_repository->clearCachedMessages(m_slug);
        co_await std::move(clearing);
        co_return;
    }
    if (!check.data()->hasChangesSince(since)) {
        detail::note(u"delta reconcile: nothing changed"_s);
        co_return;
    }
    // The time and the id form one cursor and have to advance together.
    QString pageSince = cursor->updatedSince;
    std::optional<QString> pageSinceId = cursor->sinceId;
    QStringList deleted;
    for (int page = 1;; ++page) {
        auto syncing = m_repository->syncMessages(pageSinceId, m_slug, pageSince);
        Result<AskMessageSyncResult> result = co_await std::move(syncing);
        if (!alive)
            co_return;
        if (const Failure *failure = result.failure()) {
            Q_UNUSED(failure);
            detail::warn(u"delta sync failed (ignored)"_s);
            co_return;
        }
        const AskMessageSyncResult &sync = *result.data();
        // The ids gathered from earlier pages are dropped here, since the whole cache goes.
        if (sync.reset) {
            auto clearing = m_repository->clearCachedMessages(m_slug);
            co_await std::move(clearing);
            co_return;
        }
        // Collected before the stop tests below, so the deletions of the last page read still
        // count, whichever test ends the loop.
        deleted += sync.deletedIds;
        if (!sync.hasMore)
            break;
        if (!sync.nextSince) {
            detail::warn(u"delta sync: has_more without a next cursor — stopping"_s);
            break;
        }
        // The same cursor pair would fetch the same page again, up to the cap.
        if (*sync.nextSince == pageSince && sync.nextSinceId == pageSinceId) {
            detail::warn(u"delta sync: cursor did not advance — stopping"_s);
            break;
        }
        // Pages count from 1, so page number kSyncPageCap is still read and used before the loop
        // stops.
        if (page == kSyncPageCap) {
            detail::warn(u"delta sync: page cap reached — resuming on the next open"_s);
            break;
        }
        pageSince = *sync.nextSince;
        pageSinceId = sync.nextSinceId;
    }
    detail::note(u"delta reconcile: %1 deleted"_s.arg(deleted.size()));
    if (deleted.isEmpty())
        co_return;
    auto purging = m_repository->purgeCachedMessages(deleted);
    co_await std::move(purging);
    if (!alive)
        co_return;
    // A set makes the test for each listed message a hash lookup instead of a search through all
    // deleted ids.
    const QSet<QString> gone(deleted.cbegin(), deleted.cend());
    MessageState s = next();
    s.messages.removeIf([&](const ChatMessage &m) { return gone.contains(m.id); });
    setState(std::move(s));
}

// Local messages are left out because their ids were made on this device and cannot be fetched.
// Otherwise a body is missing when the message is flagged seeMore, or when a text message is blank
// and has no attachments.
bool MessageNotifier::needsBody(const ChatMessage &message) const
{
    if (isLocalMessageId(message.id))
        return false;
    if (message.seeMore)
        return true;
    return message.type == MessageType::Text && message.content.trimmed().isEmpty() &&
           message.attachments.isEmpty();
}

void MessageNotifier::startHydration()
{
    startDetached(hydrateIncompleteBodies());
}

// Fetches the missing bodies one after another and writes the cache once at the end, if a body
// changed. It does nothing while a question is being sent; the ways an answer can end start it
// again.
QCoro::Task<> MessageNotifier::hydrateIncompleteBodies()
{
    const AliveToken alive = m_alive.token();
    if (state().isSending)
        co_return;
    QStringList candidates;
    for (const ChatMessage &message : state().messages) {
        if (!message.id.isEmpty() && needsBody(message) && !m_hydrating.contains(message.id) &&
            !m_hydrationGivenUp.contains(message.id))
            candidates.append(message.id);
    }
    if (candidates.isEmpty())
        co_return;
    // Marked before the first await, so a second run started meanwhile skips these ids instead of
    // fetching them twice.
    for (const QString &id : std::as_const(candidates))
        m_hydrating.insert(id);
    bool changed = false;
    for (const QString &id : std::as_const(candidates)) {
        auto fetching = m_repository->seeMoreMessage(id);
        Result<ChatMessage> full = co_await std::move(fetching);
        if (!alive)
            co_return;
        // A failed fetch is not given up: the id leaves m_hydrating at the end, and a later run
        // tries it again.
        if (const Failure *failure = full.failure()) {
            Q_UNUSED(failure);
            detail::warn(u"See-more hydrate failed for "_s + id);
            continue;
        }
        const ChatMessage &body = *full.data();
        if (!body.content.trimmed().isEmpty() && applyFullBody(body.content, id))
            changed = true;
        // A reply that is still cut short or blank would qualify again on every run, so the id is
        // set aside for the life of this notifier.
        if (body.seeMore || body.content.trimmed().isEmpty()) {
            m_hydrationGivenUp.insert(id);
            detail::note(u"See-more reply for "_s + id + u" is still incomplete — giving up"_s);
        }
    }
    for (const QString &id : std::as_const(candidates))
        m_hydrating.remove(id);
    if (changed)
        persistMessages();
}

// Returns false without publishing when the message has left the list during the fetch, or when
// the fetched body is shorter than the listed text. A body of equal length is accepted.
bool MessageNotifier::applyFullBody(const QString &body, const QString &id)
{
    MessageState s = next();
    const auto found = std::find_if(s.messages.begin(), s.messages.end(),
                                    [&](const ChatMessage &m) { return m.id == id; });
    if (found == s.messages.end() || body.size() < found->content.size())
        return false;
    *found = found->withFullBody(body);
    setState(std::move(s));
    return true;
}

// Writes the published list, so callers have to call setState() first or their change is not
// stored.
void MessageNotifier::persistMessages()
{
    startDetached(m_repository->cacheMessages(state().messages, m_slug));
}

// ---- Asking --------------------------------------------------------------

QList<ChatMessage> MessageNotifier::withMessageAdded(QList<ChatMessage> list,
                                                     const ChatMessage &message) const
{
    // Returns the list unchanged for a known id: the listed copy wins here, unlike in the merge of
    // a load.
    for (const ChatMessage &listed : std::as_const(list)) {
        if (listed.id == message.id)
            return list;
        // Catches the same message under two ids, for example a local id and the one given by the
        // service.
        if (listed.senderId == message.senderId && listed.content == message.content &&
            listed.timestamp == message.timestamp) {
            detail::note(u"Dropped duplicate message "_s + message.id +
                         u" — same sender/content/time already present under a different id"_s);
            return list;
        }
    }
    list.append(message);
    // Sorted after the append because a message that arrives late may belong further up.
    sortChronologically(list);
    return list;
}

void MessageNotifier::sendMessage(QStringList askTypes, QString text, MessageType type,
                                  QList<Attachment> attachmentPreviews, QStringList uploadIds)
{
    ask(std::move(askTypes), std::move(text), type,
        QuestionFiles{std::move(uploadIds), std::move(attachmentPreviews)});
}

// Puts the question on screen before the request is made, then starts the stream, the idle timer
// and the reader. A call while another question is being answered is ignored.
void MessageNotifier::ask(QStringList askTypes, QString text, MessageType type, QuestionFiles files)
{
    if (state().isSending)
        return;
    if (m_slug.isEmpty()) {
        MessageState s = next();
        s.error = u"Chat not initialized. Please wait..."_s;
        s.isSending = false;
        setState(std::move(s));
        return;
    }
    // Has to come before the generation is read: it raises m_generation, and the reader started
    // below would otherwise stop at its first chunk.
    abortActiveStream();
    const quint64 generation = m_generation;
    const Instant now = m_clock.now();
    ChatMessage question = detail::localMessage(u"temp_user_"_s, now, m_slug, u"current_user"_s,
                                                u"You"_s, text, MessageStatus::Sending);
    question.type = type;
    question.isMe = true;
    question.attachments = files.previews;
    // Kept under the local id so that retryMessage() can send the same uploads again.
    m_questionFiles.insert(question.id, files);
    m_pendingQuestionId = question.id;
    // Text or an acknowledgement left from the previous question must not be counted for this one.
    m_answerBuffer.clear();
    m_questionAcknowledged = false;

    MessageState s = next();
    s.messages = withMessageAdded(s.messages, question);
    s.typingIndicators.append(TypingIndicator::thinking(m_slug, now));
    s.isSending = true;
    s.error.reset();
    setState(std::move(s));

    // The text can be moved here because the question above was built from a copy.
    m_answer = m_repository->sendMessageStream(
        AskRequest{m_slug, std::move(text), type, files.uploadIds, std::move(askTypes)});
    resetWatchdog();
    startDetached(readAnswer(m_answer, generation));
}

// Holds its own shared pointer, so the stream outlives a suspension even when abortActiveStream()
// has let go of m_answer.
QCoro::Task<> MessageNotifier::readAnswer(std::shared_ptr<ChunkStream<AskStreamChunk>> stream,
                                          quint64 generation)
{
    const AliveToken alive = m_alive.token();
    while (true) {
        auto reading = stream->next();
        std::optional<AskStreamChunk> chunk = co_await std::move(reading);
        // Started with generation 4, this reader drops its chunk once a stop or a new question has
        // raised the count to 5.
        if (!alive || generation != m_generation)
            co_return;
        // The stream ended without a Done chunk; finalizeStreaming() decides whether the text so
        // far counts as an answer.
        if (!chunk) {
            finalizeStreaming();
            co_return;
        }
        handleChunk(*chunk);
        // An Error chunk raises the generation inside handleChunk(), which ends the loop here as
        // well.
        if (chunk->kind == AskStreamEventKind::Done || generation != m_generation)
            co_return;
    }
}

void MessageNotifier::handleChunk(const AskStreamChunk &chunk)
{
    // Any chunk, progress included, proves the stream is alive and restarts the idle timer.
    resetWatchdog();
    switch (chunk.kind) {
    // stopAsking() uses this to tell a question the service took from one it may never have seen.
    case AskStreamEventKind::Meta: m_questionAcknowledged = true; return;
    case AskStreamEventKind::Progress: {
        // Progress that comes after the answer was settled has no row left to update.
        if (!state().isSending)
            return;
        MessageState s = next();
        for (TypingIndicator &row : s.typingIndicators) {
            if (!row.isThinking())
                continue;
            // Only the fields the chunk carries are overwritten; a chunk with just a step keeps
            // the row's text and total.
            if (chunk.progressMessage)
                row.message = *chunk.progressMessage;
            if (chunk.step)
                row.step = chunk.step;
            if (chunk.total)
                row.total = chunk.total;
        }
        setState(std::move(s));
        return;
    }
    case AskStreamEventKind::Delta: {
        // The first text also proves the question arrived, so it is marked sent. The text itself
        // stays in m_answerBuffer and does not enter the list until the answer is settled.
        MessageState s = next();
        markQuestionSent(s);
        setState(std::move(s));
        if (chunk.delta)
            m_answerBuffer += *chunk.delta;
        return;
    }
    case AskStreamEventKind::Done: completeStreaming(chunk); return;
    case AskStreamEventKind::Error:
        // The answer is over: nothing the stream sends after it is shown.
        abortActiveStream();
        failStreaming(chunk.error);
        return;
    }
}

// Changes only the caller's copy, which the caller publishes. A question already marked Read is
// not set back to Sent, and one that was replaced by the service's copy is no longer found under
// its local id.
void MessageNotifier::markQuestionSent(MessageState &s) const
{
    if (!m_pendingQuestionId)
        return;
    for (ChatMessage &message : s.messages) {
        if (message.id == *m_pendingQuestionId && message.status != MessageStatus::Sent &&
            message.status != MessageStatus::Read)
            message.status = MessageStatus::Sent;
    }
}

// Prefers the final message sent with the Done chunk and falls back to the streamed text when
// there is none or it cannot be read. Both paths end the sending state, store the list and look
// for missing bodies.
void MessageNotifier::completeStreaming(const AskStreamChunk &chunk)
{
    m_watchdog.cancel();
    MessageState s = next();
    markQuestionSent(s);
    std::optional<ChatMessage> final;
    if (chunk.messageJson) {
        if (std::optional<JsonTree> tree = JsonTree::parse(*chunk.messageJson)) {
            Result<ChatMessage> read = ChatMessage::fromObject(tree->root());
            if (read.isSuccess())
                final = *read.data();
        }
        if (!final)
            detail::warn(u"the final message could not be read; keeping the streamed text"_s);
    }
    if (!final) {
        settleBufferedAnswer(s);
        setState(std::move(s));
        persistMessages();
        startHydration();
        return;
    }
    // The longer text wins: with 350 units streamed and 200 in the final message, the streamed
    // text becomes the body.
    if (final->content.size() < m_answerBuffer.size())
        final = final->withFullBody(m_answerBuffer);
    // An empty id is not searched for, since it could match another message without an id.
    const auto listed = final->id.isEmpty()
                            ? s.messages.end()
                            : std::find_if(s.messages.begin(), s.messages.end(),
                                           [&](const ChatMessage &m) { return m.id == final->id; });
    // The answer may already be listed, because the socket can deliver it before the stream ends.
    // That copy is replaced only if its text is shorter.
    if (listed == s.messages.end())
        s.messages = withMessageAdded(s.messages, *final);
    else if (listed->content.size() < final->content.size())
        *listed = *final;
    m_answerBuffer.clear();
    s.typingIndicators.clear();
    s.isSending = false;
    s.error.reset();
    setState(std::move(s));
    persistMessages();
    startHydration();
}

// Turns the buffered text into a local message and ends the sending state in the caller's copy;
// the caller publishes it. With an empty buffer no message is added. The buffer is empty
// afterwards, so callers that need to know whether there was text must look first.
void MessageNotifier::settleBufferedAnswer(MessageState &s)
{
    if (!m_answerBuffer.isEmpty()) {
        const Instant now = m_clock.now();
        s.messages = withMessageAdded(
            s.messages, detail::localMessage(u"ai_stream_"_s, now, m_slug, u"assistant"_s,
                                             u"Miravel AI"_s, m_answerBuffer, MessageStatus::Read));
    }
    m_answerBuffer.clear();
    s.typingIndicators.clear();
    s.isSending = false;
}

void MessageNotifier::finalizeStreaming()
{
    m_watchdog.cancel();
    // Nothing is being sent and no text is waiting, so the question has already been settled.
    if (!state().isSending && m_answerBuffer.isEmpty())
        return;
    // Text that arrived before the stream closed is kept as the answer; a stream that closed
    // without any counts as a failure.
    if (!m_answerBuffer.isEmpty()) {
        MessageState s = next();
        markQuestionSent(s);
        settleBufferedAnswer(s);
        setState(std::move(s));
        persistMessages();
        startHydration();
        return;
    }
    failStreaming(std::nullopt);
}

// With some text received, that text is kept as the answer and the question counts as sent.
// Without text the question is marked Failed. In both cases the message goes to streamError, which
// is empty when the service gave no reason.
void MessageNotifier::failStreaming(std::optional<QString> message)
{
    m_watchdog.cancel();
    // Logs whether the service sent a text, but not the text itself.
    detail::warn(u"Ask stream failed: "_s +
                 (message ? u"with the service's text"_s : u"no response"_s));
    MessageState s = next();
    if (!m_answerBuffer.isEmpty()) {
        markQuestionSent(s);
        settleBufferedAnswer(s);
        // Set after next(), which clears this field in the copy.
        s.streamError = message;
        setState(std::move(s));
        persistMessages();
        startHydration();
        return;
    }
    m_answerBuffer.clear();
    for (ChatMessage &listed : s.messages) {
        if (m_pendingQuestionId && listed.id == *m_pendingQuestionId)
            listed.status = MessageStatus::Failed;
    }
    s.typingIndicators.clear();
    s.isSending = false;
    s.streamError = message;
    setState(std::move(s));
    startHydration();
}

// Called when a question is sent and again for each chunk, so kAnswerIdleTimeout limits the
// silence between chunks and not the length of the whole answer.
void MessageNotifier::resetWatchdog()
{
    const AliveToken alive = m_alive.token();
    m_watchdog = m_clock.startTimer(kAnswerIdleTimeout, [this, alive] {
        if (!alive)
            return;
        detail::warn(u"Ask stream idle timeout — aborting"_s);
        // Abort first, so that a chunk still on its way is dropped by the generation test and
        // cannot add to a question that has failed.
        abortActiveStream();
        failStreaming(std::nullopt);
    });
}

// The generation is raised before the stream is cancelled, so a reader that resumes because of the
// cancel already finds itself outdated. m_answer is emptied first too, which keeps a nested call
// from cancelling the same stream twice. The buffer is left to the caller.
void MessageNotifier::abortActiveStream()
{
    ++m_generation;
    if (auto stream = std::exchange(m_answer, nullptr))
        stream->cancel();
    m_watchdog.cancel();
}

void MessageNotifier::stopAsking()
{
    if (!state().isSending && m_answerBuffer.isEmpty())
        return;
    detail::note(u"Stopping Miravel answer stream"_s);
    // Read before settleBufferedAnswer() empties the buffer. If there was text, the question needs
    // no further step, as the Delta chunk had already marked it sent.
    const bool hadText = !m_answerBuffer.isEmpty();
    abortActiveStream();
    MessageState s = next();
    settleBufferedAnswer(s);
    // A question without any answer text is not left "sending": the service
    // took it once its meta came, otherwise it can be asked again.
    if (!hadText && m_pendingQuestionId) {
        for (ChatMessage &listed : s.messages) {
            if (listed.id == *m_pendingQuestionId && listed.status == MessageStatus::Sending)
                listed.status =
                    m_questionAcknowledged ? MessageStatus::Sent : MessageStatus::Failed;
        }
    }
    setState(std::move(s));
    persistMessages();
    startHydration();
}

// Removes the old question and asks it again as a new one, with a new local id and time, so it
// moves to the end of the conversation.
void MessageNotifier::retryMessage(QStringList askTypes, QString failedMessageId)
{
    if (state().isSending)
        return;
    MessageState s = next();
    const auto found = std::find_if(s.messages.cbegin(), s.messages.cend(),
                                    [&](const ChatMessage &m) { return m.id == failedMessageId; });
    if (found == s.messages.cend())
        return;
    // Copied because removeIf() below invalidates the iterator.
    const ChatMessage failed = *found;
    // take() also removes the entry; ask() stores the files again under the new question's id.
    // Without an entry the uploads are empty and the previews come from the message's own
    // attachments.
    const QuestionFiles files = m_questionFiles.take(failedMessageId);
    s.messages.removeIf([&](const ChatMessage &m) { return m.id == failedMessageId; });
    setState(std::move(s));
    ask(std::move(askTypes), failed.content, failed.type,
        QuestionFiles{files.uploadIds,
                      files.previews.isEmpty() ? failed.attachments : files.previews});
}

// ---- Live copies ---------------------------------------------------------

QCoro::Task<VoidResult> MessageNotifier::subscribeToChannel(ReverbService &reverb)
{
    const AliveToken alive = m_alive.token();
    // Calling this twice is harmless: an active channel is kept and reported as success.
    if (m_channel.isActive())
        co_return VoidResult::success();
    const QString channel = SocketChannels::presenceChat(m_slug);
    SocketEventMap events{
        {u"NewMessage"_s, SocketHandler([this](const QJsonValue &p) { onNewMessage(p); })},
        {u"MessageDeleted"_s, SocketHandler([this](const QJsonValue &p) { onMessageDeleted(p); })},
        {u"AiThinkingProgress"_s,
         SocketHandler([this](const QJsonValue &p) { onThinkingProgress(p); })},
        {u"NewAskQuestion"_s, SocketHandler([this](const QJsonValue &p) { onAskAnnouncement(p); })},
        {u"NewAskAnswer"_s, SocketHandler([this](const QJsonValue &p) { onAskAnnouncement(p); })}};
    auto subscribing = reverb.subscribeWithAutoReconnect(channel, std::move(events));
    Result<ReverbChannelSubscription> subscribed = co_await std::move(subscribing);
    if (!alive)
        co_return VoidResult::success();
    // On failure m_channel stays as it was and no reconnect listener is set, so a later call can
    // try again.
    if (const Failure *failure = subscribed.failure())
        co_return *failure;
    m_channel = std::move(*subscribed.data());
    m_reconnect = listenSocketReconnect(reverb, [this, alive] {
        if (!alive)
            return;
        // loadMessages() would return at once during a running load and the catch-up would be
        // lost, so it is noted here and started by that load when it ends.
        if (state().isLoading) {
            detail::note(u"reconnected while a load runs: catching up after it"_s);
            m_catchUpPending = true;
            return;
        }
        detail::note(u"reconnected: reloading quietly"_s);
        // Quiet, so the fetched page is merged into the list and the older pages already loaded
        // stay.
        startDetached(loadMessages(true, true));
    });
    detail::note(u"Subscribed to channel: "_s + channel);
    co_return VoidResult::success();
}

void MessageNotifier::unsubscribeFromChannel()
{
    // The reconnect listener goes first, so no reload starts for a channel that is being given up.
    m_reconnect.cancel();
    if (m_channel.isActive()) {
        m_channel.dispose();
        detail::note(u"Unsubscribed from the conversation's channel"_s);
    }
}

// Handles both the question and the answer announcement. They carry ids only as far as this code
// reads them; the messages themselves are fetched by applyAskIds().
void MessageNotifier::onAskAnnouncement(const QJsonValue &payload)
{
    std::optional<QJsonObject> object = decodeSocketPayload(payload, u"NewAskQuestion"_s);
    if (!object)
        return;
    // The ids may sit at the top level or one level down under "data".
    if (object->value(u"data"_s).isObject())
        object = object->value(u"data"_s).toObject();
    const std::optional<QString> questionId = detail::idOf(object->value(u"question_message_id"_s));
    std::optional<QString> messageId = detail::idOf(object->value(u"message_id"_s));
    if (!messageId)
        messageId = detail::idOf(object->value(u"id"_s));
    if (!questionId && !messageId) {
        detail::warn(u"Ask socket event missing ids"_s);
        return;
    }
    // Either id may be missing here, but not both.
    startDetached(applyAskIds(questionId, messageId));
}

// The question is applied before the other message and awaited, so the two fetches do not run side
// by side.
QCoro::Task<> MessageNotifier::applyAskIds(std::optional<QString> questionId,
                                           std::optional<QString> messageId)
{
    const AliveToken alive = m_alive.token();
    if (questionId) {
        auto applying = applyAskMessageById(*questionId);
        co_await std::move(applying);
        if (!alive)
            co_return;
    }
    if (messageId) {
        auto applying = applyAskMessageById(*messageId);
        co_await std::move(applying);
    }
}

QCoro::Task<> MessageNotifier::applyAskMessageById(QString messageId)
{
    const AliveToken alive = m_alive.token();
    if (messageId.isEmpty())
        co_return;
    // A message already listed under this id is not fetched again. One that arrives during the
    // fetch is caught later by withMessageAdded().
    for (const ChatMessage &listed : state().messages) {
        if (listed.id == messageId)
            co_return;
    }
    detail::note(u"Fetching ask message by id "_s + messageId);
    auto fetching = m_repository->getMessageById(messageId);
    Result<ChatMessage> fetched = co_await std::move(fetching);
    if (!alive)
        co_return;
    if (const Failure *failure = fetched.failure()) {
        Q_UNUSED(failure);
        detail::warn(u"Failed to fetch ask message "_s + messageId);
        co_return;
    }
    const ChatMessage message = *fetched.data();
    // The user's own message takes the place of its local copy. For another sender's message the
    // typing rows are removed first, as the answer has come.
    if (message.isMe) {
        replaceOptimisticMessage(message);
        co_return;
    }
    MessageState s = next();
    s.typingIndicators.clear();
    setState(std::move(s));
    addIncomingMessage(message);
}

void MessageNotifier::onNewMessage(const QJsonValue &payload)
{
    const std::optional<QJsonObject> object = decodeSocketPayload(payload, u"NewMessage"_s);
    if (!object)
        return;
    std::optional<ChatMessage> message = detail::messageOfPayload(*object);
    if (!message) {
        detail::warn(u"Error handling socket NewMessage: unreadable message"_s);
        return;
    }
    // The payload's own view of isMe is overwritten: it is true only when the user id is known and
    // equals a sender id that is not empty.
    message->isMe = m_userId && !message->senderId.isEmpty() && message->senderId == *m_userId;
    if (message->isMe) {
        replaceOptimisticMessage(*message);
        return;
    }
    MessageState s = next();
    s.typingIndicators.clear();
    setState(std::move(s));
    addIncomingMessage(*message);
}

void MessageNotifier::onMessageDeleted(const QJsonValue &payload)
{
    const std::optional<QJsonObject> object = decodeSocketPayload(payload, u"MessageDeleted"_s);
    if (!object)
        return;
    // "message_id" is preferred and "id" is the fallback, as in onAskAnnouncement().
    std::optional<QString> id = detail::idOf(object->value(u"message_id"_s));
    if (!id)
        id = detail::idOf(object->value(u"id"_s));
    if (!id) {
        detail::warn(u"MessageDeleted event missing id"_s);
        return;
    }
    removeMessageLocally(*id);
}

void MessageNotifier::onThinkingProgress(const QJsonValue &payload)
{
    const std::optional<QJsonObject> object = decodeSocketPayload(payload, u"AiThinkingProgress"_s);
    if (!object)
        return;
    const QJsonValue text = object->value(u"message"_s);
    const QJsonValue stepValue = object->value(u"step"_s);
    const QJsonValue totalValue = object->value(u"total"_s);
    const auto present = [](const QJsonValue &v) { return !v.isUndefined() && !v.isNull(); };
    // A field of the wrong type discards the whole event, whereas a missing or null field is
    // accepted.
    if ((present(text) && !text.isString()) || (present(stepValue) && !stepValue.isDouble()) ||
        (present(totalValue) && !totalValue.isDouble()))
        return;
    const std::optional<QString> message =
        text.isString() ? std::optional<QString>(text.toString()) : std::nullopt;
    const std::optional<int> step =
        stepValue.isDouble() ? std::optional<int>(stepValue.toInt()) : std::nullopt;
    const std::optional<int> total =
        totalValue.isDouble() ? std::optional<int>(totalValue.toInt()) : std::nullopt;
    // A total alone says nothing to show, so a text or a step is required.
    if (!message && !step)
        return;
    MessageState s = next();
    bool found = false;
    for (TypingIndicator &row : s.typingIndicators) {
        if (!row.isThinking())
            continue;
        found = true;
        // Fields the event lacks keep their value: a row at step 1 of 4 that receives step 2 alone
        // becomes 2 of 4 with the same text.
        row.message = message.value_or(row.message);
        row.step = step ? step : row.step;
        row.total = total ? total : row.total;
    }
    // No thinking row exists, as when the question was not asked through this notifier, so one is
    // created with a default text.
    if (!found) {
        const Instant now = m_clock.now();
        s.typingIndicators.append(TypingIndicator{u"thinking_"_s + detail::millisText(now), m_slug,
                                                  message.value_or(u"Thinking..."_s), now, step,
                                                  total});
    }
    setState(std::move(s));
}

void MessageNotifier::addIncomingMessage(ChatMessage message)
{
    MessageState s = next();
    s.messages = withMessageAdded(s.messages, message);
    setState(std::move(s));
    startHydration();
}

// Swaps the local copy of the user's message for the service's one, matched by equal text because
// the two ids differ. If no local copy matches, the message is added like any other.
void MessageNotifier::replaceOptimisticMessage(const ChatMessage &server)
{
    MessageState s = next();
    // Searched from the end, so the latest local question with this text is taken.
    for (qsizetype i = s.messages.size() - 1; i >= 0; --i) {
        const ChatMessage &listed = s.messages[i];
        if (listed.isMe && isLocalMessageId(listed.id) && listed.content == server.content) {
            // Done before the next line, which overwrites the message that listed refers to. The
            // service has the question now, so its files are no longer needed for a retry.
            m_questionFiles.remove(listed.id);
            s.messages[i] = reconcileOptimisticAttachments(listed, server);
            setState(std::move(s));
            detail::note(
                u"Replaced optimistic message at index %1 with real id %2"_s.arg(i).arg(server.id));
            startHydration();
            return;
        }
    }
    addIncomingMessage(server);
}

// Takes the message out of the list only; the cache on the device is not changed here. An unknown
// id leaves the list as it is.
void MessageNotifier::removeMessageLocally(const QString &messageId)
{
    MessageState s = next();
    s.messages.removeIf([&](const ChatMessage &m) { return m.id == messageId; });
    setState(std::move(s));
}

} // namespace tavrin::ai_assistant
