/*
 * Asks questions over HTTP against a fake service and checks the chunks read back, the request
 * bodies sent and the moment the connection is let go. A test either queues a scripted answer in
 * the store or writes to the live stream that the route opens when nothing is queued. The collect
 * coroutine then pulls chunks until the stream reports its end. The request goes out with the
 * first read, so scripted answers must be queued before reading starts. Tests that act in the
 * middle of an answer keep the coroutine's task in a local and wait on conditions between steps.
 */
#include "base_repositories/api/base_api_repo.h"
#include "core/network/http_test_fixture.h"
#include "fake_service/ai_assistant_routes.h"
#include "fake_service/fake_gate.h"
#include "features/ai_assistant/data/answer_stream_requests.h"

#include <QJsonArray>

#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::ai_assistant {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of the
// chunk type. It prints the delta, or the error if there is no delta, or nothing after the kind.
void PrintTo(const AskStreamChunk &chunk, std::ostream *out)
{
    *out << askStreamEventKindName(chunk.kind).toStdString() << " "
         << chunk.delta.value_or(chunk.error.value_or(QString())).toStdString()
         << (chunk.retryable ? " (retryable)" : "");
}

} // namespace tavrin::ai_assistant

namespace tavrin::test {

// Outside the anonymous namespace: coroutine frames may not hold its types.
namespace answer_stream_test {

// Shared by the running coroutine and the test, which watches it grow.
template <class Chunk>
struct Collected {
    std::vector<Chunk> chunks;
    // Tells a finished stream from one that has merely produced no further chunk yet.
    bool ended = false;
};

// Both pointers are taken by value, so the coroutine frame owns them and keeps the stream and the
// result alive while it is suspended. References could dangle once the caller has moved on.
template <class Stream, class Chunk>
QCoro::Task<> collect(std::shared_ptr<Stream> stream, std::shared_ptr<Collected<Chunk>> into)
{
    using ai_assistant::AnswerStream;
    while (true) {
        auto reading = stream->next();
        std::optional<Chunk> chunk = co_await std::move(reading);
        // An empty optional is the end of the stream. A failure arrives as an ordinary chunk and
        // is collected like the others.
        if (!chunk)
            break;
        into->chunks.push_back(std::move(*chunk));
    }
    // Reached by a normal end and by a cancelled stream alike, so a test has to look at the chunks
    // to tell how the reading ended.
    into->ended = true;
}

} // namespace answer_stream_test

namespace {

using namespace ai_assistant;
using answer_stream_test::collect;
using answer_stream_test::Collected;

AskStreamChunk meta(const QString &conversation, const QString &question)
{
    AskStreamChunk chunk;
    chunk.kind = AskStreamEventKind::Meta;
    chunk.conversationId = conversation;
    chunk.questionMessageId = question;
    return chunk;
}

// The kind is left at its default, which is the kind a decoded delta has.
AskStreamChunk delta(const QString &text)
{
    AskStreamChunk chunk;
    chunk.delta = text;
    return chunk;
}

AskStreamChunk progress(int step, int total, const QString &message)
{
    AskStreamChunk chunk;
    chunk.kind = AskStreamEventKind::Progress;
    chunk.step = step;
    chunk.total = total;
    chunk.progressMessage = message;
    return chunk;
}

// The first argument is the message's raw JSON and is compared byte for byte, so its spacing has
// to match what the service sends.
AskStreamChunk done(const QByteArray &message, const QString &id, const QString &content)
{
    AskStreamChunk chunk;
    chunk.kind = AskStreamEventKind::Done;
    chunk.messageJson = message;
    chunk.messageId = id;
    chunk.content = content;
    return chunk;
}

// Expected when the connection is cut or stays silent too long, both times marked as retryable.
const QString kConnectionText = u"Please check your internet connection."_s;
// Expected when the data has the wrong shape or isn't valid UTF-8; neither is marked as retryable.
const QString kSomethingWrongText = u"Something went wrong. Please try again."_s;

// Line ends of every kind, a comment, Burmese text and an emoji, and an event
// after "done" that must never be read.
const QByteArray kAnswerBytes =
    ": keep-alive\r\n\r\n"
    "event: meta\r\ndata: {\"session\":{\"id\":\"c1\"},\"user_message\":{\"id\":\"q1\"}}\r\n\r\n"
    "event: progress\rdata: {\"step\":1,\"total\":2,\"message\":\"Searching\"}\r\r"
    "event: delta\ndata: {\"text\":\"Mingala\"}\n\n"
    "event: delta\r\ndata: {\"text\":\" \xF0\x9F\x98\x80 \xE1\x80\x99\"}\r\n\r\n"
    "event: done\ndata: {\"message\":{\"id\":\"a1\",\"content\":\"ok\"}}\n\n"
    "event: delta\ndata: {\"text\":\"never\"}\n\n";

// The bytes F0 9F 98 80 and E1 80 99 in the body must come out as U+1F600 and U+1019. The
// keep-alive comment leaves no chunk, and the list ends with done although one more delta follows
// in the body.
std::vector<AskStreamChunk> answerChunks()
{
    return {meta(u"c1"_s, u"q1"_s), progress(1, 2, u"Searching"_s), delta(u"Mingala"_s),
            delta(u" \U0001F600 \u1019"_s),
            done(QByteArray(R"({"id":"a1","content":"ok"})"), u"a1"_s, u"ok"_s)};
}

class AnswerStreamTest : public HttpFixture {
protected:
    void SetUp() override
    {
        // Has to run first, since the lines below use the service and the API client of the base
        // fixture.
        HttpFixture::SetUp();
        installAiAssistantRoutes(service, store);
        requests = std::make_unique<AnswerStreamRequests>(std::make_shared<BaseAPIRepo>(*api));
    }

