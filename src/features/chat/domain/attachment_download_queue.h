#pragma once

#include "core/async/alive_guard.h"
#include "core/state/state_notifier.h"
#include "features/chat/domain/attachment_download.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

namespace tavrin {

class AttachmentRepository;
class Clock;
class DownloadedAttachmentRepository;
class SaveFileUtil;

/// What the queue fetches with, saves with and records in.
struct AttachmentDownloadQueueServices {
    std::shared_ptr<AttachmentRepository> attachments;
    std::shared_ptr<DownloadedAttachmentRepository> downloaded;
    std::shared_ptr<const SaveFileUtil> saver;
    /// The private folder of partial downloads ("attachment_downloads").
    QString folder;
};

/// Downloads message attachments into the user's download folders: a manual
/// and an automatic lane, at most three transfers at once (manual first),
/// pause and resume from the partial file, partial files of an earlier run
/// shown paused. Outcomes are published for manual downloads only. One per
/// session container; UI thread.
class AttachmentDownloadQueue final : public StateNotifier<AttachmentDownloadQueueState> {
public:
    static constexpr int kWorkerCount = 3;
    static constexpr std::chrono::seconds kPartialMaxAge{7 * 24 * 3600};
    static constexpr std::chrono::milliseconds kTransferReceiveTimeout{20'000};

    /// Starts the restore of partial files (after a sweep of those older than
    /// seven days). `clock` must outlive the queue.
    AttachmentDownloadQueue(AttachmentDownloadQueueServices services, Clock &clock);
    ~AttachmentDownloadQueue() override;

    /// True when the file was downloaded and saved; false when it was paused,
    /// abandoned, refused, failed or not saved. Callers asking for one
    /// attachment while it waits or runs share one result.
    [[nodiscard]] QCoro::Task<bool> enqueue(AttachmentDownloadJob job);
    /// Pauses a waiting or running download; its partial file stays.
    void pause(QString attachmentId);
    void acknowledgeOutcomes(QList<AttachmentDownloadOutcome> outcomes);
    /// Cancels everything, empties the state and the partial-file folder, and
    /// completes once the running transfers have stopped. The queue stays usable.
    [[nodiscard]] QCoro::Task<> abandonAll();

    /// Completes once the start-up restore has run.
    [[nodiscard]] QCoro::Task<> restored();
    [[nodiscard]] const QString &folder() const { return m_services.folder; }
    /// The partial file of an attachment, always inside folder().
    [[nodiscard]] std::optional<QString> partialPathOf(const QString &attachmentId) const;

    /// One shared boolean result (public for the queue's helpers only).
    struct SharedResult;

private:
    struct QueuedJob;
    using JobPtr = std::shared_ptr<QueuedJob>;

    [[nodiscard]] std::shared_ptr<SharedResult> admit(AttachmentDownloadJob job);
    void promoteIfManual(const JobPtr &record, AttachmentDownloadKind kind);
    void startWorkers();
    [[nodiscard]] JobPtr takeNext();
    QCoro::Task<> runWorker();
    [[nodiscard]] QCoro::Task<bool> process(JobPtr record,
                                            AttachmentDownloadQueueServices services);
    QCoro::Task<> restorePartials();
    void reportProgress(const JobPtr &record, qint64 received, qint64 total);
    void publishOutcome(const JobPtr &record, std::optional<QString> downloadError,
                        std::optional<SaveFileFailure> saveFailure, bool publishedPublicly);
    void publishProgress(const QString &id, AttachmentDownloadProgress progress);
    void markPaused(const QString &id, std::optional<double> fraction);
    void clearProgress(const QString &id);

    AttachmentDownloadQueueServices m_services;
    Clock &m_clock;
    std::deque<JobPtr> m_manualLane;
    std::deque<JobPtr> m_autoLane;
    QHash<QString, JobPtr> m_jobs;
    int m_runningWorkers = 0;
    int m_nextOutcomeId = 0;
    QSet<QString> m_pausedIds;
    int m_generation = 0;
    std::shared_ptr<SharedResult> m_restored;
    AliveGuard m_alive;
};

} // namespace tavrin
