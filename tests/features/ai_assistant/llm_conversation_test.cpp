/*
 * Drives the chat notifier through whole conversations against the fake service and checks the
 * state it shows and the rows it caches. Most tests send a question, let the service stream meta,
 * delta and done events, and move the test clock so that the typewriter reveals the text. Others
 * break the stream, stop it, abandon it or let copies of the same messages arrive from the user's
 * channel. The last group opens stored sessions, where the cache is painted first and a check,
 * sync or full load follows. Statements that must hold at once are checked right after the call,
 * and the rest are polled with waitUntil.
 */
#include "llm_chat_fixture.h"

#include "support/case_name.h"

#include "core/async/detached_task.h"
#include "fake_service/fake_gate.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {

// Outside the anonymous namespace: coroutine frames may not hold its types.
namespace llm_conversation_test {

// Lets a test start a load without waiting for it and still learn when it ends. The flag is
// shared, so it stays valid even if the test returns while the coroutine is still suspended.
QCoro::Task<> finish(QCoro::Task<> task, std::shared_ptr<bool> done)
{
    co_await std::move(task);
    *done = true;
}

} // namespace llm_conversation_test

namespace {

using ai_assistant::ChatMessage;
using ai_assistant::LlmMessageState;
using ai_assistant::MessageStatus;

// The event that opens an answer: it names the session and gives the question the id it has on the
// service.
QByteArray metaEvent(const QString &session, const QString &questionId)
{
    return fakeSseEvent(
        u"meta"_s,
        QJsonObject{{u"session"_s, QJsonObject{{u"id"_s, session}, {u"title"_s, u"Plans"_s}}},
                    {u"user_message"_s, QJsonObject{{u"id"_s, questionId}}}});
}

QByteArray deltaEvent(const QString &text)
{
    return fakeSseEvent(u"delta"_s, QJsonObject{{u"text"_s, text}});
}

QByteArray doneEvent(const QString &session, const QString &id, const QString &content)
{
    QJsonObject message{{u"session_id"_s, session},
                        {u"content"_s, content},
                        {u"created_at"_s, u"2026-03-01T10:00:05.000000Z"_s}};
    // An empty id is left out of the object instead of being sent as "", which gives the case of a
    // stored answer without an id.
    if (!id.isEmpty())
        message.insert(u"id"_s, id);
    return fakeSseEvent(u"done"_s, QJsonObject{{u"message"_s, message}});
}

class LlmConversationTest : public LlmChatFixture {
protected:
    // The three lookups below return pointers into the current state, or null when nothing
    // matches. Look the message up again after anything that may change the state.
    const ChatMessage *shown(const QString &id)
    {
        for (const ChatMessage &m : chatState().messages) {
            if (m.id == id)
                return &m;
        }
        return nullptr;
    }
    // The first message that is not the user's, so it suits tests with one answer in the list.
    const ChatMessage *answer()
    {
        for (const ChatMessage &m : chatState().messages) {
            if (!m.isMe)
                return &m;
        }
        return nullptr;
    }
    // The first of the user's messages, which with several questions is the oldest one shown.
    const ChatMessage *question()
    {
        for (const ChatMessage &m : chatState().messages) {
            if (m.isMe)
                return &m;
        }
        return nullptr;
    }

