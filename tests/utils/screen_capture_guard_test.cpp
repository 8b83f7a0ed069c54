/*
 * Pins how ScreenCaptureGuard turns block and release requests into ordered platform calls and
 * passes captures on to a callback while a block is held. A fake platform logs the begin and end
 * of each call and waits on a fake clock, so requests stay pending until settle() moves the time.
 * Tests queue requests, settle, and then read the call log or send snapshots through report(). The
 * last test uses the unsupported platform instead, where nothing has to be waited for.
 */
#include "utils/screen_capture/screen_capture_guard.h"
#include "utils/screen_capture/screen_capture_protection.h"

#include "core/time/fake_clock.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QFuture>
#include <QStringList>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// Records each platform call; every call takes 10 ms of the fake clock, so
// requests overlap unless the guard queues them.
class FakeScreenCaptureProtection final : public ScreenCaptureProtection {
public:
    explicit FakeScreenCaptureProtection(Clock &clock)
        : m_clock(clock)
    {
    }

    bool isEnforced() const override { return true; }
    // The flag is read when the call is made, so a test must set failBlock before it requests the
    // block.
    QCoro::Task<VoidResult> blockCapture() override { return step(u"block"_s, failBlock); }
    QCoro::Task<VoidResult> restoreCapture() override { return step(u"restore"_s, false); }
    QCoro::Task<VoidResult> startScreenshotDetection() override
    {
        return step(u"start-screenshots"_s, false);
    }
    QCoro::Task<VoidResult> stopScreenshotDetection() override
    {
        return step(u"stop-screenshots"_s, false);
    }
    QCoro::Task<VoidResult> startRecordingDetection() override
    {
        return step(u"start-recording"_s, false);
    }
    QCoro::Task<VoidResult> stopRecordingDetection() override
    {
        return step(u"stop-recording"_s, false);
    }

    void report(bool screenshot, bool recording)
    {
        Q_EMIT snapshot(CaptureSnapshot{screenshot, recording});
    }

    // Each finished call leaves two entries, "begin" and "end", and the test for serial order
    // walks them in pairs.
    QStringList calls;
    bool failBlock = false;

private:
    // The name is taken by value because the coroutine uses it again after the wait; a reference
    // to the caller's temporary would dangle by then.
    QCoro::Task<VoidResult> step(QString name, bool fail)
    {
        calls.append(name + u" begin"_s);
        co_await m_clock.delay(10ms);
        calls.append(name + u" end"_s);
        // Failure is returned only after "end" is logged, so a failed call also leaves a complete
        // pair.
        if (fail)
            co_return Failure{u"not allowed"_s, {}};
        co_return VoidResult::success();
    }

    Clock &m_clock;
};

class ScreenCaptureGuardTest : public ::testing::Test {
protected:
    // Runs every queued request to its end.
    void settle() { m_clock.advance(1s); }

    // Keeps the calls in the order they started and cuts the six characters of " begin" from each.
    QStringList begun() const
    {
        QStringList names;
        for (const QString &call : m_protection.calls) {
            if (call.endsWith(u" begin"_s))
                names.append(call.chopped(6));
        }
        return names;
    }

    // The declaration order matters: the fake keeps a reference to the clock, and the guard is
    // built on the fake.
    FakeClock m_clock;
    FakeScreenCaptureProtection m_protection{m_clock};
    ScreenCaptureGuard m_guard{m_protection};
    int m_captures = 0;
};

TEST_F(ScreenCaptureGuardTest, RequestsRunOneAfterAnotherInOrder)
{
    const QFuture<void> first = m_guard.block([this] { ++m_captures; });
    m_guard.release();
    const QFuture<void> last = m_guard.block([this] { ++m_captures; });
    // The first platform call is still waiting on the fake clock, so no request can have finished
    // yet.
    EXPECT_FALSE(first.isFinished());
    settle();
    EXPECT_TRUE(first.isFinished());
    EXPECT_TRUE(last.isFinished());
    EXPECT_TRUE(m_guard.isBlocked());
    const QStringList steps{u"block"_s, u"start-screenshots"_s, u"start-recording"_s};
    const QStringList undo{u"restore"_s, u"stop-screenshots"_s, u"stop-recording"_s};
    // Each request makes three calls, nine in all. At 10 ms each they need 90 ms, well within the
    // second that settle() advances.
    EXPECT_EQ(begun(), steps + undo + steps);
    // Strictly serial: every call ends before the next begins.
    for (qsizetype i = 0; i + 1 < m_protection.calls.size(); i += 2)
        EXPECT_TRUE(m_protection.calls[i].endsWith(u"begin"_s) &&
                    m_protection.calls[i + 1].endsWith(u"end"_s));
}

