/*
 * Checks how SummaryStreamController turns socket events into text, completion, failure and
 * restart callbacks, with no socket and no real time. The fixture hands it a subscribe function
 * that keeps the bound handlers, so play() can call them by event name, and every callback is
 * recorded in a member. A test has to start the controller before it plays events, because the
 * handlers exist only after subscribing. The timed rules run on the fake clock: 15 seconds for the
 * connection, 60 seconds of silence after a chunk, and 90 seconds for the first chunk.
 */
#include "features/meeting_minutes/domain/summary_stream_controller.h"

#include "core/async/wake_once.h"
#include "core/time/fake_clock.h"
#include "support/run_task.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using test::runTask;

// The controller with its socket replaced by the handlers it binds, so a
// test plays events one by one and reads every callback.
class SummaryStream : public ::testing::Test {
protected:
    void SetUp() override { make(); }

    // May be called again within a test for a fresh controller. The records are not reset:
    // failures and teardowns keep counting, and a test clears texts or completions itself where it
    // needs to.
    void make(SummaryStreamController::ConnectionWait wait = {})
    {
        // The default wait ends at once, as if the socket were already connected.
        if (!wait)
            wait = []() -> QCoro::Task<> { co_return; };
        SummaryStreamController::Callbacks callbacks;
        callbacks.onText = [this](const QString &text) { texts.append(text); };
        callbacks.onComplete = [this](SummaryCompleteness c) { completions.append(c); };
        callbacks.onFailed = [this] { ++failures; };
        callbacks.onRestarted = [this] { ++restarts; };
        controller = std::make_unique<SummaryStreamController>(
            u"mm1"_s, std::move(wait),
            [this](QString channel,
                   SocketEventMap bound) -> QCoro::Task<Result<SummaryStreamController::Teardown>> {
                subscribedTo = channel;
                events = std::move(bound);
                // The controller receives a teardown that only counts, so a test can tell whether
                // the subscription was given up or kept.
                co_return Result<SummaryStreamController::Teardown>::success(
                    [this] { ++teardowns; });
            },
            std::move(callbacks), clock);
    }

    void started() { ASSERT_TRUE(runTask(controller->start())); }

    void play(const QString &event, QJsonObject data = {})
    {
        // An event name with no handler bound does nothing here, and neither does any event before
        // the controller has subscribed.
        for (const auto &[name, handler] : std::as_const(events)) {
            if (name == event)
                handler(QJsonValue(data));
        }
    }
    // The number is a JSON value so that tests can send it as a number, as text or as something
    // unreadable; an undefined one leaves the key out altogether.
    void chunk(const QJsonValue &seq, const QString &text)
    {
        QJsonObject data{{u"delta"_s, text}, {u"meeting_minute_id"_s, u"mm1"_s}};
        if (!seq.isUndefined())
            data.insert(u"seq"_s, seq);
        play(u"MeetingMinuteSummaryDelta"_s, data);
    }
    void summarized(const QJsonValue &total)
    {
        play(u"MeetingMinuteSummarized"_s, QJsonObject{{u"total"_s, total}});
    }

    FakeClock clock;
    std::unique_ptr<SummaryStreamController> controller;
    QString subscribedTo;
    SocketEventMap events;
    int teardowns = 0;
    QStringList texts;
    QList<SummaryCompleteness> completions;
    int failures = 0;
    int restarts = 0;
};

struct JoinCase {
    const char *name;
    QList<QPair<QJsonValue, QString>> chunks; // undefined seq: none sent
    // The text after each chunk, so its length also fixes how often onText runs.
    QStringList expected;
};

TEST_F(SummaryStream, ChunksAreJoinedInSequenceOrderWhateverOrderTheyArriveIn)
{
    // Numbers sent as text are ordered by value: 10 lands after 2 and gives ABJ, where ordering
    // the strings would give AJB. An unreadable number counts on from the chunks held, so x after
    // two chunks becomes 3. In the fence case the closing fence also takes away the line feed
    // before it, which is why # Title loses its last character.
    const QList<JoinCase> cases{
        {"in order", {{1, u"A"_s}, {2, u"B"_s}, {3, u"C"_s}}, {u"A"_s, u"AB"_s, u"ABC"_s}},
        {"out of order", {{2, u"B"_s}, {1, u"A"_s}, {3, u"C"_s}}, {u"B"_s, u"AB"_s, u"ABC"_s}},
        {"duplicate seq replaces",
         {{1, u"A"_s}, {2, u"B"_s}, {2, u"X"_s}},
         {u"A"_s, u"AB"_s, u"AX"_s}},
        {"seq as text",
         {{u"2"_s, u"B"_s}, {u" 1"_s, u"A"_s}, {u"10"_s, u"J"_s}},
         {u"B"_s, u"AB"_s, u"ABJ"_s}},
        {"no usable seq counts on",
         {{1, u"A"_s}, {QJsonValue(QJsonValue::Undefined), u"B"_s}, {u"x"_s, u"C"_s}},
         {u"A"_s, u"AB"_s, u"ABC"_s}},
        // A chunk without a number takes count + 1, which may be taken already.
        {"no seq may replace",
         {{1, u"A"_s}, {3, u"C"_s}, {QJsonValue(QJsonValue::Undefined), u"Z"_s}},
         {u"A"_s, u"AC"_s, u"AZ"_s}},
        {"fence dropped",
         {{1, u"```markdown\n# T"_s}, {2, u"itle\n"_s}, {3, u"```"_s}},
         {u"# T"_s, u"# Title\n"_s, u"# Title"_s}},
    };
    for (const JoinCase &c : cases) {
        SCOPED_TRACE(c.name);
        texts.clear();
        make();
        started();
        for (const auto &[seq, text] : c.chunks)
            chunk(seq, text);
        EXPECT_EQ(texts, c.expected);
    }
}