    /// Asks with the next scripted answer of `body` (served whole).
    void askScripted(const QByteArray &body, const QString &prompt = u"Plan my week"_s,
                     QStringList uploads = {})
    {
        // Queued before the send, so the answer is ready when the request reaches the service.
        m_store->scriptedLlmAnswers.push_back(fakeEventStreamBody(body));
        chat().sendMessage(prompt, std::nullopt, std::move(uploads));
    }
};

TEST_F(LlmConversationTest, AFirstAnswerNamesTheNewSessionAndIsTypedOutThenCached)
{
    chat().sendMessage(u"Plan my week"_s, u"gpt-4o"_s);
    // No event has been processed yet: sendMessage itself lists the question under a local user_
    // id and adds the typing row.
    ASSERT_NE(question(), nullptr);
    EXPECT_TRUE(question()->id.startsWith(u"user_"));
    EXPECT_EQ(chatState().typingIndicators.size(), 1);
    EXPECT_TRUE(chatState().isSending);
    FakeStream *stream = waitForLlmStream(1);
    ASSERT_NE(stream, nullptr);
    const QJsonObject body = m_store->llmBodies.last();
    EXPECT_EQ(body.value(u"llm_config_id"_s).toString(), kConfig);
    EXPECT_EQ(body.value(u"model"_s).toString(), u"gpt-4o"_s);
    EXPECT_EQ(body.value(u"upload_ids"_s).toArray(), QJsonArray());
    EXPECT_FALSE(body.contains(u"session_id"_s)) << "a new chat names no session";

    // Until this event the chat has no session; the id it brings is the one the second question
    // must send along.
    stream->write(metaEvent(u"s-1"_s, u"q-1"_s));
    ASSERT_TRUE(waitUntil([&] { return chatState().sessionId == u"s-1"_s; }));
    EXPECT_EQ(chatState().sessionTitle, u"Plans"_s);
    EXPECT_EQ(shownIds(), QStringList{u"q-1"_s}) << "the question takes the service's id";

    const QString text = u"Monday: gym. Tuesday: reading and a long walk."_s;
    // The text is sent in two pieces, 20 characters and the rest, and the done event repeats it
    // whole, so the answer must not show it twice.
    stream->write(deltaEvent(text.first(20)));
    ASSERT_TRUE(waitUntil([&] { return chatState().streamingMessageId.has_value(); }));
    EXPECT_TRUE(chatState().typingIndicators.isEmpty()) << "the first text replaces the row";
    stream->write(deltaEvent(text.sliced(20)));
    stream->write(doneEvent(u"s-1"_s, u"a-1"_s, text));
    stream->finish();
    ASSERT_TRUE(typeOut());
    EXPECT_EQ(shownIds(), (QStringList{u"q-1"_s, u"a-1"_s}));
    ASSERT_NE(answer(), nullptr);
    EXPECT_EQ(answer()->content, text);
    EXPECT_EQ(answer()->status, MessageStatus::Read);
    EXPECT_FALSE(chatState().streamingMessageId);
    // Polled because the end of typing does not mean that the cache write has finished.
    EXPECT_TRUE(waitUntil([&] { return cachedIds(u"s-1"_s).size() == 2; }));

    // Sent without a model: the session carries over from the first question, but the model chosen
    // there does not.
    chat().sendMessage(u"And the weekend?"_s);
    waitForLlmStream(2);
    EXPECT_EQ(m_store->llmBodies.last().value(u"session_id"_s).toString(), u"s-1"_s);
    EXPECT_FALSE(m_store->llmBodies.last().contains(u"model"_s));
}

TEST_F(LlmConversationTest, TheTypewriterNeverShowsHalfAnEmoji)
{
    std::vector<QString> seen;
    // Collects the partial text of each state that has a streaming message, since the final state
    // alone could not show a bad cut.
    auto sub = m_container->listen(ai_assistant::llmMessageListProvider(kConfig),
                                   [&](const LlmMessageState &s) {
                                       if (!s.streamingMessageId)
                                           return;
                                       for (const ChatMessage &m : s.messages) {
                                           if (m.id == *s.streamingMessageId)
                                               seen.push_back(m.content);
                                       }
                                   });
    QString text;
    // An emoji takes two UTF-16 units. The 40 emoji and 26 times "ab" make 132 units, so a tick
    // that reveals an odd number of units can end in the middle of a pair.
    for (int i = 0; i < 40; ++i)
        text += (i % 3 ? u"ab"_s : QString()) + QString::fromUtf8("\xF0\x9F\x98\x80");
    chat().sendMessage(u"Emoji please"_s);
    FakeStream *stream = waitForLlmStream(1);
    ASSERT_NE(stream, nullptr);
    // Cut inside the 4-byte sequences of the delta's data.
    const QByteArray bytes =
        metaEvent(u"s-1"_s, u"q-1"_s) + deltaEvent(text) + doneEvent(u"s-1"_s, u"a-1"_s, text);
    // Steps of 7 bytes do not line up with the 4-byte emoji, so the cuts fall at changing places
    // within them; mid() shortens the last piece.
    for (qsizetype at = 0; at < bytes.size(); at += 7)
        stream->write(bytes.mid(at, 7));
    stream->finish();
    ASSERT_TRUE(typeOut());
    EXPECT_EQ(answer()->content, text);
    // Without this the loop below could pass on next to no samples.
    ASSERT_GT(seen.size(), size_t(10)) << "revealed over many ticks";
    for (const QString &content : seen) {
        // The empty text has to be ruled out first, as back() needs at least one character.
        ASSERT_FALSE(!content.isEmpty() && content.back().isHighSurrogate())
            << "a tick showed half of a surrogate pair";
    }
}

struct CompletionCase {
    const char *name;
    QStringList deltas;
    // No value sends a done event whose message holds just an id, without any content.
    std::optional<QString> doneContent;
    QString doneId;
    QString expectedText;
    /// The answer's id: exact, or a prefix ending in "_".
    QString expectedId;
    // False when neither the deltas nor the done event bring text, so the question must stand
    // alone.
    bool answerExpected = true;
};

class LlmCompletion
    : public LlmConversationTest
    , public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(LlmCompletion, EndsWithTheStoredAnswer)
{
    const CompletionCase &c = GetParam();
    QByteArray body = metaEvent(u"s-1"_s, u"q-1"_s);
    for (const QString &delta : c.deltas)
        body += deltaEvent(delta);
    body += c.doneContent
                ? doneEvent(u"s-1"_s, c.doneId, *c.doneContent)
                : fakeSseEvent(u"done"_s,
                               QJsonObject{{u"message"_s, QJsonObject{{u"id"_s, c.doneId}}}});
    // The whole body is queued up front, so done can arrive while the typewriter still has text to
    // show.
    askScripted(body);
    ASSERT_TRUE(typeOut());
    EXPECT_FALSE(chatState().streamingMessageId);
    // A done event is a regular end, even when it brings no text.
    EXPECT_FALSE(chatState().streamError);
    if (!c.answerExpected) {
        EXPECT_EQ(shownIds(), QStringList{u"q-1"_s});
        return;
    }
    ASSERT_NE(answer(), nullptr);
    EXPECT_EQ(answer()->content, c.expectedText);
    EXPECT_EQ(answer()->status, MessageStatus::Read);
    if (c.expectedId.endsWith(u'_'))
        EXPECT_TRUE(answer()->id.startsWith(c.expectedId)) << answer()->id.toStdString();
    else
        EXPECT_EQ(answer()->id, c.expectedId);
}

// The stored text always wins over the typed one. "Hello" is the start of "Hello there, friend",
// so only the rest has to be typed; "Helo wrld" is no start of "Hello world", so the text is
// replaced. Without any delta the stored text is typed from the beginning, and without an id the
// answer keeps its local ai_stream_ id.
INSTANTIATE_TEST_SUITE_P(
    Cases, LlmCompletion,
    ::testing::Values(
        CompletionCase{"SameAsTyped",
                       {u"Hello "_s, u"there"_s},
                       u"Hello there"_s,
                       u"a-1"_s,
                       u"Hello there"_s,
                       u"a-1"_s},
        CompletionCase{"LongerQueuesTheTail",
                       {u"Hello"_s},
                       u"Hello there, friend"_s,
                       u"a-1"_s,
                       u"Hello there, friend"_s,
                       u"a-1"_s},
        CompletionCase{"DifferingReplacesTheText",
                       {u"Helo wrld"_s},
                       u"Hello world"_s,
                       u"a-1"_s,
                       u"Hello world"_s,
                       u"a-1"_s},
        CompletionCase{
            "NoIdKeepsTheLocalId", {u"Hi"_s}, u"Hi"_s, QString(), u"Hi"_s, u"ai_stream_"_s},
        CompletionCase{"NoDeltaTypesTheStoredText",
                       {},
                       u"Typed from done"_s,
                       u"a-1"_s,
                       u"Typed from done"_s,
                       u"a-1"_s},
        CompletionCase{
            "EmptyDoneWithoutDeltaEndsWithoutAnswer", {}, std::nullopt, u"a-1"_s, {}, {}, false}),
    CaseName{});

TEST_F(LlmConversationTest, ADoneWaitsUntilTheQueueIsTypedOut)
{
    const QString text = QString(40, u'x');
    askScripted(metaEvent(u"s-1"_s, u"q-1"_s) + deltaEvent(text) +
                doneEvent(u"s-1"_s, u"a-1"_s, text));
    // The clock has not been moved, so the streaming message is created by the delta's arrival and
    // not by a tick.
    ASSERT_TRUE(waitUntil([&] { return chatState().streamingMessageId.has_value(); }));
    // Let every byte arrive without a tick of the typewriter.
    ASSERT_TRUE(waitUntil([&] { return m_store->scriptedLlmAnswers.empty(); }));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(chatState().isSending) << "the done waits for the queue";
    // The first tick shows 5 of the 40 units, which leaves 35 queued and the done event still
    // waiting.
    m_clock.advance(33ms);
    EXPECT_EQ(answer()->content.size(), 5) << "one share of a 40-unit queue";
    ASSERT_TRUE(typeOut());
    // The service's id and the full text are in place once typeOut sees the sending end.
    EXPECT_EQ(answer()->id, u"a-1"_s);
    EXPECT_EQ(answer()->content, text);
}

struct EndingCase {
    const char *name;
    /// The answer as the service sends it.
    std::function<FakeAnswer()> answer;
    // Empty means that no answer may be listed at all, not that an empty one is shown.
    QString expectedAnswerText;
    MessageStatus expectedQuestionStatus;
    bool expectsStreamError;
};

class LlmEnding
    : public LlmConversationTest
    , public ::testing::WithParamInterface<EndingCase> {};

TEST_P(LlmEnding, KeepsWhatArrivedOrOffersARetry)
{
    const EndingCase &c = GetParam();
    std::optional<QString> streamError;
    // Remembers the last error that any state carried, so the check at the end does not depend on
    // the final state still holding it.
    auto sub = m_container->listen(ai_assistant::llmMessageListProvider(kConfig),
                                   [&](const LlmMessageState &s) {
                                       if (s.streamError)
                                           streamError = s.streamError;
                                   });
    m_store->scriptedLlmAnswers.push_back(c.answer());
    chat().sendMessage(u"Plan my week"_s);
    // This test moves no clock, so an ending has to show the queued text at once instead of
    // leaving it to the typewriter.
    ASSERT_TRUE(waitUntil([&] { return !chatState().isSending; }));
    EXPECT_FALSE(chatState().isSending);
    EXPECT_FALSE(chatState().streamingMessageId);
    EXPECT_TRUE(chatState().typingIndicators.isEmpty());
    ASSERT_NE(question(), nullptr);
    // Sent when some text arrived and Failed when none did; a failed question is one that can be
    // asked again.
    EXPECT_EQ(question()->status, c.expectedQuestionStatus);
    if (c.expectedAnswerText.isEmpty()) {
        EXPECT_EQ(answer(), nullptr);
    } else {
        ASSERT_NE(answer(), nullptr);
        EXPECT_EQ(answer()->content, c.expectedAnswerText);
        EXPECT_EQ(answer()->status, MessageStatus::Read);
    }
    EXPECT_EQ(streamError.has_value(), c.expectsStreamError);
}

// A session, a question id and eleven characters of text, with no done event. The tests for
// endings, silence and stopping use it as an answer that has begun.
QByteArray partialBody()
{
    return metaEvent(u"s-1"_s, u"q-1"_s) + deltaEvent(u"Half an ans"_s);
}

// The rows share one rule: once text has arrived it is kept as a read answer and the question
// counts as sent, whatever ends the stream; before any text the question fails and no answer is
// listed. A stream that just ends without a done event is the one ending here that reports no
// error.
INSTANTIATE_TEST_SUITE_P(
    Cases, LlmEnding,
    ::testing::Values(
        EndingCase{"ErrorAfterText",
                   [] {
                       // The delta after the error checks that nothing is read once the error has
                       // ended the answer.
                       return FakeAnswer(fakeEventStreamBody(
                           partialBody() +
                           fakeSseEvent(u"error"_s, QJsonObject{{u"message"_s, u"Quota"_s}}) +
                           deltaEvent(u"never shown"_s)));
                   },
                   u"Half an ans"_s, MessageStatus::Sent, true},
        EndingCase{"ErrorBeforeText",
                   [] {
                       // The reason stands under `detail` here and under `message` in the row
                       // above; both must be reported as a stream error.
                       return FakeAnswer(fakeEventStreamBody(
                           fakeSseEvent(u"error"_s, QJsonObject{{u"detail"_s, u"Key revoked"_s}})));
                   },
                   {},
                   MessageStatus::Failed,
                   true},
        EndingCase{"CutMidAnswer",
                   [] {
                       // The reset comes after exactly the bytes of partialBody(), so the first
                       // two events arrive whole and nothing of the second delta may show.
                       const QByteArray body = partialBody() + deltaEvent(u"swer and more"_s);
                       return FakeAnswer::resetMidBody(fakeEventStreamBody(body),
                                                       partialBody().size());
                   },
                   u"Half an ans"_s, MessageStatus::Sent, true},
        EndingCase{"CutBeforeAnything",
                   [] { return FakeAnswer::resetMidBody(fakeEventStreamBody(partialBody()), 3); },
                   {},
                   MessageStatus::Failed,
                   true},
        EndingCase{"EndWithoutDone", [] { return FakeAnswer(fakeEventStreamBody(partialBody())); },
                   u"Half an ans"_s, MessageStatus::Sent, false},
        EndingCase{"ServiceErrorBeforeTheStream",
                   [] { return FakeAnswer(FakeResponse::message(422, u"Model not allowed"_s)); },
                   {},
                   MessageStatus::Failed,
                   true},
        EndingCase{"WrongShapeAfterText",
                   [] {
                       // Valid JSON, but the text is a number. The event must end the answer as an
                       // error and not be passed over.
                       return FakeAnswer(fakeEventStreamBody(
                           partialBody() + fakeSseEvent(u"delta"_s, QJsonObject{{u"text"_s, 42}})));
                   },
                   u"Half an ans"_s, MessageStatus::Sent, true},
        EndingCase{"MalformedUtf8AfterText",
                   [] {
                       // The byte C3 opens a two-byte UTF-8 sequence and 28 cannot continue it, so
                       // the data is not valid text.
                       return FakeAnswer(fakeEventStreamBody(
                           partialBody() + "event: delta\ndata: {\"text\":\"\xC3\x28\"}\n\n"));
                   },
                   u"Half an ans"_s, MessageStatus::Sent, true}),
    CaseName{});

TEST_F(LlmConversationTest, ThirtySecondsOfSilenceEndTheAnswer)
{
    for (const bool withText : {false, true}) {
        SCOPED_TRACE(withText ? "after some text" : "before any text");
        // Clears the session of the round before; otherwise the wait for a session id below would
        // pass at once in the second round.
        chat().startNewChat();
        chat().sendMessage(u"Plan my week"_s);
        // The count runs over the whole test, so the second round waits for stream number two.
        FakeStream *stream = waitForLlmStream(withText ? 2 : 1);
        ASSERT_NE(stream, nullptr);
        stream->write(withText ? partialBody() : metaEvent(u"s-1"_s, u"q-1"_s));
        // A comment keeps the connection busy but is no event.
        stream->write(": keep-alive\n\n");
        // The meta event has to be read before the clock jumps, or the silence would run out on an
        // answer that has not begun.
        ASSERT_TRUE(waitUntil([&] { return chatState().sessionId.has_value(); }));
        if (withText) {
            // Types the text out first, so that the jump below finds an empty queue and tests the
            // silence alone.
            ASSERT_TRUE(waitUntil([&] {
                m_clock.advance(33ms);
                return answer() && answer()->content == u"Half an ans"_s;
            }));
        }
        // The silence is made by moving the test clock; no real half minute goes by.
        m_clock.advance(30s);
        ASSERT_TRUE(waitUntil([&] { return !chatState().isSending; }));
        EXPECT_TRUE(waitUntil([&] { return stream->peerClosed(); })) << "the stream is released";
        if (withText) {
            ASSERT_NE(answer(), nullptr);
            EXPECT_EQ(answer()->content, u"Half an ans"_s);
        } else {
            EXPECT_EQ(answer(), nullptr);
            EXPECT_EQ(question()->status, MessageStatus::Failed) << "it can be asked again";
        }
    }
}

TEST_F(LlmConversationTest, StopKeepsWhatArrivedAndNothingAfter)
{
    chat().sendMessage(u"Plan my week"_s);
    FakeStream *stream = waitForLlmStream(1);
    ASSERT_NE(stream, nullptr);
    stream->write(partialBody());
    ASSERT_TRUE(waitUntil([&] { return chatState().streamingMessageId.has_value(); }));
    // A single tick shows just a part of the text, so the rest is still queued when the stop
    // comes.
    m_clock.advance(33ms);
    chat().stopStreaming();
    // Checked without processing events: stopStreaming ends the sending and shows the queue before
    // it returns.
    EXPECT_FALSE(chatState().isSending);
    ASSERT_NE(answer(), nullptr);
    EXPECT_EQ(answer()->content, u"Half an ans"_s) << "the queued text shows at once";
    EXPECT_EQ(answer()->status, MessageStatus::Read);
    EXPECT_TRUE(waitUntil([&] { return stream->peerClosed(); }));
    stream->write(deltaEvent(u" more"_s));
    // Both are needed for a late delta to show up: the events would deliver it and the ticks would
    // type it.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        m_clock.advance(33ms);
    }
    EXPECT_EQ(answer()->content, u"Half an ans"_s);

