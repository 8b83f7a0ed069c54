#pragma once

#include "app/area_stores.h"
#include "base_repositories/local_persistence/app_database.h"
#include "core/types/result.h"
#include "features/auth/domain/local_data_cleaner.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

class AreaRegistry;
class ClearCacheUseCase;
class SharedPrefUtils;

/// Which cleaner list a cleaner joins: the server's cached copies (also
/// emptied by "clear cache"), or work only this device holds.
enum class CleanerStage : quint8 { serverCache, localWork };

/// An area's cleaner, added with AreaRegistry::add: it joins the server-cache
/// or local-work list in the areas' order.
struct SessionCleanerRow {
    QString area;
    /// The cleaner's fixed name, as the logs show it.
    QString name;
    CleanerStage stage = CleanerStage::serverCache;
    std::function<std::shared_ptr<LocalDataCleaner>(const AreaStores &)> make;

    [[nodiscard]] QString claim() const { return QStringLiteral("cleaner \"") + name + u'"'; }
};

/// A cleaner made of steps run in order. A failing step is logged as
/// `failureText` with its message and the next step still runs; the success
/// text is logged only when every step succeeded. Never throws by itself.
class StepsCleaner final : public LocalDataCleaner {
public:
    using Step = std::function<QCoro::Task<VoidResult>()>;

    StepsCleaner(QString name, QString component, std::vector<Step> steps,
                 QString successText = QStringLiteral("cleared"),
                 QString failureText = QStringLiteral("clearAll failed"));

    [[nodiscard]] QString name() const override { return m_name; }
    [[nodiscard]] QCoro::Task<> clear() override;

private:
    QString m_name;
    QString m_component;
    std::vector<Step> m_steps;
    QString m_successText;
    QString m_failureText;
};

/// What the cleaners of a session reach. Hooks left empty make their cleaner a
/// no-op (the subsystem is not part of this build yet).
struct CleanerServices {
    AppDatabase *database = nullptr;
    SharedPrefUtils *prefs = nullptr;
    /// Closes the real-time connection.
    std::function<QCoro::Task<VoidResult>()> disconnectSocket;
    /// Removes every file of the file cache and its rows.
    std::function<QCoro::Task<VoidResult>()> clearFileCache;
    /// Cancels queued and running attachment downloads.
    std::function<QCoro::Task<VoidResult>()> abandonDownloads;
    /// Stops transcript-draft writes of the live recording.
    std::function<void()> haltDraftPersistence;
    /// The areas' cleaner rows; none: the lists hold only the shell's own.
    const AreaRegistry *areas = nullptr;
};

/// The five ordered cleaner lists of a session.
struct SessionCleanerLists {
    LocalDataCleanerList serverCache;
    LocalDataCleanerList localWork;
    LocalDataCleanerList signOut;
    LocalDataCleanerList forcedLogout;
    /// Clearing caches from the settings: the server-cache list itself.
    LocalDataCleanerList cache;
    /// The session scope of the preferences cleaner (also last of the sign-out lists).
    std::shared_ptr<LocalDataCleaner> sessionPreferences;
};

/// The shell's cleaners around the areas' rows: the file cache first and the
/// download queue last of the server-cache list, the composer's draft keys
/// last of the local-work list; the rows between them in their areas' order.
[[nodiscard]] SessionCleanerLists buildSessionCleanerLists(const CleanerServices &services);

/// A step that deletes every row of one table; nothing to do without a database.
template <class Dao>
[[nodiscard]] StepsCleaner::Step deleteAllRowsOf(AppDatabase *db, Dao &(AppDatabase::*dao)())
{
    return [db, dao]() -> QCoro::Task<VoidResult> {
        if (!db)
            co_return VoidResult::success();
        auto deleting = (db->*dao)().deleteAll();
        const Result<int> deleted = co_await std::move(deleting);
        if (const Failure *failure = deleted.failure())
            co_return VoidResult(*failure);
        co_return VoidResult::success();
    };
}

/// An area's cleaner row of steps over the stores, named `name` in the logs
/// and logged under `component`.
[[nodiscard]] SessionCleanerRow
stepsCleanerRow(QString area, QString name, QString component, CleanerStage stage,
                std::function<std::vector<StepsCleaner::Step>(const AreaStores &)> steps,
                QString successText = QStringLiteral("cleared"),
                QString failureText = QStringLiteral("clearAll failed"));

/// The file-cache step over the session's ClearCacheUseCase: its failure is
/// the step's failure. `current` gives the use case of the session being torn
/// down, or nullptr (nothing to clear).
[[nodiscard]] std::function<QCoro::Task<VoidResult>()>
fileCacheClearHook(std::function<std::shared_ptr<ClearCacheUseCase>()> current);

} // namespace tavrin
