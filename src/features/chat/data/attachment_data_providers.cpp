/*
 * Supplies the chat attachment repositories with their data sources. Transfers go through the
 * session's API client, while download records, waveforms and message expiries each get their own
 * DAO from the session's database. The first two are overrides of providers declared in the domain
 * layer; the other two are providers defined here with their concrete classes.
 */
#include "features/chat/data/attachment_data_providers.h"

#include "base_repositories/api/base_api_providers.h"
#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/app_database_provider.h"
#include "features/chat/data/attachment_remote_data_source.h"
#include "features/chat/data/audio_waveform_repository.h"
#include "features/chat/data/downloaded_attachment_repository_impl.h"
#include "features/chat/data/message_expiry_repository.h"
#include "features/chat/domain/attachment_download_providers.h"

namespace tavrin {

Override attachmentRepositoryImplOverride(QString baseUrl)
{
    return attachmentRepositoryProvider.overrideWith(
        [baseUrl](Ref &ref) -> std::shared_ptr<AttachmentRepository> {
            // The builder's ref is captured by reference to reach the clock, so this callback must
            // run while that ref is still alive; it must not be stored for later use.
            return overSessionApi<AttachmentRepository>(ref, baseUrl, [&ref](BaseAPIService &api) {
                return std::make_shared<AttachmentRemoteDataSource>(api, ref.clock());
            });
        });
}

Override downloadedAttachmentRepositoryImplOverride()
{
    return downloadedAttachmentRepositoryProvider.overrideWith(
        [](Ref &ref) -> std::shared_ptr<DownloadedAttachmentRepository> {
            return std::make_shared<DownloadedAttachmentRepositoryImpl>(
                ref.watch(appDatabaseProvider)->downloadedAttachmentsDao());
        });
}

// Gets the clock besides its DAO, unlike the expiry repository below, which is built from its DAO
// alone.
const Provider<std::shared_ptr<AudioWaveformRepository>> audioWaveformRepositoryProvider{
    [](Ref &ref) {
        return std::make_shared<AudioWaveformRepository>(
            ref.watch(appDatabaseProvider)->audioWaveformsDao(), ref.clock());
    },
    {.name = "audioWaveformRepositoryProvider"}};

const Provider<std::shared_ptr<MessageExpiryRepository>> messageExpiryRepositoryProvider{
    [](Ref &ref) {
        return std::make_shared<MessageExpiryRepository>(
            ref.watch(appDatabaseProvider)->messageExpiriesDao());
    },
    {.name = "messageExpiryRepositoryProvider"}};

} // namespace tavrin
