#pragma once

#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "features/chat/domain/attachment_auto_download_service.h"
#include "features/chat/domain/attachment_download_queue.h"

#include <QString>

#include <memory>

namespace tavrin {

class AttachmentRepository;
class DownloadedAttachmentRepository;
class SaveFileUtil;

/// The attachment transfers of the session; the composition sets the
/// service-backed one (features/chat/data, attachmentRepositoryImplOverride).
extern const Provider<std::shared_ptr<AttachmentRepository>> attachmentRepositoryProvider;
/// Where downloads were saved; the composition sets the database-backed one.
extern const Provider<std::shared_ptr<DownloadedAttachmentRepository>>
    downloadedAttachmentRepositoryProvider;
/// The private folder of partial downloads: "attachment_downloads" under the
/// user's cache folder.
extern const Provider<QString> attachmentDownloadFolderProvider;
/// How finished downloads reach the user's downloads folder.
extern const Provider<std::shared_ptr<const SaveFileUtil>> attachmentSaverProvider;
/// The session's one download queue, kept for the whole container.
extern const NotifierProvider<AttachmentDownloadQueue> attachmentDownloadQueueProvider;
/// Automatic download of incoming media into that queue.
extern const Provider<std::shared_ptr<AttachmentAutoDownloadService>>
    attachmentAutoDownloadServiceProvider;

} // namespace tavrin
