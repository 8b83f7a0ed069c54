#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "features/ai_settings/domain/ai_api_service.h"

namespace tavrin {

/// The failure of an AI call, logged by operation name and kind only.
[[nodiscard]] Failure aiCallFailure(const QString &operation, const Failure &failure);
/// The failure of an AI answer that could not be read.
[[nodiscard]] Failure aiUnreadableAnswer(const QString &operation);

/// AiApiService over the session's shared client of DEFAULT_URL: no header,
/// time-out or interceptor of its own.
class AiApiServiceImpl
    : public AiApiService
    , public BaseAPIRepo {
public:
    using BaseAPIRepo::BaseAPIRepo;

    // --- Provider keys and avatars ---------------------------------------
    [[nodiscard]] QCoro::Task<Result<QList<AiProvider>>> getLlmConfigs() override;
    [[nodiscard]] QCoro::Task<Result<AiProvider>> testApiKey(QString apiKey,
                                                             QString provider) override;
    [[nodiscard]] QCoro::Task<Result<AiProvider>> testIndividualApiKey(QString apiKey,
                                                                       QString provider) override;
    [[nodiscard]] QCoro::Task<Result<bool>> disconnectProvider(QString id) override;
    [[nodiscard]] QCoro::Task<Result<bool>> disconnectIndividualProvider(QString id) override;
    [[nodiscard]] QCoro::Task<Result<QList<AiAvatar>>> getAvatars() override;

    // --- Behaviours and persona ------------------------------------------
    // (declared below this line, implemented in their own sources)
    // AI behaviours
    [[nodiscard]] QCoro::Task<Result<AiBehaviorsPage>>
    getAiBehaviors(int page, AiBehaviorStatus status) override;
    /// The active behaviours to choose from, without those lacking an id.
    [[nodiscard]] QCoro::Task<Result<QList<AiBehaviorOption>>> getAiBehaviorOptions() override;
    /// Deactivates a behaviour.
    [[nodiscard]] QCoro::Task<Result<bool>> deleteAiBehavior(QString id) override;
    [[nodiscard]] QCoro::Task<Result<bool>> assignAiBehaviorUsers(QString id,
                                                                  QStringList userIds) override;
    [[nodiscard]] QCoro::Task<Result<bool>> detachAiBehaviorUser(QString id,
                                                                 QString userId) override;
    [[nodiscard]] QCoro::Task<Result<CompanyAiBehavior>> getAiBehaviorDetail(QString id) override;
    [[nodiscard]] QCoro::Task<Result<QList<QuotaOption>>> getQuotaOptions() override;
    [[nodiscard]] QCoro::Task<Result<QStringList>> getLlmModels(QString provider) override;
    [[nodiscard]] QCoro::Task<Result<CompanyAiBehavior>>
    createAiBehavior(AiBehaviorWrite write) override;
    [[nodiscard]] QCoro::Task<Result<CompanyAiBehavior>>
    updateAiBehavior(QString id, AiBehaviorWrite write) override;

    // Assistant persona
    [[nodiscard]] QCoro::Task<Result<BotBehaviorResponse>> getBotBehavior() override;
    /// A multipart form of the values given, "tone[]" once per tone.
    [[nodiscard]] QCoro::Task<Result<BotBehavior>> saveBotBehavior(BotBehaviorSave save) override;
    [[nodiscard]] QCoro::Task<Result<BotBehaviorOptionsResponse>> getBotBehaviorOptions() override;

private:
    [[nodiscard]] QCoro::Task<Result<AiProvider>> saveKey(QString path, QString operation,
                                                          QString apiKey, QString provider);
    [[nodiscard]] QCoro::Task<Result<bool>> disconnect(QString path, QString operation);
};

} // namespace tavrin
