/*
 * Downloads attachments through a bounded set of worker coroutines fed by two lanes, and publishes
 * progress and outcomes as state. A job enters through admit, is taken by runWorker, goes through
 * process (fetch to a partial file, save, record, discard) and ends when its shared result is
 * completed. m_jobs holds the waiting and running jobs by attachment id, so a repeated request
 * joins the earlier one. Pausing and abandoning flag the job before cancelling it, and the worker
 * reads the flags afterwards. Coroutines can outlive the queue, so they check an alive token
 * before touching members.
 */
#include "features/chat/domain/attachment_download_queue.h"

#include "core/async/detached_task.h"
#include "core/async/wake_once.h"
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/storage/private_files.h"
#include "core/time/clock.h"
#include "features/chat/domain/attachment_download_logging.h"
#include "features/chat/domain/chat_repositories.h"
#include "features/chat/domain/downloaded_attachment_repository.h"
#include "utils/files/save_file_util.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {

// A one-time answer that several coroutines can wait for. For a job, true means its file was
// saved; m_restored uses the same type to mark the end of restoring.
struct AttachmentDownloadQueue::SharedResult {
    std::optional<bool> value;
    std::vector<std::shared_ptr<WakeOnce>> waiters;

    // The first completion wins: pause, abandon and the worker may each try.
    void complete(bool result)
    {
        if (value)
            return;
        value = result;
        // The value is set and the list emptied before waking, since a woken coroutine may run at
        // once, read the value and reach this object again.
        const auto woken = std::exchange(waiters, {});
        for (const auto &waiter : woken)
            waiter->wake();
    }
};

struct AttachmentDownloadQueue::QueuedJob {
    AttachmentDownloadJob job;
    std::shared_ptr<SharedResult> result = std::make_shared<SharedResult>();
    // Starts below 0 so that a first report of 0 percent still counts as a change.
    int lastPercent = -1;
    // Set by abandonAll: no outcome or progress is published any more, and the partial file is
    // discarded.
    bool abandoned = false;
    // Keeps a failed fetch from being reported as an error, since the cancel was asked for.
    bool pauseRequested = false;
    bool resumeAsManual = false;
    std::optional<double> lastPartialFraction;
    CancelSource cancel;
    // Can be raised to Manual while job.kind stays Auto, so decisions about a queued job read this
    // field.
    AttachmentDownloadKind lane = AttachmentDownloadKind::Manual;
};

namespace {

const QString kDownloadQueueComponent = u"AttachmentDownloadQueue"_s;

// Takes the pointer by value so that the coroutine keeps the result alive after the job has left
// the queue.
QCoro::Task<bool> awaitDownloadResult(std::shared_ptr<AttachmentDownloadQueue::SharedResult> result)
{
    if (!result->value) {
        auto wake = std::make_shared<WakeOnce>();
        result->waiters.push_back(wake);
        co_await *wake;
    }
    co_return result->value.value_or(false);
}

// Removes the partial files (and their validators) last modified at or before
// `cutoff`; `strays` also removes validators left without a partial file.
QCoro::Task<> sweepDownloadFolder(std::shared_ptr<AttachmentRepository> attachments, QString folder,
                                  QDateTime cutoff, bool strays)
{
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        if (name.endsWith(attachment_partial::kPartSuffix)) {
            if (file.lastModified() > cutoff)
                continue;
            auto discarding = attachments->discardPartialDownload(file.absoluteFilePath());
            co_await std::move(discarding);
        } else if (strays && name.endsWith(attachment_partial::kValidatorSuffix)) {
            const QString partial =
                file.absoluteFilePath().chopped(attachment_partial::kValidatorSuffix.size());
            // A validator removed along with its partial above is no stray.
            if (!QFileInfo::exists(partial) && QFileInfo::exists(file.absoluteFilePath()) &&
                !QFile::remove(file.absoluteFilePath()))
                devWarn(lcChatDownloadQueue(), kDownloadQueueComponent, u"temp sweep failed"_s);
        }
    }
}

} // namespace

