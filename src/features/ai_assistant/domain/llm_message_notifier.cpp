/*
 * Runs one chat's question and its streamed answer. A question is listed with a thinking row, a
 * coroutine reads the repository's stream chunk by chunk, and the answer's text passes through the
 * typewriter, which hands it back in pieces for the growing message. An answer ends by a done
 * chunk, an error, the stream's end, a stall or a stop, and each way must close the same state:
 * isSending, streamingMessageId and the typing rows. The generation number ties a reader to its
 * question: abandoning an answer raises it, and the older reader leaves at its next test.
 */
#include "features/ai_assistant/domain/llm_message_notifier.h"

#include "core/async/detached_task.h"
#include "core/time/clock.h"
#include "features/ai_assistant/domain/logging.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

// Named, not anonymous: coroutine frames call these.
namespace llm_notifier_detail {

/// Lines carry ids, sizes and flags only: prompts, answers and the service's
/// failure texts stay out of the log.
void note(const QString &line)
{
    qCInfo(lcLlmConversation).noquote() << "LlmMessageNotifier:" << line;
}

void warn(const QString &line)
{
    qCWarning(lcLlmConversation).noquote() << "LlmMessageNotifier:" << line;
}

// Gives -1 when no message has the id, which callers must test before they index.
qsizetype indexOf(const QList<ChatMessage> &messages, const QString &id)
{
    // The message looked for is nearly always the newest.
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        if (messages[i].id == id)
            return i;
    }
    return -1;
}

} // namespace llm_notifier_detail

namespace llm_detail = llm_notifier_detail;

// The typewriter's callbacks capture this without an alive token, as the typewriter is a member
// and goes with the notifier. The clock is held by reference and has to outlive both.
LlmMessageNotifier::LlmMessageNotifier(std::shared_ptr<LlmRepository> repository,
                                       QString llmConfigId, Clock &clock)
    : StateNotifier<LlmMessageState>(LlmMessageState{})
    , m_repository(std::move(repository))
    , m_llmConfigId(std::move(llmConfigId))
    , m_clock(clock)
    , m_typewriter(
          clock, [this](const QString &piece) { applyRevealedText(piece); },
          [this] { applyPendingDone(); })
{
}

LlmMessageNotifier::~LlmMessageNotifier()
{
    // Pending continuations stop at their test before the stream is cancelled.
    m_alive.invalidate();
    abortActiveStream();
}

// The copy is a snapshot: a state set after it was taken is lost when the copy is set. Callers
// therefore flush the typewriter first and call this afterwards.
LlmMessageState LlmMessageNotifier::next() const
{
    // A change that does not set an error clears both: the view sees each once.
    LlmMessageState copy = state();
    copy.error.reset();
    copy.streamError.reset();
    return copy;
}

bool LlmMessageNotifier::isShown(const QString &id) const
{
    return llm_detail::indexOf(state().messages, id) >= 0;
}

QString LlmMessageNotifier::freshLocalId(const QString &prefix) const
{
    // Two local messages of the same millisecond would share an id, and the
    // answer would then grow in the wrong bubble.
    qint64 millis = m_clock.now().millis();
    // With user_1000 and user_1001 listed at millisecond 1000, this ends at user_1002.
    while (isShown(prefix + QString::number(millis)))
        ++millis;
    return prefix + QString::number(millis);
}

// For continuations after a wait. The token is tested first, so the state is read only while the
// notifier lives.
bool LlmMessageNotifier::stillOn(const AliveToken &alive, const QString &sessionId) const
{
    return alive && state().sessionId == sessionId;
}

// ---- Asking --------------------------------------------------------------

void LlmMessageNotifier::sendMessage(QString prompt, std::optional<QString> model,
                                     QStringList uploadIds, QList<Attachment> attachmentPreviews)
{
    send(std::move(prompt),
         QuestionFiles{std::move(model), std::move(uploadIds), std::move(attachmentPreviews)});
}

