/*
 * Runs coroutines that nobody awaits and routes exceptions escaping them to one process-wide
 * handler, or to a log warning when none is set. The catching happens in runDetached();
 * finishDetached() is started through it as well, so an exception from its callback takes the same
 * path.
 */
#include "core/async/detached_task.h"

#include <QLoggingCategory>

namespace tavrin {

namespace {

Q_LOGGING_CATEGORY(lcDetachedTask, "tavrin.async.detached", QtInfoMsg)

DetachedErrorHandler &detachedErrorHandler()
{
    static DetachedErrorHandler handler;
    return handler;
}

QCoro::Task<> runDetached(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        // A copy, so that the handler may replace itself while it runs.
        const DetachedErrorHandler handler = detachedErrorHandler();
        if (handler) {
            // Nobody awaits this coroutine either: an exception leaving the handler would vanish
            // unlogged.
            try {
                handler(std::current_exception());
            } catch (...) {
                qCWarning(lcDetachedTask) << "the handler of a detached task's error threw";
            }
        } else {
            qCWarning(lcDetachedTask) << "a detached task ended with an exception";
        }
    }
}

} // namespace

void startDetached(QCoro::Task<> task)
{
    // The runner outlives its dropped Task object and frees itself when done.
    (void)runDetached(std::move(task));
}

namespace detail {

QCoro::Task<> finishDetached(QCoro::Task<> task, QPointer<QObject> context,
                             std::function<void()> callback)
{
    co_await std::move(task);
    if (context)
        callback();
}

} // namespace detail

DetachedErrorHandler setDetachedErrorHandler(DetachedErrorHandler handler)
{
    DetachedErrorHandler previous = std::move(detachedErrorHandler());
    detachedErrorHandler() = std::move(handler);
    return previous;
}

} // namespace tavrin