AttachmentDownloadQueue::AttachmentDownloadQueue(AttachmentDownloadQueueServices services,
                                                 Clock &clock)
    : StateNotifier(AttachmentDownloadQueueState{})
    , m_services(std::move(services))
    , m_clock(clock)
    , m_restored(std::make_shared<SharedResult>())
{
    if (!makePrivateFolder(m_services.folder))
        devWarn(lcChatDownloadQueue(), kDownloadQueueComponent, u"partial restore failed"_s);
    startDetached(restorePartials());
}

AttachmentDownloadQueue::~AttachmentDownloadQueue()
{
    // Invalidated first, because cancelling and completing below can resume coroutines that would
    // otherwise use members of a dying queue.
    m_alive.invalidate();
    // Transfers stop with the session; their partial files stay for the next run.
    std::vector<std::shared_ptr<SharedResult>> ended;
    const QHash<QString, JobPtr> jobs = std::exchange(m_jobs, {});
    for (const JobPtr &record : jobs) {
        record->cancel.cancel();
        ended.push_back(record->result);
    }
    m_manualLane.clear();
    m_autoLane.clear();
    for (const auto &result : ended)
        result->complete(false);
    m_restored->complete(false);
}

std::optional<QString> AttachmentDownloadQueue::partialPathOf(const QString &attachmentId) const
{
    return attachment_partial::pathFor(m_services.folder, attachmentId);
}

QCoro::Task<> AttachmentDownloadQueue::restored()
{
    auto waiting = awaitDownloadResult(m_restored);
    co_await std::move(waiting);
}

// Not a coroutine itself: admit runs during the call, so the job is queued even when the returned
// task is dropped, as runWorker does for a restart.
QCoro::Task<bool> AttachmentDownloadQueue::enqueue(AttachmentDownloadJob job)
{
    return awaitDownloadResult(admit(std::move(job)));
}

std::shared_ptr<AttachmentDownloadQueue::SharedResult>
AttachmentDownloadQueue::admit(AttachmentDownloadJob job)
{
    const QString id = job.attachmentId;
    // One job per id: a second request gets the first one's result, and a manual one can also
    // raise its priority.
    if (const JobPtr existing = m_jobs.value(id)) {
        if (existing->pauseRequested && job.kind == AttachmentDownloadKind::Manual)
            existing->resumeAsManual = true;
        promoteIfManual(existing, job.kind);
        return existing->result;
    }
    if (job.kind == AttachmentDownloadKind::Auto && m_pausedIds.contains(id)) {
        // The user paused it in this session: never restarted automatically.
        auto refused = std::make_shared<SharedResult>();
        refused->complete(false);
        return refused;
    }
    if (job.kind == AttachmentDownloadKind::Manual)
        m_pausedIds.remove(id);

    auto record = std::make_shared<QueuedJob>();
    record->lane = job.kind;
    record->job = std::move(job);
    m_jobs.insert(id, record);
    (record->lane == AttachmentDownloadKind::Manual ? m_manualLane : m_autoLane).push_back(record);
    // A job paused at 0.4 restarts at 0.4 instead of jumping back to 0. This is published before
    // startWorkers, since a worker may begin at once and publish progress of its own.
    const std::optional<AttachmentDownloadProgress> earlier = state().progressOf(id);
    publishProgress(id, {earlier ? earlier->fraction : 0.0, false});
    startWorkers();
    return record->result;
}

// A waiting job moves to the end of the manual lane. A job already running is in neither lane, so
// just its lane field changes, which is enough for its outcome to be published.
void AttachmentDownloadQueue::promoteIfManual(const JobPtr &record, AttachmentDownloadKind kind)
{
    if (kind != AttachmentDownloadKind::Manual || record->lane == AttachmentDownloadKind::Manual)
        return;
    record->lane = AttachmentDownloadKind::Manual;
    const auto waiting = std::find(m_autoLane.begin(), m_autoLane.end(), record);
    if (waiting != m_autoLane.end()) {
        m_autoLane.erase(waiting);
        m_manualLane.push_back(record);
    }
}

void AttachmentDownloadQueue::startWorkers()
{
    while (m_runningWorkers < kWorkerCount && (!m_manualLane.empty() || !m_autoLane.empty())) {
        // Counted before the start, because a worker can run at once and lower the count again
        // when it finds no job.
        ++m_runningWorkers;
        startDetached(runWorker());
    }
}