    // Leaves the upload ids and the ask types empty; tests that need them, or another slug, change
    // their copy.
    AskQuestion question() const
    {
        return AskQuestion{u"ask-slug"_s, u"text"_s, u"What is due?"_s, {}, {}};
    }

    /// Reads the stream to its end.
    std::vector<AskStreamChunk> readAll(std::shared_ptr<AskAnswerStream> stream)
    {
        // The result is read after runTask returns, so this suits only answers that end by
        // themselves. Tests that hold an answer open start collect on their own.
        auto into = std::make_shared<Collected<AskStreamChunk>>();
        runTask(collect<AskAnswerStream, AskStreamChunk>(std::move(stream), into));
        return into->chunks;
    }
    std::vector<LlmStreamChunk> readAll(std::shared_ptr<LlmAnswerStream> stream)
    {
        auto into = std::make_shared<Collected<LlmStreamChunk>>();
        runTask(collect<LlmAnswerStream, LlmStreamChunk>(std::move(stream), into));
        return into->chunks;
    }

    // Also held by the installed routes, so what a test queues here is what the service answers,
    // and the bodies the service receives can be read back here.
    std::shared_ptr<FakeAiAssistantStore> store = std::make_shared<FakeAiAssistantStore>();
    std::unique_ptr<AnswerStreamRequests> requests;
};

// Sends the same bytes once per possible cut, so cuts fall between CR and LF, inside field names
// and JSON, and between the four bytes of the emoji. No position may change the chunks.
TEST_F(AnswerStreamTest, EveryCutOfTheBodyReadsTheSameAnswer)
{
    // Split 0 holds back the whole body, and the last split holds back one byte.
    for (qsizetype split = 0; split < kAnswerBytes.size(); ++split) {
        SCOPED_TRACE(split);
        // A new gate for each pass, so that heldCount() starts from zero again.
        FakeGate gate;
        store->scriptedAskAnswers.push_back(
            FakeAnswer::stallMidBody(&gate, fakeEventStreamBody(kAnswerBytes), split));
        std::shared_ptr<AskAnswerStream> stream = requests->ask(question());
        auto into = std::make_shared<Collected<AskStreamChunk>>();
        QCoro::Task<> reading = collect<AskAnswerStream, AskStreamChunk>(stream, into);
        // The first piece is read whole before the rest is let through, so
        // the reader sees the body cut exactly here.
        ASSERT_TRUE(waitUntil([&] {
            // Both conditions are needed: at split 0 the byte count already matches before the
            // service has answered, and only the held gate shows that it has. Checking for the end
            // as well lets a stream that stops early go on to the comparison below, which shows
            // what it read.
            return into->ended || (gate.heldCount() == 1 && stream->bytesRead() == split);
        }));
        gate.release();
        ASSERT_TRUE(waitUntil([&] { return into->ended; }));
        // Stops at the first bad cut, since the same fault would probably repeat for many of the
        // others.
        ASSERT_EQ(into->chunks, answerChunks());
    }
}

TEST_F(AnswerStreamTest, PostsTheQuestionLazilyAndReleasesTheConnectionAfterDone)
{
    AskQuestion asked = question();
    asked.uploadIds = {u"up-1"_s};
    asked.askTypes = {u"tasks"_s, u"notes"_s};
    std::shared_ptr<AskAnswerStream> stream = requests->ask(asked);
    // Created but never read; the body count further down shows that it sent no request.
    std::shared_ptr<AskAnswerStream> unread = requests->ask(question());

    auto into = std::make_shared<Collected<AskStreamChunk>>();
    QCoro::Task<> reading = collect<AskAnswerStream, AskStreamChunk>(stream, into);
    // With no scripted answer queued, the route opens a live stream, which appears here only after
    // the request has arrived.
    ASSERT_TRUE(waitUntil([&] { return store->lastAskStream() != nullptr; }));
    FakeStream *live = store->lastAskStream();
    live->write(fakeSseEvent(u"delta"_s, QJsonObject{{u"text"_s, u"Hi"_s}}));
    // Waiting here before done is written shows that a chunk is handed over while the answer is
    // still open.
    ASSERT_TRUE(waitUntil([&] { return into->chunks.size() == 1; }));
    live->write(fakeSseEvent(u"done"_s, QJsonObject{}));
    ASSERT_TRUE(waitUntil([&] { return into->ended; }));
    ASSERT_EQ(into->chunks.size(), 2u);
    EXPECT_EQ(into->chunks[1].kind, AskStreamEventKind::Done);
    // The test never ends the live stream, so the close has to come from the reading side after
    // done.
    EXPECT_TRUE(waitUntil([&] { return live->peerClosed(); }));

    ASSERT_EQ(store->askBodies.size(), 1) << "a stream never read sends nothing";
    EXPECT_EQ(store->askBodies.first(),
              (QJsonObject{{u"slug"_s, u"ask-slug"_s},
                           {u"type"_s, u"text"_s},
                           {u"message"_s, u"What is due?"_s},
                           {u"upload_ids"_s, QJsonArray{u"up-1"_s}},
                           {u"ask_types"_s, QJsonArray{u"tasks"_s, u"notes"_s}}}));
    unread->cancel();
}

// One way for an answer to go wrong, with the full list of chunks expected from it.
struct FailureCase {
    const char *name;
    /// The answer the service gives; the test's own stream bytes otherwise.
    std::function<FakeAnswer()> answer;
    // Includes the chunks that arrived before the failure, in order.
    std::vector<AskStreamChunk> chunks;
};

// Failures of the connection or the data add one final error chunk after what was already read.
// Two rows mark the limits of this: a body that ends without done adds no error, and an error
// event sent by the service doesn't stop the reading.
TEST_F(AnswerStreamTest, FailuresEndWithOneErrorAndKeepWhatArrived)
{
    // Two complete events, so whatever a row appends can only affect what comes after them.
    const QByteArray start = fakeSseEvent(u"meta"_s, QJsonObject{{u"conversation_id"_s, u"c1"_s}}) +
                             fakeSseEvent(u"delta"_s, QJsonObject{{u"text"_s, u"Half"_s}});
    // Built by hand because the meta helper also sets a question id, and these events carry none.
    AskStreamChunk metaOnly;
    metaOnly.kind = AskStreamEventKind::Meta;
    metaOnly.conversationId = u"c1"_s;
    const std::vector<FailureCase> cases{
        {"service_error_before_the_stream",
         [] { return FakeAnswer(FakeResponse::message(500, u"The assistant is busy."_s)); },
         {AskStreamChunk::failure(u"The assistant is busy."_s, false)}},
        {"connection_cut_mid_answer",
         [&] {
             // Cutting five bytes past the start leaves just "event" of the third event's first
             // line, so the two complete events must be kept and the fragment must give nothing.
             return FakeAnswer::resetMidBody(fakeEventStreamBody(start + "event: delta\n"),
                                             start.size() + 5);
         },
         {metaOnly, delta(u"Half"_s), AskStreamChunk::failure(kConnectionText, true)}},
        {"event_of_the_wrong_shape",
         [&] {
             // A valid done follows the bad delta and must not show up, because reading stops at
             // the unreadable event.
             return FakeAnswer(fakeEventStreamBody(start + "event: delta\ndata: {\"text\":5}\n\n" +
                                                   fakeSseEvent(u"done"_s, {})));
         },
         {metaOnly, delta(u"Half"_s), AskStreamChunk::failure(kSomethingWrongText, false)}},
        {"malformed_utf8",
         [&] {
             // C3 opens a two-byte UTF-8 sequence and 28 can't continue one, so the text is
             // malformed although the JSON around it is well formed.
             return FakeAnswer(
                 fakeEventStreamBody(start + "event: delta\ndata: {\"text\":\"\xC3\x28\"}\n\n"));
         },
         {metaOnly, delta(u"Half"_s), AskStreamChunk::failure(kSomethingWrongText, false)}},
        {"end_without_done_is_no_error",
         [&] { return FakeAnswer(fakeEventStreamBody(start)); },
         {metaOnly, delta(u"Half"_s)}},
        {"service_error_event_does_not_end_reading",
         [&] {
             // The error event comes first here, and the meta and delta after it must still be
             // delivered.
             return FakeAnswer(fakeEventStreamBody(
                 fakeSseEvent(u"error"_s, QJsonObject{{u"message"_s, u"Slow down"_s}}) + start));
         },
         {AskStreamChunk::failure(u"Slow down"_s), metaOnly, delta(u"Half"_s)}},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        // One answer is queued for the one request of this pass, so the rows can't take each
        // other's answers.
        store->scriptedAskAnswers.push_back(c.answer());
        EXPECT_EQ(readAll(requests->ask(question())), c.chunks);
    }
}

// The refusal comes through the stream as a single failure chunk, so callers handle it like other
// failures, and the service records no body.
TEST_F(AnswerStreamTest, AnEmptySlugFailsWithoutSending)
{
    AskQuestion asked = question();
    asked.slug.clear();
    EXPECT_EQ(readAll(requests->ask(asked)),
              std::vector<AskStreamChunk>{AskStreamChunk::failure(u"Slug cannot be empty"_s)});
    EXPECT_TRUE(store->askBodies.isEmpty());
}

TEST_F(AnswerStreamTest, ThirtySecondsOfSilenceEndTheAnswerAsRetryable)
{
    std::shared_ptr<AskAnswerStream> stream = requests->ask(question());
    auto into = std::make_shared<Collected<AskStreamChunk>>();
    QCoro::Task<> reading = collect<AskAnswerStream, AskStreamChunk>(stream, into);
    ASSERT_TRUE(waitUntil([&] { return store->lastAskStream() != nullptr; }));
    store->lastAskStream()->write(fakeSseEvent(u"delta"_s, QJsonObject{{u"text"_s, u"A"_s}}));
    ASSERT_TRUE(waitUntil([&] { return into->chunks.size() == 1; }));
    // The clock may only move once the 30 second timer is armed. If it moved earlier, the silence
    // would be counted from a later moment and the steps below would no longer add up.
    ASSERT_TRUE(waitForReceiveTimer(30s));
    clock.advance(29s);
    // Gives a timer that fires too early the chance to be delivered before the check that the
    // stream is still open at 29 seconds.
    QCoreApplication::processEvents();
    EXPECT_FALSE(into->ended);
    // Completes the 30 seconds exactly, so the limit itself already ends the answer.
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return into->ended; }));
    EXPECT_EQ(into->chunks, (std::vector<AskStreamChunk>{
                                delta(u"A"_s), AskStreamChunk::failure(kConnectionText, true)}));
}