TEST_F(SummaryStream, AChunkOutOfOrderJoinsAgainOnlyFromItsPlace)
{
    started();
    for (int seq : {1, 2, 3, 5, 6})
        chunk(seq, u"[%1]"_s.arg(seq));
    // Chunk 6 is the fifth one held, so it was joined at index 4. The late chunk 4 then goes in at
    // index 3 and pulls 5 and 6 along behind it, while 7 is simply added at index 6.
    EXPECT_EQ(controller->lastRejoinIndex(), 4);
    chunk(4, u"[4]"_s);
    EXPECT_EQ(controller->lastRejoinIndex(), 3);
    EXPECT_EQ(texts.last(), u"[1][2][3][4][5][6]"_s);
    chunk(7, u"[7]"_s);
    EXPECT_EQ(controller->lastRejoinIndex(), 6);
    EXPECT_EQ(texts.last(), u"[1][2][3][4][5][6][7]"_s);
}

TEST_F(SummaryStream, UnreadableEventsChangeNothingAndOtherMinutesAreIgnored)
{
    started();
    EXPECT_EQ(subscribedTo, u"private-meeting-minute.mm1"_s);
    // Three deltas that must leave no trace: one that is not text, an empty one, and one for
    // another minute.
    play(u"MeetingMinuteSummaryDelta"_s, {{u"delta"_s, 5}});
    play(u"MeetingMinuteSummaryDelta"_s, {{u"delta"_s, u""_s}});
    play(u"MeetingMinuteSummaryDelta"_s,
         {{u"delta"_s, u"Q"_s}, {u"meeting_minute_id"_s, u"mm2"_s}});
    // play() always wraps its data in an object, so the handler is called directly to pass it a
    // bare string.
    for (const auto &[name, handler] : std::as_const(events)) {
        if (name == u"MeetingMinuteSummaryDelta"_s)
            handler(QJsonValue(u"not json"_s));
    }
    EXPECT_TRUE(texts.isEmpty());
    EXPECT_EQ(failures, 0);
    // "data" wrapped, and without a minute id: accepted.
    play(u"MeetingMinuteSummaryDelta"_s,
         {{u"data"_s, QJsonObject{{u"delta"_s, u"A"_s}, {u"seq"_s, 1}}}});
    EXPECT_EQ(texts, QStringList{u"A"_s});
}

TEST_F(SummaryStream, OnlyTheEndMarkerWithEveryChunkInMakesTheSummaryWhole)
{
    started();
    chunk(1, u"A"_s);
    chunk(2, u"B"_s);
    // A pause in generation is not the end.
    clock.advance(3s);
    // 53 seconds in all, still inside the 60 seconds of silence that would end the stream as
    // unconfirmed.
    clock.advance(50s);
    EXPECT_TRUE(completions.isEmpty());
    chunk(3, u"C"_s);
    summarized(5);
    EXPECT_TRUE(completions.isEmpty()) << "two chunks are still missing";
    clock.advance(30s);
    chunk(5, u"E"_s);
    EXPECT_TRUE(completions.isEmpty());
    // The total of 5 is reached only here, although chunk 5 came before it: chunks are counted,
    // and the highest number does not decide.
    chunk(4, u"D"_s);
    ASSERT_EQ(completions, QList{SummaryCompleteness::whole});
    EXPECT_EQ(texts.last(), u"ABCDE"_s);
    // Completion leaves the subscription standing, so later events can still arrive.
    EXPECT_EQ(teardowns, 0);
}

