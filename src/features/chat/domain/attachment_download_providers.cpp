/*
 * Wires the attachment download services together. The queue provider collects the two
 * repositories, the saver and the folder into one services value, which the new queue takes over
 * along with the clock from ref. The auto-download service gets a callback into that same queue,
 * so automatic and manual jobs share its lanes and its duplicate check.
 */
#include "features/chat/domain/attachment_download_providers.h"

#include "core/state/required_override.h"
#include "core/storage/private_files.h"
#include "features/chat/domain/chat_repositories.h"
#include "features/chat/domain/downloaded_attachment_repository.h"
#include "features/settings/domain/settings_providers.h"
#include "utils/files/save_file_util.h"

using namespace Qt::StringLiterals;

namespace tavrin {

// The queue calls this repository without a null test, so an override has to supply a real object.
const Provider<std::shared_ptr<AttachmentRepository>> attachmentRepositoryProvider{
    mustBeOverridden<std::shared_ptr<AttachmentRepository>>("attachmentRepositoryProvider"),
    {.name = "attachmentRepositoryProvider"}};

// The queue tests this pointer before use: with null, a file is still saved but not recorded.
const Provider<std::shared_ptr<DownloadedAttachmentRepository>>
    downloadedAttachmentRepositoryProvider{
        mustBeOverridden<std::shared_ptr<DownloadedAttachmentRepository>>(
            "downloadedAttachmentRepositoryProvider"),
        {.name = "downloadedAttachmentRepositoryProvider"}};

// The user's own cache folder, not the shared system temporary folder: another
// account on the machine must not be able to plant or read partial files.
const Provider<QString> attachmentDownloadFolderProvider{
    [](Ref &) { return privateCacheFolder(u"attachment_downloads"_s); },
    {.name = "attachmentDownloadFolderProvider"}};

const Provider<std::shared_ptr<const SaveFileUtil>> attachmentSaverProvider{
    [](Ref &) { return std::make_shared<const SaveFileUtil>(); },
    {.name = "attachmentSaverProvider"}};

const NotifierProvider<AttachmentDownloadQueue> attachmentDownloadQueueProvider{
    [](Ref &ref) {
        AttachmentDownloadQueueServices services;
        services.attachments = ref.watch(attachmentRepositoryProvider);
        services.downloaded = ref.watch(downloadedAttachmentRepositoryProvider);
        services.saver = ref.watch(attachmentSaverProvider);
        services.folder = ref.watch(attachmentDownloadFolderProvider);
        return std::make_unique<AttachmentDownloadQueue>(std::move(services), ref.clock());
    },
    {.name = "attachmentDownloadQueueProvider"}};

const Provider<std::shared_ptr<AttachmentAutoDownloadService>>
    attachmentAutoDownloadServiceProvider{
        [](Ref &ref) {
            // The callback below keeps this plain pointer, so the queue must outlive any use of
            // the service.
            AttachmentDownloadQueue *queue = &ref.read(attachmentDownloadQueueProvider.notifier());
            return std::make_shared<AttachmentAutoDownloadService>(
                ref.watch(dataStorageRepositoryProvider),
                [queue](AttachmentDownloadJob job) { return queue->enqueue(std::move(job)); });
        },
        {.name = "attachmentAutoDownloadServiceProvider"}};

} // namespace tavrin
