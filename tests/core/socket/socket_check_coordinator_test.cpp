/*
 * Covers the check that is whispered over the socket and falls back to HTTP, and the functions
 * that read its answer. The coordinator reaches its list through hooks: run sends the whisper and
 * reports a step, and bump takes the HTTP path. ScriptedCheckList counts those calls, so a test
 * can tell which path was taken. Time moves by hand on a FakeClock, which makes the five-second
 * limit exact. One test swaps the script for a real ReverbService that was never connected, and
 * the last table reads answers without a coordinator.
 */
#include "core/socket/socket_channels.h"
#include "core/socket/socket_check_coordinator.h"
#include "core/socket/socket_check_result.h"

#include "core/socket/reverb_fixture.h"
#include "support/case_name.h"
#include "support/log_capture.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using test::ReverbFixture;
using test::runTask;

// A list whose whisper step answers with a scripted outcome.
class ScriptedCheckList {
public:
    // Sent by default, so a request starts the wait for an answer unless a test scripts another
    // step.
    SocketCheckStep next{SocketCheckStep::Kind::Sent, {}};
    int bumps = 0;
    int clears = 0;
    QList<std::optional<QString>> whisperedKeys;

    // The hooks capture this object by pointer, so it must stay in place and outlive the
    // coordinator that receives them.
    SocketCheckCoordinator::Hooks hooks()
    {
        SocketCheckCoordinator::Hooks hooks;
        hooks.tag = u"NoteSocketCheck"_s;
        hooks.logRequests = true;
        // The key is recorded before the step is returned, so whisperedKeys counts the runs
        // whatever their outcome. A request the coordinator settles without running the hook
        // leaves no entry.
        hooks.run = [this](std::optional<QString> key) -> QCoro::Task<SocketCheckStep> {
            whisperedKeys.append(key);
            co_return next;
        };
        hooks.bump = [this] { ++bumps; };
        hooks.clearPending = [this] { ++clears; };
        return hooks;
    }
};

class SocketCheckCoordinatorTest : public ::testing::Test {
protected:
    FakeClock m_clock;
    ScriptedCheckList m_list;
    // Built from m_list and m_clock, so it has to be declared after both; that also destroys it
    // before them.
    SocketCheckCoordinator m_coordinator{m_list.hooks(), m_clock};
};

TEST_F(SocketCheckCoordinatorTest, NoAnswerInFiveSecondsGoesOverHttp)
{
    test::LogCapture logs;
    runTask(m_coordinator.requestCheck());
    EXPECT_TRUE(m_coordinator.isWaiting());
    // Pins the edge of the limit: at 4999 ms nothing has happened, and one millisecond later, at
    // 5000 ms, the fallback runs once.
    m_clock.advance(4999ms);
    EXPECT_EQ(m_list.bumps, 0);
    m_clock.advance(1ms);
    EXPECT_EQ(m_list.bumps, 1);
    EXPECT_EQ(m_list.clears, 1);
    EXPECT_TRUE(logs.contains(u"[NoteSocketCheck] no socket reply in 5s — HTTP fallback"_s));
    // Idle again: the next request whispers.
    runTask(m_coordinator.requestCheck());
    EXPECT_EQ(m_list.whisperedKeys.size(), 2);
}

TEST_F(SocketCheckCoordinatorTest, AnswerInTimeCancelsTheFallback)
{
    runTask(m_coordinator.requestCheck());
    m_clock.advance(3s);
    m_coordinator.onResultReceived();
    // 3 s plus 10 s is 13 s, far past the limit, so a bump count of 0 shows the timer was
    // cancelled.
    m_clock.advance(10s);
    EXPECT_EQ(m_list.bumps, 0);
    EXPECT_FALSE(m_coordinator.isWaiting());
}

TEST_F(SocketCheckCoordinatorTest, OneCheckAtATimeAndAnotherListBumpsAtOnce)
{
    runTask(m_coordinator.requestCheck(u"company-1/chat"_s));
    // The same key while the first whisper still waits is absorbed: no second whisper and no HTTP
    // request.
    runTask(m_coordinator.requestCheck(u"company-1/chat"_s));
    EXPECT_EQ(m_list.whisperedKeys.size(), 1);
    EXPECT_EQ(m_list.bumps, 0);
    // A different key cannot be served by the pending whisper, so it goes to HTTP at once: bumps
    // rises to 1 while the whisper count stays at 1.
    runTask(m_coordinator.requestCheck(u"company-1/report"_s));
    EXPECT_EQ(m_list.whisperedKeys.size(), 1);
    EXPECT_EQ(m_list.bumps, 1);
}

TEST_F(SocketCheckCoordinatorTest, DisposeCancelsTheWait)
{
    runTask(m_coordinator.requestCheck());
    m_coordinator.dispose();
    // One second past the limit, so a timer that survived dispose() would have bumped by now.
    m_clock.advance(6s);
    EXPECT_EQ(m_list.bumps, 0);
}

// One outcome of the run hook with what must hold right after requestCheck(), before the clock
// moves: the bump count, whether an answer is awaited, and a text the log must contain.
struct StepCase {
    const char *name;
    SocketCheckStep step;
    int bumps;
    bool waiting;
    const char *logged;
};

class SocketCheckSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(SocketCheckSteps, EndAsTheListSays)
{
    FakeClock clock;
    ScriptedCheckList list;
    list.next = GetParam().step;
    SocketCheckCoordinator coordinator(list.hooks(), clock);
    test::LogCapture logs;
    runTask(coordinator.requestCheck());
    EXPECT_EQ(list.bumps, GetParam().bumps);
    EXPECT_EQ(coordinator.isWaiting(), GetParam().waiting);
    // In flight covers the run hook itself, which has finished by now. That is separate from
    // waiting for the answer, so this is false even in the Sent case.
    EXPECT_FALSE(coordinator.isInFlight());
    // The fallback timer exists just while an answer is awaited; one left over after an immediate
    // bump could bump a second time.
    EXPECT_EQ(clock.pendingTimers(), GetParam().waiting ? 1 : 0);
    EXPECT_TRUE(logs.contains(QString::fromUtf8(GetParam().logged)));
}

// Sent waits without bumping, and Stop ends the request with neither a wait nor a bump. Bump,
// NoCursor and NotSent each go to HTTP once, without a timer. The text carried by a NotSent step
// appears in parentheses at the end of its log line.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SocketCheckSteps,
    ::testing::Values(
        StepCase{"sent_waits",
                 {SocketCheckStep::Kind::Sent, {}},
                 0,
                 true,
                 "[NoteSocketCheck] requestCheck fired"},
        StepCase{
            "stop_does_nothing", {SocketCheckStep::Kind::Stop, {}}, 0, false, "requestCheck fired"},
        StepCase{
            "no_user_bumps", {SocketCheckStep::Kind::Bump, {}}, 1, false, "requestCheck fired"},
        StepCase{"no_cursor_bumps",
                 {SocketCheckStep::Kind::NoCursor, {}},
                 1,
                 false,
                 "[NoteSocketCheck] no cursor — HTTP fallback, whisper skipped"},
        StepCase{"not_sent_bumps_at_once",
                 {SocketCheckStep::Kind::NotSent, u"Note check not sent — socket unavailable"_s},
                 1,
                 false,
                 "[NoteSocketCheck] whisper not sent — HTTP fallback (Note check not sent — socket "
                 "unavailable)"}),
    test::CaseName{});

// The whole path with a real service that has no socket: refused at once, HTTP at once.
TEST_F(ReverbFixture, WhisperWithoutSocketTakesTheHttpPathAtOnce)
{
    int bumps = 0;
    SocketCheckCoordinator::Hooks hooks;
    hooks.tag = u"NoteSocketCheck"_s;
    hooks.run = [this](std::optional<QString>) -> QCoro::Task<SocketCheckStep> {
        // connectNow() is not called in this test, so the service has no socket and the send is
        // refused. The hook turns that false into a NotSent step.
        const bool sent = m_reverb->sendClientEvent(
            SocketChannels::privateUser(test::kSocketTestUser),
            QJsonObject{{u"since"_s, u"2024-05-01T10:00:00Z"_s}}, u"client-note-check"_s);
        co_return sent ? SocketCheckStep{SocketCheckStep::Kind::Sent, {}}
                       : SocketCheckStep{SocketCheckStep::Kind::NotSent,
                                         u"Note check not sent — socket unavailable"_s};
    };
    hooks.bump = [&] { ++bumps; };
    SocketCheckCoordinator coordinator(std::move(hooks), m_clock);
    runTask(coordinator.requestCheck());
    // The clock has not moved, so this bump cannot come from the five-second timeout.
    EXPECT_EQ(bumps, 1);
    EXPECT_FALSE(coordinator.isWaiting());
}

// An empty result means the answer was rejected, while a default SocketCheckResult means it was
// readable but held none of the fields.
struct ResultCase {
    const char *name;
    QJsonObject answer;
    bool echo;
    std::optional<SocketCheckResult> result;
};

class SocketCheckResultReading : public ::testing::TestWithParam<ResultCase> {};

TEST_P(SocketCheckResultReading, ReadsTheGateFields)
{
    EXPECT_EQ(isCheckEcho(GetParam().answer), GetParam().echo);
    EXPECT_EQ(readSocketCheckResult(GetParam().answer), GetParam().result);
}

// A time that does not parse, such as "soon", keeps its text but has no Instant. A missing reset
// reads as false, whereas a missing need_to_sync stays unset, so "not said" differs from false. A
// field of the wrong type, "yes" for a boolean, rejects the whole answer. The echoed request still
// reads as a default result, so isCheckEcho is needed to tell it from a real answer.
INSTANTIATE_TEST_SUITE_P(
    Answers, SocketCheckResultReading,
    ::testing::Values(
        ResultCase{"full",
                   QJsonObject{{u"latest_updated_at"_s, u"2024-05-01T10:00:00Z"_s},
                               {u"reset"_s, true},
                               {u"need_to_sync"_s, false}},
                   false,
                   SocketCheckResult{Instant::parse(u"2024-05-01T10:00:00Z"),
                                     u"2024-05-01T10:00:00Z"_s, true, false}},
        ResultCase{"unparsable_time_kept_as_text", QJsonObject{{u"latest_updated_at"_s, u"soon"_s}},
                   false, SocketCheckResult{std::nullopt, u"soon"_s, false, std::nullopt}},
        ResultCase{"echo_of_request", QJsonObject{{u"since"_s, u"2024-05-01T10:00:00Z"_s}}, true,
                   SocketCheckResult{}},
        ResultCase{"wrong_type", QJsonObject{{u"need_to_sync"_s, u"yes"_s}}, false, std::nullopt}),
    test::CaseName{});

} // namespace
} // namespace tavrin
