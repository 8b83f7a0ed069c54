#include "features/ai_settings/data/ai_settings_data_providers.h"

#include "base_repositories/api/base_api_providers.h"
#include "features/ai_settings/data/ai_api_service_impl.h"
#include "features/ai_settings/data/voice_ai_service_impl.h"
#include "features/ai_settings/domain/ai_api_providers.h"
#include "features/ai_settings/domain/voice_providers.h"

namespace tavrin {

std::vector<Override> aiSettingsDataOverrides(QString baseUrl)
{
    std::vector<Override> overrides;
    overrides.push_back(
        aiApiServiceProvider.overrideWith([baseUrl](Ref &ref) -> std::shared_ptr<AiApiService> {
            return overSessionApi<AiApiService>(ref, baseUrl, [](BaseAPIService &api) {
                return std::make_shared<AiApiServiceImpl>(api);
            });
        }));
    overrides.push_back(
        voiceAiServiceProvider.overrideWith([baseUrl](Ref &ref) -> std::shared_ptr<VoiceAiService> {
            return overSessionApi<VoiceAiService>(ref, baseUrl, [](BaseAPIService &api) {
                return std::make_shared<VoiceAiServiceImpl>(api);
            });
        }));
    return overrides;
}

} // namespace tavrin
