/*
 * Connects attachments to the rest of the application in two ways. The rows clear stored
 * attachment data: downloaded files with their records in one stage, waveforms in another. The
 * overrides give the media views what they need from conversations, storage and the composer,
 * mostly by watching other providers so that the views' values follow a change.
 */
#include "app/attachment_view_wiring.h"

#include "app/logging.h"
#include "app/root/area_registry.h"
#include "app/session_cleaners.h"
#include "base_repositories/local_persistence/audio_waveforms_dao.h"
#include "base_repositories/local_persistence/downloaded_attachments_dao.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "features/chat/data/chat_media_data_providers.h"
#include "features/chat/presentation/attachment_views/attachment_view_ports.h"
#include "features/chat/presentation/composer/composer_ports.h"
#include "features/chat/presentation/room_providers.h"
#include "features/conversations/presentation/conversation_list_providers.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Downloaded attachments: the recorded files first, then their records.
StepsCleaner::Step deleteDownloadedAttachments(AppDatabase *db)
{
    // The coroutine reads db from the lambda's own capture, also after its first suspension, so
    // the step object has to stay alive until the task has finished.
    return [db]() -> QCoro::Task<VoidResult> {
        // Without a database there is nothing recorded to delete, which counts as success.
        if (!db)
            co_return VoidResult::success();
        auto listing = db->downloadedAttachmentsDao().getAll();
        const Result<std::vector<DownloadedAttachmentRow>> rows = co_await std::move(listing);
        // A failed listing ends the step before a file or record is touched, so a later run can
        // still find them all.
        if (const Failure *failure = rows.failure())
            co_return VoidResult(*failure);
        for (const DownloadedAttachmentRow &row : *rows.data()) {
            // A file that is already gone is passed over silently. One that cannot be removed is
            // only logged, so it does not keep the remaining files from being deleted.
            if (QFile::exists(row.filePath) && !QFile::remove(row.filePath))
                devWarn(lcAppCleaners(), u"DownloadedAttachmentsCleaner",
                        u"could not delete a downloaded file"_s);
        }
        // The records go after the loop because they hold the paths it works from; deleted first,
        // they would leave the files with nothing pointing to them.
        auto deleting = db->downloadedAttachmentsDao().deleteAll();
        const Result<int> deleted = co_await std::move(deleting);
        if (const Failure *failure = deleted.failure())
            co_return VoidResult(*failure);
        co_return VoidResult::success();
    };
}

} // namespace

void addAttachmentRows(AreaRegistry &rows)
{
    rows.add(stepsCleanerRow(
        u"attachments"_s, u"downloaded_attachments"_s, u"DownloadedAttachmentsCleaner"_s,
        CleanerStage::serverCache, [](const AreaStores &stores) {
            return std::vector<StepsCleaner::Step>{deleteDownloadedAttachments(stores.database)};
        }));
    // Kept as a row of its own because waveforms belong to the local-work stage, not to the
    // server-cache stage of the downloads.
    rows.add(stepsCleanerRow(
        u"attachments"_s, u"audio_waveforms"_s, u"AudioWaveformsCleaner"_s, CleanerStage::localWork,
        [](const AreaStores &stores) {
            return std::vector<StepsCleaner::Step>{
                deleteAllRowsOf(stores.database, &AppDatabase::audioWaveformsDao)};
        },
        u"cleared"_s, u"Waveform clear failed"_s));
}

std::vector<Override> attachmentViewOverrides()
{
    std::vector<Override> overrides;
    overrides.push_back(
        attachmentConversationRulesProvider.overrideWith([](Ref &ref, const QString &slug) {
            // Outside a conversation nothing is withdrawn and nothing watermarked.
            if (slug.isEmpty())
                return AttachmentConversationRules{};
            // Watched, not read once, so a change of the conversation's permissions rebuilds the
            // rules for this slug.
            const ConversationPermissionPolicy policy =
                ref.watch(conversationPermissionPolicyProvider(slug));
            AttachmentConversationRules rules;
            rules.allowsDownload = policy.allowsDownload;
            rules.allowsCopy = policy.allowsCopy;
            if (ref.watch(isConversationConfidentialProvider(slug))) {
                // The viewer is watched only inside this branch, so a change of viewer does not
                // rebuild the rules of ordinary conversations.
                const RoomViewer viewer = ref.watch(roomViewerProvider);
                // The name wins, then the id, then an empty text: a viewer with no name and id
                // "u7" is marked "u7".
                rules.watermarkName = viewer.name.value_or(viewer.id.value_or(QString()));
            }
            return rules;
        }));
    overrides.push_back(audioWaveformPortProvider.overrideWith([](Ref &ref, const QString &id) {
        // Folds two levels of absence into one: a waveform still loading or failed with no value,
        // and one that was never stored, both come out as an empty optional.
        const AsyncValue<std::optional<QList<int>>> stored = ref.watch(audioWaveformProvider(id));
        return stored.value() ? *stored.value() : std::optional<QList<int>>();
    }));
    // The image viewer's "Edit" hands the picture to the conversation's composer.
    overrides.push_back(imageEditHandoffProvider.overrideWith([](Ref &ref) {
        // The handoff is called after this builder has returned, so it keeps the container's
        // address instead of the builder's ref. The container has to outlive it.
        ProviderContainer *container = &ref.container();
        return ImageEditHandoff([container](QString slug, ImageEditHandoffItem item) {
            handImageToComposer(*container, slug,
                                ComposerHandedImage{item.path, item.fileName, item.size});
        });
    }));
    return overrides;
}

} // namespace tavrin
