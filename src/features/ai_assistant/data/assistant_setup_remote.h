#pragma once

#include "features/ai_assistant/domain/assistant_setup.h"

#include <memory>

namespace tavrin {
class BaseAPIRepo;
} // namespace tavrin

namespace tavrin::ai_assistant {

/// The personal conversation's creation and the scan areas, on the service.
class AssistantSetupRemote final : public AssistantSetupRepository {
public:
    /// The personal conversation's request gives up after this long.
    static constexpr std::chrono::milliseconds kCreateTimeout{20'000};

    explicit AssistantSetupRemote(std::shared_ptr<BaseAPIRepo> api);

    [[nodiscard]] QCoro::Task<Result<AssistantConversation>>
    createAskConversation(QString companyId, QString name, QString type) override;
    [[nodiscard]] QCoro::Task<Result<QList<AskScanType>>> getScanTypes() override;
    [[nodiscard]] QCoro::Task<Result<bool>> clearMessagesByTime(QString slug, Instant from,
                                                                Instant to) override;
    [[nodiscard]] QCoro::Task<Result<bool>> setRetention(QString slug, int days) override;

private:
    std::shared_ptr<BaseAPIRepo> m_api;
};

} // namespace tavrin::ai_assistant