void LlmMessageNotifier::send(QString prompt, QuestionFiles files)
{
    if (state().isSending)
        return;
    // A blank prompt still goes out when it carries uploaded files.
    if (prompt.trimmed().isEmpty() && files.uploadIds.isEmpty())
        return;
    abortActiveStream();
    // Read after the abort, which raises it. A value from before would make readAnswer leave at
    // its first chunk.
    const quint64 generation = m_generation;
    m_lastSend = LastSend{prompt, files};
    m_questionAcknowledged = false;

    const Instant now = m_clock.now();
    // None in a new chat: the question then has no conversation id, and the service's meta or done
    // chunk brings the session's.
    const std::optional<QString> sessionId = state().sessionId;
    ChatMessage question;
    question.id = freshLocalId(u"user_"_s);
    question.conversationId = sessionId.value_or(QString());
    question.senderId = u"current_user"_s;
    question.senderName = u"You"_s;
    question.content = prompt;
    question.timestamp = now;
    question.status = MessageStatus::Sent;
    question.isMe = true;
    question.attachments = files.previews;
    m_lastUserMessageId = question.id;
    m_questionFiles.insert(question.id, files);

    const TypingIndicator indicator =
        TypingIndicator::thinking(sessionId.value_or(u"new_chat"_s), now);
    // Kept for the stall timer, whose callback is not given the row's id.
    m_thinkingIndicatorId = indicator.id;

    LlmMessageState s = next();
    s.messages.append(question);
    s.typingIndicators.append(indicator);
    s.isSending = true;
    setState(std::move(s));
    llm_detail::note(
        u"Streaming LLM prompt (%1 chars, %2 files, session: %3, model: %4)"_s.arg(prompt.size())
            .arg(files.uploadIds.size())
            .arg(sessionId.value_or(u"new"_s),
                 files.model && !files.model->isEmpty() ? *files.model : u"default"_s));

    m_stream = m_repository->askLlmStream(
        LlmAskRequest{m_llmConfigId, std::move(prompt), files.model, sessionId, files.uploadIds});
    // Started before any event has come, so that a stream which stays silent from the beginning
    // ends too.
    resetWatchdog();
    startDetached(readAnswer(m_stream, generation, indicator.id));
}

// The frame holds its own share of the stream, which therefore outlives an abort that lets go of
// m_stream during a wait.
QCoro::Task<> LlmMessageNotifier::readAnswer(std::shared_ptr<ChunkStream<LlmStreamChunk>> stream,
                                             quint64 generation, QString indicatorId)
{
    const AliveToken alive = m_alive.token();
    while (true) {
        auto reading = stream->next();
        std::optional<LlmStreamChunk> chunk = co_await std::move(reading);
        // The token comes first: m_generation belongs to the notifier and may be read only while
        // that lives.
        if (!alive || generation != m_generation)
            co_return;
        if (!chunk) {
            finalizeStream(indicatorId);
            co_return;
        }
        handleChunk(*chunk, indicatorId);
        // An error chunk aborts the stream and closes the answer itself. Reading on would lead to
        // finalizeStream for an answer that is already over.
        if (generation != m_generation)
            co_return;
    }
}

void LlmMessageNotifier::handleChunk(const LlmStreamChunk &chunk, const QString &indicatorId)
{
    // Runs before the switch, so that a done chunk's cancel of the timer is the last word.
    resetWatchdog();
    switch (chunk.kind) {
    case LlmStreamEventKind::Meta: applyMeta(chunk); return;
    case LlmStreamEventKind::Delta:
        // The first delta turns the thinking row into a message, even if its text is empty. The
        // text itself is only queued here and reaches the message through applyRevealedText.
        ensureStreamingMessage(indicatorId);
        m_typewriter.append(chunk.deltaText.value_or(QString()));
        return;
    case LlmStreamEventKind::Done: completeStreamingMessage(chunk); return;
    case LlmStreamEventKind::Error:
        // The answer is over: what arrived shows, nothing sent after the error does.
        applyRevealedText(m_typewriter.flush());
        abortActiveStream();
        failStream(indicatorId, chunk.errorMessage);
        return;
    }
}

