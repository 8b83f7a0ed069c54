/*
 * Builds the overrides that bind two chat providers to their concrete classes. Each factory runs
 * with the provider's `Ref` and hands that ref's clock to what it creates.
 */
#include "features/chat/data/link_preview_data_providers.h"

#include "features/chat/data/link_preview_fetcher.h"
#include "features/chat/data/mpv_chat_audio_gateway.h"
#include "features/chat/domain/link_previews.h"

namespace tavrin {

Override openGraphFetcherImplOverride()
{
    return openGraphFetcherProvider.overrideWith([](Ref &ref) -> std::shared_ptr<OpenGraphFetcher> {
        // The fetcher and its resolver get the same clock, so the lookup timeout and the fetch
        // deadline run on one time source. The policy argument is left at its default, public
        // internet only.
        return std::make_shared<LinkPreviewFetcher>(
            ref.clock(), std::make_shared<SystemLinkPreviewResolver>(ref.clock()));
    });
}

Override chatAudioGatewayImplOverride()
{
    return chatAudioGatewayProvider.overrideWith([](Ref &ref) -> std::shared_ptr<ChatAudioGateway> {
        return std::make_shared<MpvChatAudioGateway>(ref.clock(), MpvChatAudioGateway::Options{});
    });
}

} // namespace tavrin
