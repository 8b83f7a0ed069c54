/*
 * Turns the data clean-up of a session into ordered lists of cleaners. Each piece of work is a
 * coroutine step; a StepsCleaner awaits its steps one by one and turns their failures into log
 * lines instead of passing them on. buildSessionCleanerLists puts the shell's own cleaners around
 * those the areas registered, then joins the same shared cleaner objects into the sign-out,
 * forced-logout and cache lists, so the order within a list is the order set here.
 */
#include "app/session_cleaners.h"

#include "app/logging.h"
#include "app/root/area_registry.h"
#include "base_repositories/local_persistence/clear_cache_use_case.h"
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/prefs/shared_pref_utils.h"
#include "features/auth/domain/preference_keys_cleaner.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

using Step = StepsCleaner::Step;

// Makes a step of an optional hook. An empty one reports success, so its cleaner still logs its
// success text.
Step hook(std::function<QCoro::Task<VoidResult>()> run)
{
    // The coroutine reads `run` through this closure, not from its own frame, so the closure must
    // live until the task ends; StepsCleaner keeps it in m_steps.
    return [run = std::move(run)]() -> QCoro::Task<VoidResult> {
        if (!run)
            co_return VoidResult::success();
        auto running = run();
        co_return co_await std::move(running);
    };
}

std::shared_ptr<LocalDataCleaner> cleaner(QString name, QString component, std::vector<Step> steps,
                                          QString successText = u"cleared"_s,
                                          QString failureText = u"clearAll failed"_s)
{
    return std::make_shared<StepsCleaner>(std::move(name), std::move(component), std::move(steps),
                                          std::move(successText), std::move(failureText));
}

} // namespace

StepsCleaner::StepsCleaner(QString name, QString component, std::vector<Step> steps,
                           QString successText, QString failureText)
    : m_name(std::move(name))
    , m_component(std::move(component))
    , m_steps(std::move(steps))
    , m_successText(std::move(successText))
    , m_failureText(std::move(failureText))
{
}

// Runs on this object's members across each await, so the cleaner must outlive the returned task.
// Of two steps where the first fails, the second still runs and the log has one warning and no
// success text.
QCoro::Task<> StepsCleaner::clear()
{
    bool allDone = true;
    for (const Step &step : m_steps) {
        auto running = step();
        const VoidResult outcome = co_await std::move(running);
        if (const Failure *failure = outcome.failure()) {
            allDone = false;
            devWarn(lcAppCleaners(), m_component,
                    m_failureText + u": "_s + failureLogText(*failure));
        }
    }
    // An empty step list also counts as done and logs the success text.
    if (allDone)
        devLog(lcAppCleaners(), m_component, m_successText);
}