// Moves every place that knows the question by its id. With the files left under the old id,
// retryMessage would not find them; with m_lastUserMessageId left behind, a failure could not mark
// the question. Changes only the given state, which the caller sets.
void LlmMessageNotifier::renameQuestion(LlmMessageState &s, qsizetype index, const QString &newId)
{
    const QString oldId = s.messages[index].id;
    s.messages[index].id = newId;
    if (m_questionFiles.contains(oldId))
        m_questionFiles.insert(newId, m_questionFiles.take(oldId));
    if (m_lastUserMessageId == oldId)
        m_lastUserMessageId = newId;
}

void LlmMessageNotifier::applyMeta(const LlmStreamChunk &chunk)
{
    // Decides how an answer without text ends: once this is true, a stop or a plain end of the
    // stream no longer marks the question as failed.
    m_questionAcknowledged = true;
    LlmMessageState s = next();
    // The question takes the service's id now, so that its copy from the
    // user's channel is known when it comes.
    if (chunk.userMessageId && !chunk.userMessageId->isEmpty() && !isShown(*chunk.userMessageId)) {
        // Newest first, since older questions may still carry a local id. The prefix tells a
        // question that has not been renamed yet.
        for (qsizetype i = s.messages.size() - 1; i >= 0; --i) {
            if (s.messages[i].isMe && s.messages[i].id.startsWith(u"user_")) {
                renameQuestion(s, i, *chunk.userMessageId);
                break;
            }
        }
    }
    if (chunk.sessionId && !chunk.sessionId->isEmpty())
        s.sessionId = chunk.sessionId;
    if (chunk.sessionTitle)
        s.sessionTitle = chunk.sessionTitle;
    setState(std::move(s));
}

void LlmMessageNotifier::ensureStreamingMessage(const QString &indicatorId)
{
    // Later deltas of the same answer stop here, so one answer has one message.
    if (state().streamingMessageId)
        return;
    ChatMessage answer;
    answer.id = freshLocalId(u"ai_stream_"_s);
    answer.conversationId = state().sessionId.value_or(QString());
    answer.senderId = u"assistant"_s;
    answer.senderName = u"AI Assistant"_s;
    answer.timestamp = m_clock.now();
    answer.status = MessageStatus::Sending;
    LlmMessageState s = next();
    s.messages.append(answer);
    s.typingIndicators.removeIf([&](const TypingIndicator &row) { return row.id == indicatorId; });
    s.streamingMessageId = answer.id;
    setState(std::move(s));
}

void LlmMessageNotifier::applyRevealedText(const QString &text)
{
    // The answer was closed or removed meanwhile, so the text has no message to go to and the rest
    // of the reveal is dropped with it.
    if (!state().streamingMessageId) {
        resetReveal();
        return;
    }
    if (text.isEmpty())
        return;
    const qsizetype at = llm_detail::indexOf(state().messages, *state().streamingMessageId);
    if (at < 0)
        return;
    // About 30 of these a second into a long session: changed in place, so
    // that only the growing message is touched.
    updateState([&](LlmMessageState &s) {
        // Cleared by hand, because this path does not go through next().
        s.error.reset();
        s.streamError.reset();
        s.messages[at].content += text;
    });
}

