#include "app/attachment_view_wiring.h"

#include "core/state/provider_container.h"
#include "features/chat/data/chat_media_data_providers.h"
#include "features/chat/presentation/attachment_views/attachment_view_ports.h"
#include "features/chat/presentation/composer/composer_ports.h"
#include "features/chat/presentation/room_providers.h"
#include "features/conversations/presentation/conversation_list_providers.h"

namespace tavrin {

std::vector<Override> attachmentViewOverrides()
{
    std::vector<Override> overrides;
    overrides.push_back(
        attachmentConversationRulesProvider.overrideWith([](Ref &ref, const QString &slug) {
            // Outside a conversation nothing is withdrawn and nothing watermarked.
            if (slug.isEmpty())
                return AttachmentConversationRules{};
            const ConversationPermissionPolicy policy =
                ref.watch(conversationPermissionPolicyProvider(slug));
            AttachmentConversationRules rules;
            rules.allowsDownload = policy.allowsDownload;
            rules.allowsCopy = policy.allowsCopy;
            if (ref.watch(isConversationConfidentialProvider(slug))) {
                const RoomViewer viewer = ref.watch(roomViewerProvider);
                rules.watermarkName = viewer.name.value_or(viewer.id.value_or(QString()));
            }
            return rules;
        }));
    overrides.push_back(audioWaveformPortProvider.overrideWith([](Ref &ref, const QString &id) {
        const AsyncValue<std::optional<QList<int>>> stored = ref.watch(audioWaveformProvider(id));
        return stored.value() ? *stored.value() : std::optional<QList<int>>();
    }));
    // The image viewer's "Edit" hands the picture to the conversation's composer.
    overrides.push_back(imageEditHandoffProvider.overrideWith([](Ref &ref) {
        ProviderContainer *container = &ref.container();
        return ImageEditHandoff([container](QString slug, ImageEditHandoffItem item) {
            handImageToComposer(*container, slug,
                                ComposerHandedImage{item.path, item.fileName, item.size});
        });
    }));
    return overrides;
}

} // namespace tavrin