TEST_F(SummaryStream, ALongSilenceWithoutTheEndLetsItGoAsUnconfirmedAndLateChunksReopen)
{
    started();
    chunk(1, u"A"_s);
    summarized(3);
    clock.advance(59s);
    EXPECT_TRUE(completions.isEmpty());
    clock.advance(1s);
    ASSERT_EQ(completions, QList{SummaryCompleteness::unconfirmed});
    // The subscription stays: the rest reopens the stream and completes it.
    chunk(2, u"B"_s);
    EXPECT_EQ(texts.last(), u"AB"_s);
    // The end marker's total of 3 is remembered across the unconfirmed ending, so the third chunk
    // turns it into a whole one with no second marker.
    chunk(3, u"C"_s);
    EXPECT_EQ(completions.last(), SummaryCompleteness::whole);

    // Without any end marker the silence alone never says whole.
    completions.clear();
    make();
    started();
    chunk(1, u"A"_s);
    clock.advance(60s);
    EXPECT_EQ(completions, QList{SummaryCompleteness::unconfirmed});
}

TEST_F(SummaryStream, AnEndMarkerWithoutAReadableTotalCompletesWhatCame)
{
    // With no total to compare against, the marker itself is trusted and the chunks that came
    // count as the whole summary.
    for (const QJsonValue &total :
         {QJsonValue(u"lots"_s), QJsonValue(QJsonValue::Null), QJsonValue(u"2"_s)}) {
        completions.clear();
        make();
        started();
        chunk(1, u"A"_s);
        chunk(2, u"B"_s);
        summarized(total);
        EXPECT_EQ(completions, QList{SummaryCompleteness::whole});
    }
}

TEST_F(SummaryStream, TheFirstChunkWatchdogAndTheFailuresTearTheSubscriptionDown)
{
    started();
    // The limit is 90 seconds from this call: 89 pass quietly, and the next one reports the
    // failure and tears the subscription down.
    controller->armWatchdog();
    clock.advance(89s);
    EXPECT_EQ(failures, 0);
    clock.advance(1s);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(teardowns, 1);

    // A chunk in time disarms it.
    make();
    started();
    controller->armWatchdog();
    clock.advance(30s);
    chunk(1, u"A"_s);
    // These 90 seconds also exceed the 60 seconds of silence allowed after a chunk, so this stream
    // ends as unconfirmed and not as failed. That entry is why completions is cleared further
    // down.
    clock.advance(90s);
    EXPECT_EQ(failures, 1);

    // An end marker before any chunk is a failure, not an empty summary.
    make();
    started();
    summarized(0);
    EXPECT_EQ(failures, 2);

    // The service's failure event.
    completions.clear();
    make();
    started();
    chunk(1, u"A"_s);
    play(u"MeetingMinuteSummaryFailed"_s);
    EXPECT_EQ(failures, 3);
    // A failure also ends the silence timer: the chunk received earlier must not surface later as
    // an unconfirmed summary.
    clock.advance(120s);
    EXPECT_TRUE(completions.isEmpty());
}

TEST_F(SummaryStream, ARestartVoidsTheTextAndWaitsForAFirstChunkAgain)
{
    started();
    chunk(1, u"A"_s);
    chunk(2, u"B"_s);
    play(u"MeetingMinuteSummaryStarted"_s);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(controller->chunkCount(), 0);
    // Numbering starts over after a restart. Had the old chunks stayed, this one would replace
    // only A and the text would read XB.
    chunk(1, u"X"_s);
    EXPECT_EQ(texts.last(), u"X"_s);
    play(u"MeetingMinuteSummaryStarted"_s);
    // No test code arms the watchdog here; the restart does so itself, and 90 seconds without a
    // chunk count as a failure.
    clock.advance(90s);
    EXPECT_EQ(failures, 1);
}

TEST_F(SummaryStream, AStartWaitsFifteenSecondsForTheConnectionAndADisposedOneSubscribesNothing)
{
    // Each wait hangs until the test lets it go.
    auto gates = std::make_shared<QList<std::shared_ptr<WakeOnce>>>();
    make([gates]() -> QCoro::Task<> {
        // Held by the list and by the waiting coroutine, so the gate outlives whichever of them
        // lets go first.
        auto gate = std::make_shared<WakeOnce>();
        gates->append(gate);
        co_await *gate;
    });
    QCoro::Task<bool> starting = controller->start();
    clock.advance(14s);
    EXPECT_TRUE(events.isEmpty());
    clock.advance(1s);
    // The start gives up after 14 + 1 = 15 seconds although its gate is still closed, and it binds
    // no handlers.
    EXPECT_FALSE(runTask(std::move(starting)));
    EXPECT_TRUE(events.isEmpty());

    QCoro::Task<bool> again = controller->start();
    controller->dispose();
    // Opens the gates of both starts, the timed-out one and the disposed one. Neither may go on to
    // subscribe when its wait ends late.
    for (const std::shared_ptr<WakeOnce> &gate : *gates)
        gate->wake();
    EXPECT_FALSE(runTask(std::move(again)));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(controller->isSubscribed());
}

} // namespace
} // namespace tavrin
