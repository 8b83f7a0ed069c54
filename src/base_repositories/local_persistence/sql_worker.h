#pragma once

#include "base_repositories/local_persistence/sql_connection.h"
#include "core/types/result.h"

#include <QFuture>
#include <QString>

#include <QCoroFuture>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

/// One SQLite connection on a worker thread of its own. Every statement is a
/// job sent to that thread and run one at a time in the order sent; the
/// awaiting coroutine resumes on the thread that awaited (the UI thread).
///
/// The connection is opened by `open` on the first job; jobs sent meanwhile
/// wait for it. When opening fails, that job fails with the error and the next
/// job tries again (a folder that comes back is used).
class SqlWorker final {
public:
    /// Runs on the worker thread with the closed connection; leaves it open and
    /// ready on success, closed on failure.
    using OpenStep = std::function<VoidResult(SqlConnection &connection)>;

    SqlWorker(const QString &threadName, OpenStep open);
    /// Finishes the jobs already sent, then closes the connection.
    ~SqlWorker();
    SqlWorker(const SqlWorker &) = delete;
    SqlWorker &operator=(const SqlWorker &) = delete;

    /// Runs `work` on the worker thread with the open connection.
    template <class T>
    [[nodiscard]] QCoro::Task<Result<T>> run(std::function<Result<T>(SqlConnection &)> work)
    {
        auto outcome = std::make_shared<std::optional<Result<T>>>();
        Job job = [outcome, work = std::move(work)](SqlConnection *db, const Failure *openFailure) {
            if (openFailure)
                outcome->emplace(*openFailure);
            else
                outcome->emplace(work(*db));
        };
        // Named, not a temporary of the co_await expression: GCC 12 mishandles
        // temporaries that live across a suspension.
        QFuture<void> done = post(std::move(job));
        co_await done;
        co_return std::move(**outcome);
    }

private:
    using Job = std::function<void(SqlConnection *db, const Failure *openFailure)>;
    QFuture<void> post(Job job);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tavrin