    // Stopped before anything came back: the question can be asked again.
    chat().sendMessage(u"Second question"_s);
    // Waits until the question has reached the service, so the stop meets an open request that has
    // not answered.
    ASSERT_NE(waitForLlmStream(2), nullptr);
    chat().stopStreaming();
    EXPECT_EQ(chatState().messages.last().status, MessageStatus::Failed);
    EXPECT_FALSE(chatState().isSending);
}

TEST_F(LlmConversationTest, RetryingAnOlderFailedQuestionSendsItsOwnFiles)
{
    // An error with no text before it, so each question sent with this answer ends as failed.
    const QByteArray refused =
        fakeSseEvent(u"error"_s, QJsonObject{{u"message"_s, u"Provider is down"_s}});
    askScripted(refused, u"First"_s, {u"up-1"_s});
    ASSERT_TRUE(waitUntil([&] { return !chatState().isSending; }));
    // Taken while this is the only question, since the retry below names the message by its id.
    const QString first = question()->id;
    askScripted(refused, u"Second"_s, {u"up-2"_s});
    ASSERT_TRUE(waitUntil([&] { return !chatState().isSending; }));
    ASSERT_EQ(chatState().messages.size(), 2);
    EXPECT_EQ(chatState().messages[0].status, MessageStatus::Failed);
    EXPECT_EQ(chatState().messages[1].status, MessageStatus::Failed);

    // There is no delta here, so the answer's text comes from the done event alone.
    m_store->scriptedLlmAnswers.push_back(fakeEventStreamBody(
        metaEvent(u"s-1"_s, u"q-1"_s) + doneEvent(u"s-1"_s, u"a-1"_s, u"ok"_s)));
    chat().retryMessage(first);
    // Two refused questions and the retry make three requests.
    ASSERT_TRUE(waitUntil([&] { return m_store->llmBodies.size() == 3; }));
    EXPECT_EQ(m_store->llmBodies.last().value(u"prompt"_s).toString(), u"First"_s);
    // The files belong to the question that is retried; up-2 from the latest send must not slip
    // in.
    EXPECT_EQ(m_store->llmBodies.last().value(u"upload_ids"_s).toArray(), QJsonArray{u"up-1"_s});
    ASSERT_TRUE(typeOut());

    // The last send is asked again with its own files too.
    m_store->scriptedLlmAnswers.push_back(fakeEventStreamBody(refused));
    // The last send is by now the retry of the first question, so "First" and up-1 go out again
    // and not "Second".
    chat().retryLastSend();
    ASSERT_TRUE(waitUntil([&] { return m_store->llmBodies.size() == 4; }));
    EXPECT_EQ(m_store->llmBodies.last().value(u"prompt"_s).toString(), u"First"_s);
    EXPECT_EQ(m_store->llmBodies.last().value(u"upload_ids"_s).toArray(), QJsonArray{u"up-1"_s});
}