// Ends an answer in one of three ways: a copy already listed wins over the streamed message, an
// answer with nothing to show just closes, and otherwise the remaining text is typed out and
// applyPendingDone closes it. Only in the last case does isSending stay true until the typing is
// over.
void LlmMessageNotifier::completeStreamingMessage(const LlmStreamChunk &chunk)
{
    m_watchdog.cancel();
    const std::optional<QString> streaming = state().streamingMessageId;
    QString finalText = chunk.content.value_or(QString());
    QString finalId;
    // The service's id is preferred, then that of the message being typed, then a local one.
    if (chunk.messageId && !chunk.messageId->isEmpty())
        finalId = *chunk.messageId;
    else if (streaming)
        finalId = *streaming;
    else
        finalId = u"ai_"_s + QString::number(m_clock.now().millis());
    const auto ended = [&](LlmMessageState &s) {
        s.typingIndicators.clear();
        s.isSending = false;
        if (chunk.sessionId && !chunk.sessionId->isEmpty())
            s.sessionId = chunk.sessionId;
        s.streamingMessageId.reset();
    };

    if (streaming && finalId != *streaming && isShown(finalId)) {
        // The stored answer is here already (a copy or a reload): one bubble.
        resetReveal();
        llm_detail::note(u"LLM stream completed (mirror dedup, message: "_s + finalId + u')');
        LlmMessageState s = next();
        s.messages.removeIf([&](const ChatMessage &m) { return m.id == *streaming; });
        ended(s);
        setState(std::move(s));
        return;
    }
    if (!streaming) {
        if ((finalText.isEmpty() && chunk.attachments.isEmpty()) || isShown(finalId)) {
            resetReveal();
            LlmMessageState s = next();
            ended(s);
            setState(std::move(s));
            return;
        }
        // No delta came, so the whole answer is in this chunk. An empty message is listed first,
        // to give the typewriter something to fill.
        ChatMessage answer;
        answer.id = freshLocalId(u"ai_stream_"_s);
        answer.conversationId = chunk.sessionId.value_or(state().sessionId.value_or(QString()));
        answer.senderId = u"assistant"_s;
        answer.senderName = u"AI Assistant"_s;
        answer.timestamp = chunk.createdAt.value_or(m_clock.now());
        answer.status = MessageStatus::Sending;
        LlmMessageState s = next();
        s.messages.append(answer);
        s.typingIndicators.clear();
        s.streamingMessageId = answer.id;
        setState(std::move(s));
        // The id chosen above was made before this message existed; without one from the service,
        // the message keeps its own.
        if (!chunk.messageId || chunk.messageId->isEmpty())
            finalId = answer.id;
    }

    const qsizetype at = llm_detail::indexOf(state().messages, *state().streamingMessageId);
    QString shown = at >= 0 ? state().messages[at].content : QString();
    // With "Hel" shown, a final "Hello" continues it and is left to the typewriter, while "Hullo"
    // replaces it here. An empty final text keeps what was streamed.
    if (!finalText.isEmpty() && !finalText.startsWith(shown) && at >= 0) {
        // The stored text is not what was typed: it replaces it at once.
        LlmMessageState s = next();
        s.messages[at].content = finalText;
        setState(std::move(s));
        shown = finalText;
    }
    // Set before complete(), which may call applyPendingDone at once; that would find nothing to
    // apply and leave the answer open.
    m_pendingDone = PendingDone{finalId, chunk.sessionId, chunk.createdAt, chunk.attachments};
    // Completes now when nothing is queued, else once the queue is typed out.
    (void)m_typewriter.complete(shown, std::move(finalText));
}

void LlmMessageNotifier::applyPendingDone()
{
    // Taken out as it is read, so that one done chunk is applied once.
    const std::optional<PendingDone> done = std::exchange(m_pendingDone, std::nullopt);
    const std::optional<QString> streaming = state().streamingMessageId;
    if (!done || !streaming)
        return;
    LlmMessageState s = next();
    const qsizetype at = llm_detail::indexOf(s.messages, *streaming);
    if (at >= 0) {
        ChatMessage &answer = s.messages[at];
        // The local id is given up only now, as streamingMessageId had to find the message while
        // it was typed.
        answer.id = done->messageId;
        answer.timestamp = done->createdAt.value_or(answer.timestamp);
        answer.status = MessageStatus::Read;
        answer.attachments = done->attachments;
    }
    llm_detail::note(u"LLM stream completed (typed out) (session: "_s +
                     done->sessionId.value_or(state().sessionId.value_or(QString())) +
                     u", message: "_s + done->messageId + u')');
    s.typingIndicators.clear();
    s.isSending = false;
    if (done->sessionId && !done->sessionId->isEmpty())
        s.sessionId = done->sessionId;
    s.streamingMessageId.reset();
    setState(std::move(s));
    // After setState, because the cache is written from the current state.
    cacheCurrentMessages();
}

