/*
 * Queues requests to block or restore screen capture and runs them one at a time in a single
 * coroutine, each ending the future its caller holds. A block turns protection on and then starts
 * detection, whose snapshots come back through signals and may call the stored callback; a release
 * undoes both. The coroutines can outlast the guard, so after an await they check an alive token
 * before they touch its members again.
 */
#include "utils/screen_capture/screen_capture_guard.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "utils/logging.h"
#include "utils/screen_capture/screen_capture_protection.h"

#include <QPromise>

#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kCaptureGuardComponent = u"ScreenCaptureGuard";

QString enforcedWord(bool enforced)
{
    return enforced ? u"true"_s : u"false"_s;
}

// Runs one platform step; a failure is logged and the request carries on.
QCoro::Task<> guardedStep(QString step, QCoro::Task<VoidResult> action)
{
    const VoidResult result = co_await std::move(action);
    if (const Failure *failure = result.failure())
        devWarn(lcScreenCaptureGuard(), kCaptureGuardComponent,
                u"failed to "_s + step + u" screen capture: "_s + failureLogText(*failure));
}

} // namespace

// Shared by the queue and the runner, so the promise and operation outlive the queue if the guard
// is destroyed in the middle of a request.
struct ScreenCaptureGuard::Request {
    std::function<QCoro::Task<>()> operation;
    QPromise<void> done;
};

ScreenCaptureGuard::ScreenCaptureGuard(ScreenCaptureProtection &protection, QObject *parent)
    : QObject(parent)
    , m_protection(&protection)
{
}

// The running request is still at the front of the queue, so its future is finished here too. When
// the runner later finishes the same promise, that second call has no effect.
ScreenCaptureGuard::~ScreenCaptureGuard()
{
    for (const auto &request : m_queue)
        request->done.finish();
    if (m_snapshotConnection)
        disconnect(*m_snapshotConnection);
}

QFuture<void> ScreenCaptureGuard::block(std::function<void()> onCapture)
{
    // The lambda only starts the coroutine; doBlock takes the callback by value, so its frame
    // holds its own copy.
    return enqueue([this, onCapture = std::move(onCapture)] { return doBlock(onCapture); });
}

QFuture<void> ScreenCaptureGuard::release()
{
    return enqueue([this] { return doRelease(); });
}

QFuture<void> ScreenCaptureGuard::releaseStaleBlock()
{
    return enqueue([this] { return doReleaseStaleBlock(); });
}

QFuture<void> ScreenCaptureGuard::enqueue(std::function<QCoro::Task<>()> operation)
{
    auto request = std::make_shared<Request>();
    request->operation = std::move(operation);
    request->done.start();
    // The future must be taken before the request is moved into the queue.
    QFuture<void> future = request->done.future();
    m_queue.push_back(std::move(request));
    if (!m_running) {
        // Set before the call, because a QCoro task starts running at once: with steps that
        // complete immediately, runQueue() may already have cleared the flag when it returns.
        m_running = true;
        m_runner = runQueue();
    }
    return future;
}

QCoro::Task<> ScreenCaptureGuard::runQueue()
{
    const AliveToken alive = m_alive.token();
    while (alive && !m_queue.empty()) {
        // Stays in the queue until it is done. A request added meanwhile, even by code reacting to
        // the finished future, goes to the back and is picked up by this same loop.
        const std::shared_ptr<Request> request = m_queue.front();
        try {
            co_await request->operation();
        } catch (...) {
            // A failing request never stops the ones after it.
            devWarn(lcScreenCaptureGuard(), kCaptureGuardComponent, u"a capture request failed"_s);
        }
        request->done.finish();
        // The guard may have been destroyed during the await, and its queue with it, so this check
        // must come before the pop.
        if (!alive)
            co_return;
        m_queue.pop_front();
    }
    m_running = false;
}

// A block while already blocked returns early and keeps the callback of the first one.
QCoro::Task<> ScreenCaptureGuard::doBlock(std::function<void()> onCapture)
{
    if (m_blocked)
        co_return;
    // Set before the first await, so isBlocked() is already true while the platform step runs, and
    // it stays true if that step fails.
    m_blocked = true;
    devLog(lcScreenCaptureGuard(), kCaptureGuardComponent,
           u"blocking screen capture for the visible conversation (os-enforced: "_s +
               enforcedWord(m_protection->isEnforced()) + u')');
    const AliveToken alive = m_alive.token();
    co_await guardedStep(u"block"_s, m_protection->blockCapture());
    if (!alive)
        co_return;
    co_await startDetection(std::move(onCapture));
}