// Unlike silence or a cut, a cancel adds no error chunk: the list stays at the one delta, and the
// service sees its connection closed.
TEST_F(AnswerStreamTest, CancelEndsSilentlyAndReleasesTheConnection)
{
    std::shared_ptr<AskAnswerStream> stream = requests->ask(question());
    auto into = std::make_shared<Collected<AskStreamChunk>>();
    QCoro::Task<> reading = collect<AskAnswerStream, AskStreamChunk>(stream, into);
    ASSERT_TRUE(waitUntil([&] { return store->lastAskStream() != nullptr; }));
    FakeStream *live = store->lastAskStream();
    live->write(fakeSseEvent(u"delta"_s, QJsonObject{{u"text"_s, u"Par"_s}}));
    // The delta must have arrived before the cancel, or the comparison below couldn't show that it
    // is kept.
    ASSERT_TRUE(waitUntil([&] { return into->chunks.size() == 1; }));
    stream->cancel();
    ASSERT_TRUE(waitUntil([&] { return into->ended; }));
    EXPECT_EQ(into->chunks, std::vector<AskStreamChunk>{delta(u"Par"_s)});
    EXPECT_TRUE(waitUntil([&] { return live->peerClosed(); }));
}

TEST_F(AnswerStreamTest, ProviderQuestionsPostTheirBodyAndStopAtDone)
{
    store->scriptedLlmAnswers.push_back(FakeAnswer(fakeEventStreamBody(
        fakeSseEvent(u"meta"_s, QJsonObject{{u"session"_s, QJsonObject{{u"id"_s, u"s1"_s},
                                                                       {u"title"_s, u"New"_s}}}}) +
        fakeSseEvent(u"delta"_s, QJsonObject{{u"text"_s, u"Yo"_s}}) +
        fakeSseEvent(u"done"_s, QJsonObject{{u"message"_s, QJsonObject{{u"id"_s, u"a9"_s},
                                                                       {u"content"_s, u"Yo"_s}}}}) +
        fakeSseEvent(u"delta"_s, QJsonObject{{u"text"_s, u"late"_s}}))));
    const std::vector<LlmStreamChunk> chunks =
        readAll(requests->askLlm(LlmQuestion{u"cfg-1"_s, u"Hello"_s, u""_s, std::nullopt, {}}));
    // Four events are sent and three chunks expected, since the delta after done isn't read. It
    // must stop the test on a mismatch, because the lines below index the list.
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].sessionTitle, u"New"_s);
    EXPECT_EQ(chunks[1].deltaText, u"Yo"_s);
    EXPECT_EQ(chunks[2].messageId, u"a9"_s);
    // The empty model and the missing session id are left out of the body altogether, while an
    // empty upload list is still sent as an empty array.
    EXPECT_EQ(store->llmBodies.first(), (QJsonObject{{u"llm_config_id"_s, u"cfg-1"_s},
                                                     {u"prompt"_s, u"Hello"_s},
                                                     {u"upload_ids"_s, QJsonArray{}}}));

    // The service gives no text with its 500, so the failure has to carry a general message
    // instead.
    store->scriptedLlmAnswers.push_back(FakeAnswer(FakeResponse::message(500, QString())));
    const std::vector<LlmStreamChunk> failed = readAll(
        requests->askLlm(LlmQuestion{u"cfg-1"_s, u"Again"_s, u"gpt-x"_s, u"s1"_s, {u"up-2"_s}}));
    EXPECT_EQ(failed, std::vector<LlmStreamChunk>{LlmStreamChunk::failure(
                          u"Something went wrong on our side. Please try again."_s)});
    // The second question has both values, so the two keys that were left out above must now be
    // present.
    EXPECT_EQ(store->llmBodies.last().value(u"session_id"_s), u"s1"_s);
    EXPECT_EQ(store->llmBodies.last().value(u"model"_s), u"gpt-x"_s);
}

} // namespace

} // namespace tavrin::test
