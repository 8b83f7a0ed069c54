#pragma once

#include "core/types/result.h"
#include "features/ai_settings/domain/ai_avatar.h"
#include "features/ai_settings/domain/ai_provider.h"
#include "features/ai_settings/domain/behaviours/ai_behavior_form.h"
#include "features/ai_settings/domain/behaviours/ai_behavior_records.h"
#include "features/ai_settings/domain/behaviours/bot_behavior_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

namespace tavrin {

/// The AI settings' one client of the service, one per session container.
/// Every operation completes with a Result whose failure carries the text to
/// show; none throws. An answer of an unexpected shape fails whole.
class AiApiService {
public:
    AiApiService() = default;
    AiApiService(const AiApiService &) = delete;
    AiApiService &operator=(const AiApiService &) = delete;
    virtual ~AiApiService();

    // --- Provider keys and avatars ---------------------------------------

    /// GET "/llm/configs": the stored configurations in the service's order.
    [[nodiscard]] virtual QCoro::Task<Result<QList<AiProvider>>> getLlmConfigs() = 0;
    /// Tests and stores a company-wide key; the saved configuration. The key
    /// goes out once in the request body and is kept nowhere.
    [[nodiscard]] virtual QCoro::Task<Result<AiProvider>> testApiKey(QString apiKey,
                                                                     QString provider) = 0;
    /// The same for the signed-in member's own key.
    [[nodiscard]] virtual QCoro::Task<Result<AiProvider>>
    testIndividualApiKey(QString apiKey, QString provider) = 0;
    /// Removes a company-wide key by configuration id (or provider key).
    [[nodiscard]] virtual QCoro::Task<Result<bool>> disconnectProvider(QString id) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<bool>> disconnectIndividualProvider(QString id) = 0;
    /// GET "/avatars": the predefined assistant avatars in the service's order.
    [[nodiscard]] virtual QCoro::Task<Result<QList<AiAvatar>>> getAvatars() = 0;

    // --- Behaviours and persona ------------------------------------------
    // (declared below this line, implemented in their own sources)
    // AI behaviours
    [[nodiscard]] virtual QCoro::Task<Result<AiBehaviorsPage>>
    getAiBehaviors(int page, AiBehaviorStatus status) = 0;
    /// The active behaviours to choose from, without those lacking an id.
    [[nodiscard]] virtual QCoro::Task<Result<QList<AiBehaviorOption>>> getAiBehaviorOptions() = 0;
    /// Deactivates a behaviour.
    [[nodiscard]] virtual QCoro::Task<Result<bool>> deleteAiBehavior(QString id) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<bool>> assignAiBehaviorUsers(QString id,
                                                                          QStringList userIds) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<bool>> detachAiBehaviorUser(QString id,
                                                                         QString userId) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<CompanyAiBehavior>>
    getAiBehaviorDetail(QString id) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<QList<QuotaOption>>> getQuotaOptions() = 0;
    [[nodiscard]] virtual QCoro::Task<Result<QStringList>> getLlmModels(QString provider) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<CompanyAiBehavior>>
    createAiBehavior(AiBehaviorWrite write) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<CompanyAiBehavior>>
    updateAiBehavior(QString id, AiBehaviorWrite write) = 0;

    // Assistant persona
    [[nodiscard]] virtual QCoro::Task<Result<BotBehaviorResponse>> getBotBehavior() = 0;
    /// A multipart form of the values given, "tone[]" once per tone.
    [[nodiscard]] virtual QCoro::Task<Result<BotBehavior>>
    saveBotBehavior(BotBehaviorSave save) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<BotBehaviorOptionsResponse>>
    getBotBehaviorOptions() = 0;
};

} // namespace tavrin
