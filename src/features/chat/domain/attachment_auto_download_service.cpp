/*
 * Chooses which attachments of a batch to download unasked and passes them to the queue through a
 * callback. A batch is filtered by the stored switches and by a set of ids already handed over,
 * turned into jobs, handed off together and then awaited. That set lives as long as the service
 * and is what stops a later batch from offering the same attachment again.
 */
#include "features/chat/domain/attachment_auto_download_service.h"

#include "core/logging/dev_log.h"
#include "core/prefs/data_storage_repository.h"
#include "features/chat/domain/attachment_download_logging.h"
#include "utils/files/util_attachment_extension.h"

#include <QStringList>

#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kAutoDownloadComponent = u"AttachmentAutoDownloadService"_s;

// Matching is exact, so an extension must arrive in lower case and without its dot.
const QSet<QString> &autoDownloadAudioExtensions()
{
    static const QSet<QString> set{u"mp3"_s,  u"m4a"_s, u"wav"_s,  u"ogg"_s,
                                   u"opus"_s, u"aac"_s, u"flac"_s, u"amr"_s};
    return set;
}

const QSet<QString> &autoDownloadImageExtensions()
{
    static const QSet<QString> set{u"jpg"_s,  u"jpeg"_s, u"png"_s, u"gif"_s,  u"webp"_s, u"bmp"_s,
                                   u"heic"_s, u"heif"_s, u"svg"_s, u"tiff"_s, u"ico"_s};
    return set;
}

const QSet<QString> &autoDownloadVideoExtensions()
{
    static const QSet<QString> set{u"mp4"_s,  u"mov"_s, u"avi"_s, u"mkv"_s,
                                   u"webm"_s, u"m4v"_s, u"wmv"_s, u"3gp"_s};
    return set;
}

QString autoDownloadFlag(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

// One hand-off awaited; its result is not needed.
QCoro::Task<> awaitAutoHandOff(QCoro::Task<bool> handOff)
{
    (void)co_await std::move(handOff);
}

} // namespace

AttachmentAutoDownloadService::AttachmentAutoDownloadService(
    std::shared_ptr<DataStorageRepository> storage, HandOff handOff)
    : m_storage(std::move(storage))
    , m_handOff(std::move(handOff))
{
}

// The order decides mixed cases: an Audio attachment ending in webm follows the audio switch, and
// a Video one ending in gif follows photos, because image extensions are tested before the video
// type.
bool AttachmentAutoDownloadService::isEnabledFor(const Attachment &attachment,
                                                 const QString &extension,
                                                 const AutoDownloadSettings &settings)
{
    if (attachment.type == AttachmentType::Audio ||
        autoDownloadAudioExtensions().contains(extension))
        return settings.audio;
    if (autoDownloadImageExtensions().contains(extension))
        return settings.photos;
    if (autoDownloadVideoExtensions().contains(extension) ||
        attachment.type == AttachmentType::Video)
        return settings.videos;
    return settings.documentsAndFiles;
}

QList<AttachmentDownloadJob>
AttachmentAutoDownloadService::eligibleJobs(const QList<Attachment> &attachments)
{
    if (!m_storage) {
        devWarn(lcChatDownloadQueue(), kAutoDownloadComponent,
                u"[AttachmentAutoDownload] settings unavailable — batch skipped"_s);
        return {};
    }
    // Read once per batch, so one set of switches judges the whole batch and a change counts from
    // the next one.
    const AutoDownloadSettings settings = m_storage->loadAutoDownloadSettings();
    if (!settings.photos && !settings.videos && !settings.documentsAndFiles && !settings.audio) {
        devLog(lcChatDownloadQueue(), kAutoDownloadComponent,
               u"[AttachmentAutoDownload] every toggle OFF — "_s +
                   QString::number(attachments.size()) + u" attachment(s) skipped"_s);
        return {};
    }
    QList<AttachmentDownloadJob> jobs;
    for (const Attachment &attachment : attachments) {
        if (m_handedOver.contains(attachment.id) || attachment.isPurged)
            continue;
        const QString extension = UtilAttachmentExtension::resolve(
            attachment.fileName ? std::optional<QStringView>(*attachment.fileName) : std::nullopt,
            attachment.fileUrl);
        // Skipped before its id is noted, so it can still be picked from a later batch once its
        // switch is on.
        if (!isEnabledFor(attachment, extension, settings))
            continue;
        // Noted before the download has even begun: a repeated id within one batch yields one job,
        // and a failed download is not offered again by this service.
        m_handedOver.insert(attachment.id);
        jobs.append(AttachmentDownloadJob::forAttachment(attachment, AttachmentDownloadKind::Auto));
    }
    devLog(lcChatDownloadQueue(), kAutoDownloadComponent,
           u"[AttachmentAutoDownload] queued "_s + QString::number(jobs.size()) + u"/"_s +
               QString::number(attachments.size()) + u" (toggles photos="_s +
               autoDownloadFlag(settings.photos) + u" videos="_s +
               autoDownloadFlag(settings.videos) + u" files="_s +
               autoDownloadFlag(settings.documentsAndFiles) + u" audio="_s +
               autoDownloadFlag(settings.audio) + u")"_s);
    return jobs;
}

QCoro::Task<> AttachmentAutoDownloadService::downloadEligible(QList<Attachment> attachments)
{
    // Tested before the jobs are built, because building them marks ids as handed over, and
    // without a callback they would be marked for nothing.
    if (attachments.isEmpty() || !m_handOff)
        co_return;
    // Every job is handed over before the first wait, so the service may go meanwhile.
    std::vector<QCoro::Task<bool>> handOffs;
    for (AttachmentDownloadJob &job : eligibleJobs(attachments))
        handOffs.push_back(m_handOff(std::move(job)));
    // Waits in list order, so this ends only after the slowest hand-off. Nothing from here on uses
    // a member.
    for (QCoro::Task<bool> &handOff : handOffs) {
        auto waiting = awaitAutoHandOff(std::move(handOff));
        co_await std::move(waiting);
    }
}

QCoro::Task<Instant> AttachmentAutoDownloadService::catchUpStartedAt()
{
    // The local reference keeps the storage alive during the wait, even if the service is
    // destroyed.
    const std::shared_ptr<DataStorageRepository> storage = m_storage;
    auto ensuring = storage->ensureAutoDownloadCatchUpFrom();
    co_return co_await std::move(ensuring);
}

} // namespace tavrin
