#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "features/chat/domain/chat_repositories.h"

#include <chrono>
#include <memory>

namespace tavrin {

class ReverbService;

/// The assistant's rewrite of a draft over the shared client ("/message/refactor").
class MessageRefactorRepositoryImpl final
    : public MessageRefactorRepository
    , private BaseAPIRepo {
public:
    /// Rewrites take longer than the client's usual 20 s.
    static constexpr std::chrono::milliseconds kRefactorReceiveTimeout{30'000};

    /// `service` must outlive the repository.
    explicit MessageRefactorRepositoryImpl(BaseAPIService &service);

    /// The rewritten text exactly as received.
    [[nodiscard]] QCoro::Task<Result<QString>> refactor(QString text) override;
};

/// The active-now question over the viewer's private channel; the answer is
/// an event of the same name that the conversation lists read.
class ActiveNowRepositoryImpl final : public ActiveNowRepository {
public:
    /// `reverb` may be null: the check then reports the socket unavailable.
    explicit ActiveNowRepositoryImpl(std::shared_ptr<ReverbService> reverb);

    [[nodiscard]] QCoro::Task<Result<bool>>
    sendActiveNowCheck(QString peerUserId, std::optional<QString> userId) override;

private:
    std::shared_ptr<ReverbService> m_reverb;
};

} // namespace tavrin
