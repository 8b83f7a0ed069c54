/*
 * Runs jobs one at a time on a dedicated thread that alone touches the SQLite connection. post()
 * queues each job under the mutex together with a promise; runWorker() takes it out, and the
 * queued wrapper opens the connection if needed, calls the job and finishes the promise.
 */
#include "base_repositories/local_persistence/sql_worker.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPromise>
#include <QThread>
#include <QWaitCondition>

#include <deque>

namespace tavrin {

struct SqlWorker::Impl {
    explicit Impl(OpenStep step)
        : open(std::move(step))
    {
    }

    OpenStep open;
    SqlConnection connection;
    // Touched only by jobs on the worker thread, so it needs no lock.
    bool ready = false;

    QMutex queueMutex;
    QWaitCondition queueSignal;
    std::deque<std::function<void()>> queue;
    bool stopping = false;
    std::unique_ptr<QThread> thread;

    void runWorker()
    {
        for (;;) {
            std::function<void()> job;
            {
                QMutexLocker lock(&queueMutex);
                while (queue.empty() && !stopping)
                    queueSignal.wait(&queueMutex);
                // Empty here means stopping is set; jobs still queued at shutdown run first.
                if (queue.empty())
                    break;
                job = std::move(queue.front());
                queue.pop_front();
            }
            // Runs with the mutex released, so a slow job does not block post().
            job();
        }
        connection.close();
    }

    VoidResult ensureReady()
    {
        if (ready)
            return VoidResult::success();
        VoidResult opened = open ? open(connection) : VoidResult::success();
        if (opened.isFailure()) {
            connection.close();
            return opened;
        }
        ready = true;
        return opened;
    }
};

SqlWorker::SqlWorker(const QString &threadName, OpenStep open)
    : d(std::make_unique<Impl>(std::move(open)))
{
    d->thread.reset(QThread::create([impl = d.get()] { impl->runWorker(); }));
    d->thread->setObjectName(threadName);
    d->thread->start();
}

SqlWorker::~SqlWorker()
{
    {
        QMutexLocker lock(&d->queueMutex);
        d->stopping = true;
    }
    d->queueSignal.wakeAll();
    // The thread holds a raw pointer to Impl, so it must end before d is destroyed.
    d->thread->wait();
}

QFuture<void> SqlWorker::post(Job job)
{
    // Shared because std::function needs a copyable closure and QPromise can only be moved.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    {
        QMutexLocker lock(&d->queueMutex);
        d->queue.push_back([impl = d.get(), promise, job = std::move(job)] {
            VoidResult ready = impl->ensureReady();
            job(ready.isSuccess() ? &impl->connection : nullptr, ready.failure());
            promise->finish();
        });
    }
    d->queueSignal.wakeOne();
    return future;
}

} // namespace tavrin
