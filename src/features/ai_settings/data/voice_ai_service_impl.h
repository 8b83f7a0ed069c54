/*
 * Makes one object both the voice provider service and an API repository. It inherits the
 * constructors of BaseAPIRepo, so it is built just as that base is, and it adds no fields of its
 * own.
 */
#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "features/ai_settings/domain/voice_provider.h"

namespace tavrin {

/// VoiceAiService over the session's shared client of DEFAULT_URL.
class VoiceAiServiceImpl final
    : public VoiceAiService
    , public BaseAPIRepo {
public:
    using BaseAPIRepo::BaseAPIRepo;

    [[nodiscard]] QCoro::Task<Result<QList<VoiceProvider>>> getVoiceConfigs() override;
    [[nodiscard]] QCoro::Task<Result<VoiceProvider>> testAndSaveApiKey(QString apiKey,
                                                                       QString provider) override;
    [[nodiscard]] QCoro::Task<Result<bool>> disconnectProvider(QString id) override;
};

} // namespace tavrin