QCoro::Task<> ScreenCaptureGuard::doRelease()
{
    if (!m_blocked)
        co_return;
    m_blocked = false;
    devLog(lcScreenCaptureGuard(), kCaptureGuardComponent, u"restoring screen capture"_s);
    const AliveToken alive = m_alive.token();
    co_await guardedStep(u"restore"_s, m_protection->restoreCapture());
    if (!alive)
        co_return;
    co_await stopDetection();
}

// Skips the m_blocked test that doRelease() makes, since the flag knows nothing of an earlier
// process. No member is used after the await, so no alive token is needed.
QCoro::Task<> ScreenCaptureGuard::doReleaseStaleBlock()
{
    m_blocked = false;
    devLog(lcScreenCaptureGuard(), kCaptureGuardComponent,
           u"clearing any capture block left by a previous run"_s);
    co_await guardedStep(u"restore"_s, m_protection->restoreCapture());
}

// The callback, the recording state and the subscription are in place before detection starts, so
// a snapshot sent during the start is not lost.
QCoro::Task<> ScreenCaptureGuard::startDetection(std::function<void()> onCapture)
{
    m_onCapture = std::move(onCapture);
    m_wasRecording = false;
    ensureSubscribed();
    const AliveToken alive = m_alive.token();
    co_await guardedStep(u"start detection for"_s, m_protection->startScreenshotDetection());
    if (!alive)
        co_return;
    co_await guardedStep(u"start detection for"_s, m_protection->startRecordingDetection());
}

QCoro::Task<> ScreenCaptureGuard::stopDetection()
{
    // Cleared before the awaits, so snapshots that arrive while detection is being stopped are
    // ignored by handleSnapshot().
    m_onCapture = nullptr;
    m_wasRecording = false;
    const AliveToken alive = m_alive.token();
    co_await guardedStep(u"stop detection for"_s, m_protection->stopScreenshotDetection());
    if (!alive)
        co_return;
    co_await guardedStep(u"stop detection for"_s, m_protection->stopRecordingDetection());
}

void ScreenCaptureGuard::ensureSubscribed()
{
    // This connection also serves as the flag for all three. Stopping detection leaves them
    // connected, and without this test the next start would connect twice and report each capture
    // twice.
    if (m_snapshotConnection)
        return;
    m_snapshotConnection = connect(m_protection, &ScreenCaptureProtection::snapshot, this,
                                   [this](const CaptureSnapshot &s) { handleSnapshot(s); });
    m_failedConnection = connect(m_protection, &ScreenCaptureProtection::streamFailed, this,
                                 [](const QString &error) {
                                     devWarn(lcScreenCaptureGuard(), kCaptureGuardComponent,
                                             u"capture detection stream failed: "_s + error);
                                 });
    m_closedConnection =
        connect(m_protection, &ScreenCaptureProtection::streamClosed, this, [this] {
            devLog(lcScreenCaptureGuard(), kCaptureGuardComponent,
                   u"capture detection stream closed"_s);
            // The next start of detection subscribes again.
            disconnect(*m_snapshotConnection);
            disconnect(m_failedConnection);
            disconnect(m_closedConnection);
            m_snapshotConnection.reset();
        });
}

void ScreenCaptureGuard::handleSnapshot(const CaptureSnapshot &snapshot)
{
    if (!m_onCapture)
        return;
    // A recording is reported when it starts, not for each snapshot: recording values of true,
    // true, false, true give a report at the first and the fourth. A screenshot is reported for
    // each snapshot that carries one.
    const bool recordingStarted = snapshot.recording && !m_wasRecording;
    m_wasRecording = snapshot.recording;
    if (!snapshot.screenshotTaken && !recordingStarted)
        return;
    devLog(lcScreenCaptureGuard(), kCaptureGuardComponent,
           u"capture detected while protected (screenshot: "_s +
               enforcedWord(snapshot.screenshotTaken) + u", recording started: "_s +
               enforcedWord(recordingStarted) + u", os-enforced: "_s +
               enforcedWord(m_protection->isEnforced()) + u')');
    const auto callback = m_onCapture; // the callback may release the guard
    callback();
}

} // namespace tavrin

#include "moc_screen_capture_guard.cpp"