TEST_F(LlmConversationTest, BlankQuestionsAndSecondSendsAreRefused)
{
    // White space without a file is dropped without a trace in the list.
    chat().sendMessage(u"   "_s);
    EXPECT_TRUE(chatState().messages.isEmpty());
    chat().sendMessage(u"   "_s, std::nullopt, {u"up-1"_s});
    ASSERT_EQ(chatState().messages.size(), 1) << "a file alone may be asked about";
    EXPECT_EQ(chatState().messages[0].content, u"   "_s);
    // The question with the file is still waiting for its answer, so this one is not even listed.
    chat().sendMessage(u"Another"_s);
    EXPECT_EQ(chatState().messages.size(), 1) << "one question at a time";
    // Exactly one stream is expected, because the refused sends must not reach the service.
    ASSERT_NE(waitForLlmStream(1), nullptr);
}

TEST_F(LlmConversationTest, ChunksOfAnAbandonedAnswerAreIgnored)
{
    chat().sendMessage(u"Plan my week"_s);
    FakeStream *stream = waitForLlmStream(1);
    ASSERT_NE(stream, nullptr);
    stream->write(metaEvent(u"s-1"_s, u"q-1"_s));
    ASSERT_TRUE(waitUntil([&] { return chatState().sessionId.has_value(); }));
    chat().startNewChat();
    // Compared with a default state, so a leftover in any compared field would show, such as the
    // old session or the typing row.
    EXPECT_EQ(chatState(), LlmMessageState{});
    // A complete answer to the abandoned question, with text and a done event, either of which
    // could bring it back.
    stream->write(deltaEvent(u"late"_s) + doneEvent(u"s-1"_s, u"a-1"_s, u"late"_s));
    EXPECT_TRUE(waitUntil([&] { return stream->peerClosed(); }));
    // Gives the late bytes time to arrive and the typewriter ticks to show them, before the state
    // is compared again.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        m_clock.advance(33ms);
    }
    EXPECT_EQ(chatState(), LlmMessageState{});
}