AttachmentDownloadQueue::JobPtr AttachmentDownloadQueue::takeNext()
{
    for (std::deque<JobPtr> *lane : {&m_manualLane, &m_autoLane}) {
        if (!lane->empty()) {
            JobPtr next = lane->front();
            lane->pop_front();
            return next;
        }
    }
    return nullptr;
}

QCoro::Task<> AttachmentDownloadQueue::runWorker()
{
    const AliveToken queueAlive = m_alive.token();
    for (;;) {
        const JobPtr record = takeNext();
        if (!record) {
            --m_runningWorkers;
            co_return;
        }
        bool result = false;
        try {
            // process gets its own copy of the services, so it can finish a save after the queue
            // is gone.
            auto processing = process(record, m_services);
            result = co_await std::move(processing);
        } catch (const std::exception &) {
            result = false;
            if (queueAlive)
                devWarn(lcChatDownloadQueue(), kDownloadQueueComponent,
                        u"worker failed on "_s + record->job.attachmentId);
        }
        if (!queueAlive) {
            record->result->complete(result);
            co_return;
        }
        const QString id = record->job.attachmentId;
        if (m_jobs.value(id) == record)
            m_jobs.remove(id);
        // A fetch that broke off with 30 percent on disk is shown as paused at 0.3 although no one
        // asked for a pause; with nothing on disk and no pause request, the entry is cleared.
        const bool paused = !result && !record->abandoned &&
                            (record->pauseRequested || record->lastPartialFraction.has_value());
        if (paused)
            markPaused(id, record->lastPartialFraction);
        else if (!record->abandoned)
            clearProgress(id);
        // Completed after the state is up to date, so waiting callers see the final progress; they
        // may also destroy the queue, hence the check that follows.
        record->result->complete(result);
        if (!queueAlive)
            co_return;
        // Pause then download again before the transfer had stopped: start it anew.
        if (paused && record->pauseRequested && record->resumeAsManual) {
            auto again = enqueue(record->job.manualJob());
            Q_UNUSED(again);
        }
    }
}

QCoro::Task<bool> AttachmentDownloadQueue::process(JobPtr record,
                                                   AttachmentDownloadQueueServices services)
{
    const AliveToken queueAlive = m_alive.token();
    const QString id = record->job.attachmentId;
    const std::optional<QString> partialPath = attachment_partial::pathFor(services.folder, id);
    if (!partialPath) {
        publishOutcome(record, QString(), std::nullopt, true);
        co_return false;
    }
    AttachmentRepository::Progress onProgress =
        [this, queueAlive, weak = std::weak_ptr<QueuedJob>(record)](qint64 received, qint64 total) {
            // The callback holds the job weakly and checks the queue's token, so a late report
            // after either is gone does nothing.
            const JobPtr held = weak.lock();
            if (queueAlive && held)
                reportProgress(held, received, total);
        };
    auto downloading = services.attachments->downloadFileTo(
        record->cancel.token(), record->job.fileUrl, std::move(onProgress), kTransferReceiveTimeout,
        *partialPath);
    const VoidResult fetched = co_await std::move(downloading);
    // A queue that is gone leaves the partial file for the next run to restore.
    if (!queueAlive)
        co_return false;
    // Tested before the fetch result, so even a completed download is thrown away once abandoned.
    if (record->abandoned) {
        auto discarding = services.attachments->discardPartialDownload(*partialPath);
        co_await std::move(discarding);
        co_return false;
    }
    if (const Failure *failure = fetched.failure()) {
        auto measuring = services.attachments->partialDownloadProgress(*partialPath);
        const std::optional<double> partial = co_await std::move(measuring);
        if (!queueAlive)
            co_return false;
        record->lastPartialFraction = partial;
        if (!record->pauseRequested) {
            devLog(lcChatDownloadQueue(), kDownloadQueueComponent,
                   u"fetch failed for "_s + id + u": "_s + failureLogText(*failure));
            publishOutcome(record, failure->message, std::nullopt, true);
        }
        // A partial file with bytes stays for a later resume; the worker shows it paused.
        if (!partial) {
            auto discarding = services.attachments->discardPartialDownload(*partialPath);
            co_await std::move(discarding);
        }
        co_return false;
    }

    publishProgress(id, {1.0, false});
    auto saving =
        services.saver->saveStreamedFile(record->job.extension, record->job.baseName, *partialPath);
    const SaveFileResult saved = co_await std::move(saving);
    if (saved.path && services.downloaded) {
        // Recording goes on after the queue is gone, but m_clock is a member and out of reach
        // then, so the system clock is read.
        const Instant now =
            queueAlive ? m_clock.now()
                       : Instant::fromDateTime(QDateTime::currentDateTimeUtc()).value_or(Instant());
        auto recording = services.downloaded->recordDownload(id, now, *saved.path);
        co_await std::move(recording);
    }
    if (queueAlive) {
        publishOutcome(record, std::nullopt, saved.failure, saved.publishedPublicly);
        devLog(lcChatDownloadQueue(), kDownloadQueueComponent,
               id + u" kind="_s + attachmentDownloadKindName(record->lane) + u" saved="_s +
                   (saved.path ? u"true"_s : u"false"_s));
    }
    // The partial file is discarded whether or not the save succeeded, so after a failed save
    // there is nothing left to resume.
    auto discarding = services.attachments->discardPartialDownload(*partialPath);
    co_await std::move(discarding);
    co_return saved.path.has_value();
}

