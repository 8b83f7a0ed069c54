#pragma once

#include "core/prefs/auto_download_settings.h"
#include "core/time/instant.h"
#include "features/chat/domain/attachment_download.h"

#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace tavrin {

class DataStorageRepository;

/// Hands the attachments of newly arrived messages to the download queue as
/// automatic jobs, by kind, as the data-storage switches allow. Each
/// attachment is offered at most once per session. UI thread.
class AttachmentAutoDownloadService final {
public:
    /// The queue's enqueue.
    using HandOff = std::function<QCoro::Task<bool>(AttachmentDownloadJob)>;

    AttachmentAutoDownloadService(std::shared_ptr<DataStorageRepository> storage, HandOff handOff);

    /// Queues the eligible attachments together; completes when each queued
    /// download has ended (callers need not wait).
    [[nodiscard]] QCoro::Task<> downloadEligible(QList<Attachment> attachments);
    /// The instant before which merely caught-up history is not downloaded
    /// automatically: the first time it was asked for on this device.
    [[nodiscard]] QCoro::Task<Instant> catchUpStartedAt();

    /// Which switch decides an attachment, first matching rule: audio type,
    /// audio extension, image extension, video extension or type, else files.
    [[nodiscard]] static bool isEnabledFor(const Attachment &attachment, const QString &extension,
                                           const AutoDownloadSettings &settings);

private:
    [[nodiscard]] QList<AttachmentDownloadJob> eligibleJobs(const QList<Attachment> &attachments);

    std::shared_ptr<DataStorageRepository> m_storage;
    HandOff m_handOff;
    QSet<QString> m_handedOver;
};

} // namespace tavrin