// Closes a broken answer in the state. With some text it counts as an answer and the question
// stays as it is; with none the empty message goes and the question is marked failed, ready for
// retryMessage. Without a message from the service, streamError stays empty.
void LlmMessageNotifier::failStream(const QString &indicatorId, std::optional<QString> message)
{
    m_watchdog.cancel();
    llm_detail::warn(u"LLM stream failed: "_s +
                     (message ? u"with the service's text"_s : u"no response"_s));
    // A broken answer keeps every piece that arrived, typed out or not.
    applyRevealedText(m_typewriter.flush());
    resetReveal();
    LlmMessageState s = next();
    const qsizetype at =
        s.streamingMessageId ? llm_detail::indexOf(s.messages, *s.streamingMessageId) : -1;
    const bool partial = at >= 0 && !s.messages[at].content.isEmpty();
    s.typingIndicators.removeIf([&](const TypingIndicator &row) { return row.id == indicatorId; });
    if (partial) {
        s.messages[at].status = MessageStatus::Read;
    } else {
        if (at >= 0)
            s.messages.removeAt(at);
        if (m_lastUserMessageId) {
            // Looked up after the removal above, which may shift positions.
            const qsizetype question = llm_detail::indexOf(s.messages, *m_lastUserMessageId);
            if (question >= 0)
                s.messages[question].status = MessageStatus::Failed;
        }
    }
    s.isSending = false;
    s.streamingMessageId.reset();
    s.streamError = std::move(message);
    setState(std::move(s));
    if (partial)
        cacheCurrentMessages();
}

// Handles the end of the stream, which also follows a done chunk. What is left to do depends on
// whether a done is pending, text arrived, or the question was at least acknowledged.
void LlmMessageNotifier::finalizeStream(const QString &indicatorId)
{
    m_watchdog.cancel();
    if (m_pendingDone)
        return; // the typewriter finishes the answer
    applyRevealedText(m_typewriter.flush());
    if (const std::optional<QString> streaming = state().streamingMessageId) {
        const qsizetype at = llm_detail::indexOf(state().messages, *streaming);
        // Deltas without any text open a message but are no answer.
        if (at < 0 || state().messages[at].content.isEmpty()) {
            failStream(indicatorId, std::nullopt);
            return;
        }
        LlmMessageState s = next();
        s.messages[at].status = MessageStatus::Read;
        s.typingIndicators.clear();
        s.isSending = false;
        s.streamingMessageId.reset();
        setState(std::move(s));
        return;
    }
    // A done chunk with nothing left to type has closed everything already.
    if (!state().isSending)
        return;
    if (!m_questionAcknowledged) {
        // Nothing came back at all: the question can be asked again.
        failStream(indicatorId, std::nullopt);
        return;
    }
    // The service took the question but sent no answer: the thinking row
    // does not stay for ever; a copy of the answer may still come.
    LlmMessageState s = next();
    s.typingIndicators.removeIf([&](const TypingIndicator &row) { return row.id == indicatorId; });
    s.isSending = false;
    setState(std::move(s));
}

// The limit counts from the latest event, not from the question: an event at second 29 moves it to
// second 59.
void LlmMessageNotifier::resetWatchdog()
{
    const AliveToken alive = m_alive.token();
    m_watchdog = m_clock.startTimer(kStallTimeout, [this, alive] {
        if (alive)
            onStreamStalled();
    });
}

void LlmMessageNotifier::onStreamStalled()
{
    llm_detail::warn(u"LLM stream stalled — no data for 30s"_s);
    const QString indicatorId = m_thinkingIndicatorId.value_or(QString());
    // Text that arrived before the silence is kept.
    applyRevealedText(m_typewriter.flush());
    // After the flush, since the abort resets the typewriter, and before failStream, so that the
    // reader is already cut off when the state closes.
    abortActiveStream();
    failStream(indicatorId, std::nullopt);
}

// The generation is raised before the cancel, so a reader woken by it finds itself outdated. The
// state is left alone: a caller with an open answer has to close isSending and the message itself.
void LlmMessageNotifier::abortActiveStream()
{
    ++m_generation;
    if (auto stream = std::exchange(m_stream, nullptr))
        stream->cancel();
    m_watchdog.cancel();
    resetReveal();
}