// Blocks are not counted: the second one makes no further platform call, and a single release
// undoes both. The release before any block never reaches the platform, which is why the first
// call is "block".
TEST_F(ScreenCaptureGuardTest, BlockIsIdempotentAndReleaseNeedsABlock)
{
    m_guard.release();
    m_guard.block([] {});
    m_guard.block([] {});
    m_guard.release();
    settle();
    EXPECT_EQ(begun().count(u"block"_s), 1);
    EXPECT_EQ(begun().count(u"restore"_s), 1);
    EXPECT_EQ(begun().first(), u"block"_s);
}

// A failed block does not end the request: both detections still start, and the later release
// makes its full set of undo calls, restore included.
TEST_F(ScreenCaptureGuardTest, FailedBlockIsLoggedAndDetectionStillStarts)
{
    test::LogCapture logs;
    m_protection.failBlock = true;
    m_guard.block([this] { ++m_captures; });
    m_guard.release();
    settle();
    EXPECT_TRUE(logs.contains(u"failed to block screen capture"_s));
    EXPECT_EQ(begun(), (QStringList{u"block"_s, u"start-screenshots"_s, u"start-recording"_s,
                                    u"restore"_s, u"stop-screenshots"_s, u"stop-recording"_s}));
}

// Recording is a state, so only its change from off to on counts, while a screenshot counts
// whenever it is reported. In report(true, true) the recording is already known, so the count
// rises by one, from 2 to 3.
TEST_F(ScreenCaptureGuardTest, ReportsScreenshotsAndEachRecordingStartOnlyWhileProtected)
{
    m_guard.block([this] { ++m_captures; });
    settle();
    m_protection.report(false, true); // already recording when protection started
    EXPECT_EQ(m_captures, 1);
    m_protection.report(false, true); // still the same recording
    EXPECT_EQ(m_captures, 1);
    m_protection.report(false, false);
    m_protection.report(false, true); // stopped and started again
    EXPECT_EQ(m_captures, 2);
    m_protection.report(true, true);
    EXPECT_EQ(m_captures, 3);

    m_guard.release();
    settle();
    // After the release has settled, even a screenshot no longer reaches the callback.
    m_protection.report(true, false);
    EXPECT_EQ(m_captures, 3);
}

// This works without an earlier block in this guard. It calls only restore, because no detection
// was started here that would need stopping.
TEST_F(ScreenCaptureGuardTest, StaleBlockReleaseRestoresWithoutTouchingDetection)
{
    test::LogCapture logs;
    m_guard.releaseStaleBlock();
    settle();
    EXPECT_EQ(begun(), QStringList{u"restore"_s});
    EXPECT_FALSE(m_guard.isBlocked());
    EXPECT_TRUE(logs.contains(u"clearing any capture block left by a previous run"_s));
}

TEST_F(ScreenCaptureGuardTest, ClosedStreamIsSubscribedAgainOnTheNextBlock)
{
    m_guard.block([this] { ++m_captures; });
    settle();
    // Once the stream has closed, reports go nowhere and the count stays at 0. The release is
    // needed before blocking again, since a block during a block does nothing and would not
    // subscribe anew.
    Q_EMIT m_protection.streamClosed();
    m_protection.report(true, false);
    EXPECT_EQ(m_captures, 0);
    m_guard.release();
    m_guard.block([this] { ++m_captures; });
    settle();
    m_protection.report(true, false);
    EXPECT_EQ(m_captures, 1);
}

TEST(UnsupportedScreenCaptureProtection, GuardRunsItsRequestsAndSaysItIsNotEnforced)
{
    test::LogCapture logs;
    UnsupportedScreenCaptureProtection unsupported;
    ScreenCaptureGuard guard(unsupported);
    // The futures are finished on return, with no clock to advance. isBlocked() follows what was
    // requested, not what the system enforces, and the log line is where the difference shows.
    EXPECT_TRUE(guard.block([] {}).isFinished());
    EXPECT_TRUE(guard.isBlocked());
    EXPECT_TRUE(logs.contains(u"(os-enforced: false)"_s));
    EXPECT_TRUE(guard.release().isFinished());
    EXPECT_FALSE(guard.isBlocked());
    EXPECT_FALSE(logs.contains(u"failed to"_s));
}

} // namespace
} // namespace tavrin