// Shows partial files left by an earlier run as paused entries without starting them. It can
// overlap with new requests, so the state is checked again after each measurement.
QCoro::Task<> AttachmentDownloadQueue::restorePartials()
{
    const AliveToken queueAlive = m_alive.token();
    // abandonAll raises m_generation, and a mismatch later ends this restore so that it cannot
    // bring back what was just cleared.
    const int generation = m_generation;
    const AttachmentDownloadQueueServices services = m_services;
    const std::shared_ptr<SharedResult> done = m_restored;
    // Partial files last modified at least kPartialMaxAge ago are removed first, so the listing
    // below does not offer them.
    const QDateTime cutoff =
        m_clock.now().toDateTime().addSecs(-std::chrono::seconds(kPartialMaxAge).count());
    auto sweeping = sweepDownloadFolder(services.attachments, services.folder, cutoff, false);
    co_await std::move(sweeping);
    const QFileInfoList files = QDir(services.folder).entryInfoList(QDir::Files);
    for (const QFileInfo &file : files) {
        if (!queueAlive || generation != m_generation)
            break;
        const std::optional<QString> id = attachment_partial::attachmentIdOf(file.fileName());
        if (!id)
            continue;
        auto measuring = services.attachments->partialDownloadProgress(file.absoluteFilePath());
        const std::optional<double> fraction = co_await std::move(measuring);
        if (!queueAlive || generation != m_generation)
            break;
        // A job queued or an entry published while this was measuring wins over the file's old
        // state.
        if (!fraction || m_jobs.contains(*id) || state().progressOf(*id))
            continue;
        // Interrupted in an earlier run: shown paused until the user resumes it.
        publishProgress(*id, {*fraction, true});
    }
    done->complete(true);
}

// Publishes when the whole percent changes: 50 of 200 bytes gives 25, and 51 of 200 gives 25.5,
// floored to 25, so nothing new is published. With a total of 0 or less no fraction can be worked
// out.
void AttachmentDownloadQueue::reportProgress(const JobPtr &record, qint64 received, qint64 total)
{
    if (total <= 0 || record->abandoned)
        return;
    const double fraction = std::clamp(double(received) / double(total), 0.0, 1.0);
    const int percent = int(std::floor(100.0 * fraction));
    if (percent == record->lastPercent)
        return;
    record->lastPercent = percent;
    publishProgress(record->job.attachmentId, {fraction, false});
}

// Reports jobs in the manual lane, which includes automatic ones that were promoted; other
// automatic jobs end without an outcome.
void AttachmentDownloadQueue::publishOutcome(const JobPtr &record,
                                             std::optional<QString> downloadError,
                                             std::optional<SaveFileFailure> saveFailure,
                                             bool publishedPublicly)
{
    if (record->lane != AttachmentDownloadKind::Manual || record->abandoned)
        return;
    AttachmentDownloadQueueState next = state();
    next.pendingOutcomes.append(AttachmentDownloadOutcome{
        m_nextOutcomeId++, std::move(downloadError), saveFailure, publishedPublicly});
    setState(std::move(next));
}