// Both go together: a pending done left behind would make finalizeStream take the next answer for
// one still being typed.
void LlmMessageNotifier::resetReveal()
{
    m_typewriter.reset();
    m_pendingDone.reset();
}

void LlmMessageNotifier::stopStreaming()
{
    if (!state().streamingMessageId && !state().isSending)
        return;
    llm_detail::note(u"Stopping LLM answer stream"_s);
    applyRevealedText(m_typewriter.flush());
    const std::optional<QString> streaming = state().streamingMessageId;
    abortActiveStream();
    LlmMessageState s = next();
    bool answered = false;
    if (streaming) {
        const qsizetype at = llm_detail::indexOf(s.messages, *streaming);
        if (at >= 0 && s.messages[at].content.isEmpty()) {
            s.messages.removeAt(at);
        } else if (at >= 0) {
            s.messages[at].status = MessageStatus::Read;
            answered = true;
        }
    }
    // Stopped before the service took it: it can be asked again.
    if (!answered && !m_questionAcknowledged && m_lastUserMessageId) {
        const qsizetype question = llm_detail::indexOf(s.messages, *m_lastUserMessageId);
        if (question >= 0)
            s.messages[question].status = MessageStatus::Failed;
    }
    s.typingIndicators.clear();
    s.isSending = false;
    s.streamingMessageId.reset();
    setState(std::move(s));
    cacheCurrentMessages();
}

// Asks again with the same prompt, model and files, under a new local id and time.
void LlmMessageNotifier::retryLastSend()
{
    if (state().isSending || !m_lastSend)
        return;
    const qsizetype at =
        m_lastUserMessageId ? llm_detail::indexOf(state().messages, *m_lastUserMessageId) : -1;
    LlmMessageState s = next();
    // With the question at index 3 of five messages, the first three remain. If it is no longer
    // listed, nothing is cut.
    if (at >= 0)
        s.messages.resize(at);
    setState(std::move(s));
    llm_detail::note(u"Retrying last LLM send"_s);
    const LastSend last = *m_lastSend;
    send(last.prompt, last.files);
}

void LlmMessageNotifier::retryMessage(QString failedMessageId)
{
    if (state().isSending)
        return;
    const qsizetype at = llm_detail::indexOf(state().messages, failedMessageId);
    if (at < 0)
        return;
    // A copy, because the message is removed before its text is sent again.
    const ChatMessage failed = state().messages[at];
    llm_detail::note(u"Retrying failed LLM message: "_s + failedMessageId);
    // Each question goes again with its own files, never another question's.
    QuestionFiles files = m_questionFiles.take(failedMessageId);
    // With no files on record, the previews come from the message, so that the new question still
    // shows them.
    if (files.uploadIds.isEmpty() && files.previews.isEmpty())
        files.previews = failed.attachments;
    LlmMessageState s = next();
    // Removes this message alone, unlike retryLastSend; later messages stay and the question
    // returns at the end.
    s.messages.removeIf([&](const ChatMessage &m) { return m.id == failedMessageId; });
    setState(std::move(s));
    send(failed.content, std::move(files));
}

void LlmMessageNotifier::startNewChat()
{
    llm_detail::note(u"Starting new LLM chat"_s);
    // Before the state is emptied, so that a late chunk of the old answer cannot land in the new
    // chat.
    abortActiveStream();
    setState(LlmMessageState{});
}

void LlmMessageNotifier::clearError()
{
    // Enough by itself, as next() drops both errors.
    setState(next());
}

// A chat without a session id yet has no key to be stored under and is skipped. Nobody waits for
// the write.
void LlmMessageNotifier::cacheCurrentMessages()
{
    const std::optional<QString> sessionId = state().sessionId;
    if (sessionId && !sessionId->isEmpty())
        startDetached(m_repository->cacheMessages(state().messages, *sessionId));
}

} // namespace tavrin::ai_assistant