// ---- Copies from the user's channel -----------------------------------------

TEST_F(LlmConversationTest, CopiesFromTheChannelNeverListAMessageTwice)
{
    // Stands for a file on the user's side that the service's copy of the question knows nothing
    // about.
    Attachment preview;
    preview.id = u"local-1"_s;
    preview.fileUrl = u"file:///tmp/plan.png"_s;
    chat().sendMessage(u"Plan my week"_s, std::nullopt, {u"up-1"_s}, {preview});
    FakeStream *stream = waitForLlmStream(1);
    ASSERT_NE(stream, nullptr);
    // The session is named, but the question's copy comes before its id does.
    stream->write(
        fakeSseEvent(u"meta"_s, QJsonObject{{u"session"_s, QJsonObject{{u"id"_s, u"s-1"_s}}}}));
    ASSERT_TRUE(waitUntil([&] { return chatState().sessionId == u"s-1"_s; }));
    // The listed question still has its local user_ id, because the meta event named no
    // user_message. The copy brings q-1, so the ids differ and it must still replace the question
    // instead of being added beside it.
    chat().applyMessageFromSocket(
        {u"q-1"_s, u"s-1"_s, u"user"_s, u"Plan my week"_s, Instant::fromSecs(1'700'000'000), {}});
    EXPECT_EQ(shownIds(), QStringList{u"q-1"_s}) << "replaced in place";
    ASSERT_EQ(question()->attachments.size(), 1) << "keeping its local preview";

    stream->write(deltaEvent(u"Monday"_s));
    ASSERT_TRUE(waitUntil([&] { return chatState().streamingMessageId.has_value(); }));
    // The streaming answer has a local id at this point, so adding the copy would show the same
    // answer in two bubbles.
    chat().applyMessageFromSocket({u"a-1"_s,
                                   u"s-1"_s,
                                   u"assistant"_s,
                                   u"Monday: gym"_s,
                                   Instant::fromSecs(1'700'000'001),
                                   {}});
    EXPECT_EQ(shown(u"a-1"_s), nullptr) << "skipped while the own answer streams";
    stream->write(doneEvent(u"s-1"_s, u"a-1"_s, u"Monday: gym"_s));
    stream->finish();
    ASSERT_TRUE(typeOut());
    EXPECT_EQ(shownIds(), (QStringList{u"q-1"_s, u"a-1"_s}));
    // The same copy again, now that done has given the answer its id: a-1 is already listed and
    // must not be added.
    chat().applyMessageFromSocket({u"a-1"_s,
                                   u"s-1"_s,
                                   u"assistant"_s,
                                   u"Monday: gym"_s,
                                   Instant::fromSecs(1'700'000'001),
                                   {}});
    // Belongs to another session than the open one, so it must not appear here.
    chat().applyMessageFromSocket({u"a-9"_s,
                                   u"s-other"_s,
                                   u"assistant"_s,
                                   u"elsewhere"_s,
                                   Instant::fromSecs(1'700'000'001),
                                   {}});
    EXPECT_EQ(shownIds(), (QStringList{u"q-1"_s, u"a-1"_s}));

    // A copy announced without its text is fetched.
    m_store->llmMessages[u"s-1"_s] = {serviceMessage(u"s-1"_s, 12)};
    // Message 12 exists only in the service's store, so it can be listed only if it was fetched by
    // its id.
    runTask(chat().applyAskMessageById(u"12"_s, u"assistant"_s, u"s-1"_s));
    EXPECT_EQ(shownIds(), (QStringList{u"q-1"_s, u"a-1"_s, u"12"_s}));
}

TEST_F(LlmConversationTest, AnAnswerCopyBeforeTheFirstTextIsTheOneBubble)
{
    chat().sendMessage(u"Plan my week"_s);
    FakeStream *stream = waitForLlmStream(1);
    ASSERT_NE(stream, nullptr);
    stream->write(metaEvent(u"s-1"_s, u"q-1"_s));
    ASSERT_TRUE(waitUntil([&] { return chatState().sessionId == u"s-1"_s; }));
    // The session is known but no text has streamed, so no streaming message exists yet to tell
    // that an own answer is on its way. The deltas and the done event that follow carry the same
    // answer, and a-1 must end up listed once.
    chat().applyMessageFromSocket({u"a-1"_s,
                                   u"s-1"_s,
                                   u"assistant"_s,
                                   u"Monday: gym"_s,
                                   Instant::fromSecs(1'700'000'001),
                                   {}});
    stream->write(deltaEvent(u"Monday: gym"_s) + doneEvent(u"s-1"_s, u"a-1"_s, u"Monday: gym"_s));
    stream->finish();
    ASSERT_TRUE(typeOut());
    EXPECT_EQ(shownIds(), (QStringList{u"q-1"_s, u"a-1"_s}));
}

// ---- Opening a session --------------------------------------------------------

TEST_F(LlmConversationTest, OpeningASessionPaintsTheCacheThenCatchesUp)
{
    // Ids 9 and 10 of the same second, cached in the wrong order.
    QJsonObject nine = serviceMessage(u"s-1"_s, 9);
    // Takes the time of message 9, so the id has to break the tie. Compared as text "10" would
    // come before "9", so the expected order needs the ids compared as numbers.
    QJsonObject ten = serviceMessage(u"s-1"_s, 10);
    ten.insert(u"created_at"_s, nine.value(u"created_at"_s));
    cacheMessages(u"s-1"_s, {ten, nine, serviceMessage(u"s-1"_s, 8)});
    m_store->llmMessagesCheck = QJsonObject{{u"need_to_sync"_s, true}};
    // One page that adds message 11 and deletes message 8, so both kinds of change are applied to
    // what is already painted.
    m_store->llmSyncPages.push_back(QJsonObject{
        {u"data"_s, QJsonArray{serviceMessage(u"s-1"_s, 11),
                               QJsonObject{{u"id"_s, u"8"_s}, {u"is_deleted"_s, true}}}},
        {u"has_next"_s, false}});
    // Holds back the answer to the check, so the painted cache can be seen before the service has
    // said anything.
    FakeGate gate;
    m_service.script(
        "GET", u"/llm/chat-histories/{session}/check"_s,
        FakeAnswer::stallBeforeHeaders(
            &gate, FakeResponse::json(QJsonObject{{u"data"_s, m_store->llmMessagesCheck}})));
    // Kept and not waited for: the load cannot end before the gate opens, which happens further
    // down.
    auto loading = chat().loadSession(u"s-1"_s, u"Plans"_s);
    ASSERT_TRUE(waitUntil([&] { return chatState().hasLoadedOnce; }));
    EXPECT_TRUE(chatState().sessionTitle == u"Plans"_s);
    EXPECT_EQ(shownIds(), (QStringList{u"8"_s, u"9"_s, u"10"_s}))
        << "painted before any answer, 9 before 10";
    // Must come before runTask, which would otherwise wait for an answer that is still held.
    gate.release();
    runTask(std::move(loading));
    EXPECT_EQ(shownIds(), (QStringList{u"9"_s, u"10"_s, u"11"_s}));
    QStringList cached = cachedIds(u"s-1"_s);
    // Sorted as text, which puts "9" last; the order in the cache is not what is checked here.
    cached.sort();
    EXPECT_EQ(cached, (QStringList{u"10"_s, u"11"_s, u"9"_s})) << "8 left the cache too";
    EXPECT_FALSE(chatState().isLoading);
}

struct SyncCapCase {
    const char *name;
    int pages;
    // True makes every page announce more and repeat the same cursor, so following it would never
    // end.
    bool sameCursor;
    qsizetype expectedRequests;
};

class LlmSyncCap
    : public LlmConversationTest
    , public ::testing::WithParamInterface<SyncCapCase> {};

TEST_P(LlmSyncCap, StopsWhereAServiceWouldLoopForEver)
{
    const SyncCapCase &c = GetParam();
    // This message gives the cache a cursor of instantText(1), the very time that the pages of the
    // same-cursor case hand back.
    cacheMessages(u"s-1"_s, {serviceMessage(u"s-1"_s, 1)});
    m_store->llmMessagesCheck = QJsonObject{{u"need_to_sync"_s, true}};
    for (int page = 1; page <= c.pages; ++page) {
        // Otherwise each page moves the cursor on by a second, and only the last one says that
        // nothing follows.
        const QString next = c.sameCursor ? instantText(1) : instantText(100 + page);
        m_store->llmSyncPages.push_back(
            QJsonObject{{u"data"_s, QJsonArray{serviceMessage(u"s-1"_s, 100 + page)}},
                        {u"has_next"_s, page < c.pages || c.sameCursor},
                        {u"next_since"_s, next}});
    }
    runTask(chat().loadSession(u"s-1"_s));
    EXPECT_EQ(m_service.requests("GET", u"/llm/chat-histories/{session}/sync"_s).size(),
              c.expectedRequests);
    EXPECT_FALSE(chatState().isLoading);
    // The cached message and one more for each page read: 20 requests leave 21 messages.
    EXPECT_EQ(chatState().messages.size(), 1 + c.expectedRequests);
}

// Five pages with an unmoved cursor stop after the first. Of 25 pages with moving cursors 20 are
// read, although the twentieth still announces more, so a cap ends the loop. Three pages end by
// themselves, as the third says that nothing follows.
INSTANTIATE_TEST_SUITE_P(Cases, LlmSyncCap,
                         ::testing::Values(SyncCapCase{"SameCursorStopsAtOnce", 5, true, 1},
                                           SyncCapCase{"TwentyFivePagesStopAfterTwenty", 25, false,
                                                       20},
                                           SyncCapCase{"ThreePagesAreAllRead", 3, false, 3}),
                         CaseName{});

TEST_F(LlmConversationTest, AResetReloadsTheSessionInFull)
{
    // Messages 1 and 2 are cached but not on the service, which holds 5 and 6.
    cacheMessages(u"s-1"_s, {serviceMessage(u"s-1"_s, 1), serviceMessage(u"s-1"_s, 2)});
    m_store->llmMessagesCheck = QJsonObject{{u"reset"_s, true}};
    m_store->llmMessages[u"s-1"_s] = {serviceMessage(u"s-1"_s, 5), serviceMessage(u"s-1"_s, 6)};
    runTask(chat().loadSession(u"s-1"_s));
    // The cache must hold 6 and 5 alone, newest first, so the reset has replaced the old rows and
    // not added to them. Polled, as the write may end after the load.
    EXPECT_TRUE(waitUntil([&] { return cachedIds(u"s-1"_s) == QStringList{u"6"_s, u"5"_s}; }));
}

TEST_F(LlmConversationTest, ASessionOpenedElsewhereDropsTheOlderCatchUp)
{
    cacheMessages(u"s-a"_s, {serviceMessage(u"s-a"_s, 1)});
    m_store->llmMessages[u"s-b"_s] = {serviceMessage(u"s-b"_s, 7)};
    FakeGate gate;
    // The held answer is a reset, the strongest thing a late check can bring: applied to the wrong
    // session it would throw away what is shown.
    m_service.script(
        "GET", u"/llm/chat-histories/{session}/check"_s,
        FakeAnswer::stallBeforeHeaders(
            &gate, FakeResponse::json(QJsonObject{{u"data"_s, QJsonObject{{u"reset"_s, true}}}})));
    auto loadingA = chat().loadSession(u"s-a"_s);
    // Waits until the check of s-a is really on hold, so that s-b is opened in the middle of the
    // older load.
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() > 0; }));
    // Runs to its end while the gate is still shut, so opening s-b does not wait for the older
    // catch-up.
    runTask(chat().loadSession(u"s-b"_s));
    EXPECT_EQ(shownIds(), QStringList{u"7"_s});
    gate.release();
    // Lets the older load finish with its reset in hand, so the checks below see whatever it would
    // have done.
    runTask(std::move(loadingA));
    EXPECT_EQ(chatState().sessionId, u"s-b"_s);
    EXPECT_EQ(shownIds(), QStringList{u"7"_s});
    EXPECT_EQ(cachedIds(u"s-a"_s), QStringList{u"1"_s}) << "A's reset was never applied";
}

TEST_F(LlmConversationTest, AFailedFullLoadShowsItsErrorOnlyWithNothingShown)
{
    m_service.script("GET", u"/llm/chat-histories/{session}"_s,
                     FakeResponse::message(500, u"Server exploded"_s));
    runTask(chat().loadSession(u"s-1"_s));
    // Nothing is cached for this session, so there are no messages to keep on screen and the error
    // is shown.
    EXPECT_TRUE(chatState().error.has_value());
    // Set by the failed load as well: it tells that an attempt has ended, not that it succeeded.
    EXPECT_TRUE(chatState().hasLoadedOnce);

    // A detail of the wrong shape is a failure too, never an empty session.
    m_service.script("GET", u"/llm/chat-histories/{session}"_s,
                     FakeResponse::json(QJsonObject{{u"data"_s, QJsonObject{{u"messages"_s, 3}}}}));
    runTask(chat().loadSession(u"s-2"_s));
    EXPECT_TRUE(chatState().error.has_value());
}

TEST_F(LlmConversationTest, A500MessageSessionPaintsFromTheCacheWithoutAConnection)
{
    QList<QJsonObject> history;
    for (int n = 1; n <= 520; ++n)
        history.append(serviceMessage(u"s-1"_s, n));
    // Twenty more than the cache keeps, so the oldest, 1 to 20, must be gone.
    cacheMessages(u"s-1"_s, history);
    EXPECT_EQ(cachedIds(u"s-1"_s).size(), 500) << "the cache keeps the newest 500";
    // Stopped only now, so that the load has nothing but the cache to work with.
    m_service.stop();
    // The client's retries wait on the test clock.
    auto done = std::make_shared<bool>(false);
    // Started detached because the load ends only when the clock moves: the loop below advances it
    // by a second per poll, which a plain wait for the task would not do.
    startDetached(llm_conversation_test::finish(chat().loadSession(u"s-1"_s), done));
    ASSERT_TRUE(waitUntil([&] {
        m_clock.advance(1s);
        return *done;
    }));
    EXPECT_EQ(chatState().messages.size(), 500);
    // 520 written less 500 kept leaves 21 as the oldest; the state lists the oldest first, the
    // reverse of cachedIds.
    EXPECT_EQ(chatState().messages.first().id, u"21"_s);
    EXPECT_EQ(chatState().messages.last().id, u"520"_s);
    EXPECT_FALSE(chatState().error) << "a failed check keeps what is shown";
    EXPECT_FALSE(chatState().isLoading);
}

} // namespace
} // namespace tavrin::test
