#pragma once

#include "core/async/alive_guard.h"

#include <QFuture>
#include <QMetaObject>
#include <QObject>

#include <QCoroTask>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class ScreenCaptureProtection;
struct CaptureSnapshot;

/// Keeps the windows out of screenshots and recordings while confidential content
/// is shown, and reports capture attempts. Requests run strictly one after
/// another, so a fast on-off-on reaches the system in order; a failing request
/// is logged and never stops the next. One per process; UI thread only.
class ScreenCaptureGuard final : public QObject {
    Q_OBJECT

public:
    /// The protection must outlive the guard.
    explicit ScreenCaptureGuard(ScreenCaptureProtection &protection, QObject *parent = nullptr);
    ~ScreenCaptureGuard() override;

    /// Blocks capture and watches for attempts, calling `onCapture` for each;
    /// idempotent (no counting). The future finishes once this request ran.
    QFuture<void> block(std::function<void()> onCapture);
    /// Restores capture and stops watching; nothing when not blocked.
    QFuture<void> release();
    /// At start-up: lifts a block a previous run may have left; detection untouched.
    QFuture<void> releaseStaleBlock();

    [[nodiscard]] bool isBlocked() const { return m_blocked; }

private:
    struct Request;

    QFuture<void> enqueue(std::function<QCoro::Task<>()> operation);
    QCoro::Task<> runQueue();
    QCoro::Task<> doBlock(std::function<void()> onCapture);
    QCoro::Task<> doRelease();
    QCoro::Task<> doReleaseStaleBlock();
    QCoro::Task<> startDetection(std::function<void()> onCapture);
    QCoro::Task<> stopDetection();
    void ensureSubscribed();
    void handleSnapshot(const CaptureSnapshot &snapshot);

    ScreenCaptureProtection *m_protection;
    std::deque<std::shared_ptr<Request>> m_queue;
    bool m_running = false;
    bool m_blocked = false;
    bool m_wasRecording = false;
    std::function<void()> m_onCapture;
    std::optional<QMetaObject::Connection> m_snapshotConnection;
    QMetaObject::Connection m_failedConnection;
    QMetaObject::Connection m_closedConnection;
    QCoro::Task<> m_runner;
    AliveGuard m_alive;
};

} // namespace tavrin