void AttachmentDownloadQueue::publishProgress(const QString &id,
                                              AttachmentDownloadProgress progress)
{
    setState(state().withProgress(id, progress));
}

void AttachmentDownloadQueue::markPaused(const QString &id, std::optional<double> fraction)
{
    const std::optional<AttachmentDownloadProgress> current = state().progressOf(id);
    publishProgress(id, {fraction.value_or(current ? current->fraction : 0.0), true});
}

void AttachmentDownloadQueue::clearProgress(const QString &id)
{
    if (state().progressOf(id))
        setState(state().without(id));
}

// A waiting job is finished here, as no worker holds it; a running one is just cancelled, and its
// worker marks it paused when the transfer returns. Unknown ids and repeated calls do nothing.
void AttachmentDownloadQueue::pause(QString attachmentId)
{
    const JobPtr record = m_jobs.value(attachmentId);
    if (!record || record->pauseRequested)
        return;
    record->pauseRequested = true;
    m_pausedIds.insert(attachmentId);
    for (std::deque<JobPtr> *lane : {&m_manualLane, &m_autoLane}) {
        const auto waiting = std::find(lane->begin(), lane->end(), record);
        if (waiting == lane->end())
            continue;
        lane->erase(waiting);
        m_jobs.remove(attachmentId);
        markPaused(attachmentId, std::nullopt);
        record->result->complete(false);
        return;
    }
    record->cancel.cancel();
}

// Matches by id, so outcomes that arrived since the caller read the state stay pending; the state
// is published only if something was removed.
void AttachmentDownloadQueue::acknowledgeOutcomes(QList<AttachmentDownloadOutcome> outcomes)
{
    if (outcomes.isEmpty())
        return;
    AttachmentDownloadQueueState next = state();
    const qsizetype removed =
        next.pendingOutcomes.removeIf([&](const AttachmentDownloadOutcome &o) {
            return std::any_of(
                outcomes.cbegin(), outcomes.cend(),
                [&](const AttachmentDownloadOutcome &given) { return given.id == o.id; });
        });
    if (removed > 0)
        setState(std::move(next));
}

// Stops and forgets the queued and running jobs, then sweeps the folder. The task ends after the
// sweep, so a caller that depends on it has to await the task.
QCoro::Task<> AttachmentDownloadQueue::abandonAll()
{
    std::vector<std::shared_ptr<SharedResult>> waiting;
    // The lanes are emptied before any cancel, so a worker freed by one finds no waiting job to
    // start.
    for (std::deque<JobPtr> *lane : {&m_manualLane, &m_autoLane}) {
        for (const JobPtr &record : std::exchange(*lane, {})) {
            record->abandoned = true;
            m_jobs.remove(record->job.attachmentId);
            waiting.push_back(record->result);
        }
    }
    // A cancel ends its transfer at once, and the worker then takes the job out
    // of m_jobs: cancel from a copy, with every job already marked abandoned.
    const QList<JobPtr> transferring = m_jobs.values();
    std::vector<std::shared_ptr<SharedResult>> running;
    for (const JobPtr &record : transferring) {
        record->abandoned = true;
        running.push_back(record->result);
    }
    for (const JobPtr &record : transferring)
        record->cancel.cancel();
    m_pausedIds.clear();
    ++m_generation;
    setState(AttachmentDownloadQueueState{});
    // Copied while the queue still exists, because the waits below may outlast it.
    const std::shared_ptr<AttachmentRepository> attachments = m_services.attachments;
    const QString folder = m_services.folder;
    for (const auto &result : waiting)
        result->complete(false);
    // The cancelled transfers end at once; the folder is swept after them.
    for (const auto &result : running) {
        auto stopping = awaitDownloadResult(result);
        co_await std::move(stopping);
    }
    // A cutoff 100 years ahead puts files of any ordinary age within reach, so fresh partial files
    // go too, along with stray validators.
    auto sweeping = sweepDownloadFolder(attachments, folder,
                                        QDateTime::currentDateTimeUtc().addYears(100), true);
    co_await std::move(sweeping);
}

} // namespace tavrin