SessionCleanerLists buildSessionCleanerLists(const CleanerServices &services)
{
    AppDatabase *db = services.database;
    SessionCleanerLists lists;

    // Leads both logout lists but is not part of the cache list, so clearing caches leaves the
    // connection open.
    const auto socket = cleaner(u"socket"_s, u"SocketCleaner"_s, {hook(services.disconnectSocket)},
                                u"reverb socket disconnected"_s,
                                u"reverb socket disconnect failed (non-critical)"_s);

    // Either pointer may be null here; the steps made from these stores have to allow for that, as
    // deleteAllRowsOf does.
    const AreaStores stores{db, services.prefs};
    LocalDataCleanerList serverRows;
    LocalDataCleanerList localRows;
    // Each row's cleaner is made now, not when its list runs. Without a registry both row lists
    // stay empty.
    if (services.areas) {
        for (const SessionCleanerRow &row : services.areas->rows<SessionCleanerRow>())
            (row.stage == CleanerStage::serverCache ? serverRows : localRows)
                .append(row.make(stores));
    }

    // With area rows A and B in this stage the order is file_cache, A, B,
    // attachment_download_queue.
    lists.serverCache =
        LocalDataCleanerList{cleaner(u"file_cache"_s, u"FileCacheCleaner"_s,
                                     {hook(services.clearFileCache)}, u"cleared"_s,
                                     u"clear failed"_s)} +
        serverRows +
        LocalDataCleanerList{cleaner(u"attachment_download_queue"_s, u"DownloadQueueCleaner"_s,
                                     {hook(services.abandonDownloads)})};

    // Null without preferences, and then not appended, so that the list holds no null cleaner from
    // here.
    const auto drafts = services.prefs ? std::make_shared<PreferenceKeysCleaner>(
                                             *services.prefs, PreferenceKeysCleaner::Scope::drafts)
                                       : nullptr;
    lists.localWork = localRows;
    if (drafts)
        lists.localWork.append(drafts);

    // The hook returns nothing, so this step reports success whether or not a hook is set.
    const auto halt = std::make_shared<StepsCleaner>(
        u"live_recording_halt"_s, u"LiveRecordingHaltCleaner"_s,
        std::vector<Step>{[halt = services.haltDraftPersistence]() -> QCoro::Task<VoidResult> {
            if (halt)
                halt();
            co_return VoidResult::success();
        }},
        u"draft writes halted"_s);
    const auto vacuum = cleaner(u"database_vacuum"_s, u"DatabaseVacuumCleaner"_s,
                                {[db]() -> QCoro::Task<VoidResult> {
                                    if (!db)
                                        co_return VoidResult::success();
                                    auto vacuuming = db->vacuum();
                                    co_return co_await std::move(vacuuming);
                                }},
                                u"vacuumed"_s, u"vacuum failed"_s);
    if (services.prefs)
        lists.sessionPreferences = std::make_shared<PreferenceKeysCleaner>(
            *services.prefs, PreferenceKeysCleaner::Scope::session);

    // Draft writes are halted before the local work is cleared, so that a late write does not put
    // back what was just removed. The vacuum follows the deletions because it can only give back
    // space they have already freed.
    lists.signOut = LocalDataCleanerList{socket} + lists.serverCache + LocalDataCleanerList{halt} +
                    lists.localWork + LocalDataCleanerList{vacuum};
    // Leaves out the halt and the local work: a forced logout keeps what only this device holds.
    lists.forcedLogout =
        LocalDataCleanerList{socket} + lists.serverCache + LocalDataCleanerList{vacuum};
    if (lists.sessionPreferences) {
        lists.signOut.append(lists.sessionPreferences);
        lists.forcedLogout.append(lists.sessionPreferences);
    }
    lists.cache = lists.serverCache;
    return lists;
}

SessionCleanerRow
stepsCleanerRow(QString area, QString name, QString component, CleanerStage stage,
                std::function<std::vector<StepsCleaner::Step>(const AreaStores &)> steps,
                QString successText, QString failureText)
{
    SessionCleanerRow row{std::move(area), name, stage, {}};
    // `steps` runs when the row is made into a cleaner, so it sees that session's stores. The
    // captures are copied out, not moved, which lets one row make a cleaner again for a later
    // session.
    row.make = [name, component = std::move(component), steps = std::move(steps),
                successText = std::move(successText),
                failureText = std::move(failureText)](const AreaStores &stores) {
        return cleaner(name, component, steps(stores), successText, failureText);
    };
    return row;
}

std::function<QCoro::Task<VoidResult>()>
fileCacheClearHook(std::function<std::shared_ptr<ClearCacheUseCase>()> current)
{
    return [current = std::move(current)]() -> QCoro::Task<VoidResult> {
        // `current` is asked when the step runs, so it gives the use case of that moment. The
        // local shared pointer keeps the use case alive across the await.
        const std::shared_ptr<ClearCacheUseCase> clearing = current ? current() : nullptr;
        if (!clearing)
            co_return VoidResult::success();
        auto running = clearing->call();
        co_return co_await std::move(running);
    };
}

} // namespace tavrin
