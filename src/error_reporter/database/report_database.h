#pragma once

#include "base_repositories/local_persistence/sql_connection.h"
#include "base_repositories/local_persistence/sql_worker.h"
#include "core/types/result.h"
#include "error_reporter/client/capture_mark.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

/// The reporter's own SQLite database ("faultbook.sqlite", schema version 5):
/// its own file, connection and worker thread, never the application
/// database's. Opened on the first statement; a failed opening is tried
/// again on the next one.
///
/// The file holds e-mails and breadcrumbs, so it lives in the per-user
/// application-data folder (0700, file 0600), never in the documents folder;
/// a file left in the documents folder by an earlier version is moved once.
class ReportDatabase final {
public:
    static constexpr auto kFileName = "faultbook.sqlite";
    static constexpr int kSchemaVersion = 5;

    struct Options {
        /// The folder of the file; runs on the worker thread.
        std::function<QString()> resolveFolder;
        /// Where earlier versions kept the file (moved from there once); runs on the worker.
        std::function<std::optional<QString>()> resolveLegacyFolder;
    };

    /// The per-user application-data folder, with the documents folder as the legacy one.
    [[nodiscard]] static Options defaultOptions();

    explicit ReportDatabase(Options options);
    ~ReportDatabase();
    ReportDatabase(const ReportDatabase &) = delete;
    ReportDatabase &operator=(const ReportDatabase &) = delete;

    /// Runs `work` on the worker with the open connection, as the reporter's own work.
    template <class T>
    [[nodiscard]] QCoro::Task<Result<T>> run(std::function<Result<T>(SqlConnection &)> work)
    {
        const CaptureMark mark;
        if (!m_worker)
            co_return Failure{QStringLiteral("The report database is closed.")};
        MarkedWait running(m_worker->run<T>(std::move(work)));
        Result<T> result = co_await std::move(running);
        co_return result;
    }

    /// Finishes the statements already sent and stops the worker; later runs
    /// fail. The reporter closes it when it ends, since a task left waiting on
    /// it keeps it alive past the application, and a worker still writing
    /// while the process exits would use what exit has already destroyed.
    void close();

    /// The file's path once opened; empty before.
    [[nodiscard]] QString filePath() const;

private:
    [[nodiscard]] VoidResult open(SqlConnection &db);

    Options m_options;
    struct Path;
    std::unique_ptr<Path> m_path;
    std::unique_ptr<SqlWorker> m_worker;
};

} // namespace tavrin
