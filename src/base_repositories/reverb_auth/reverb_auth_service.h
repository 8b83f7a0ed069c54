#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "core/async/cancel_token.h"
#include "core/socket/channel_authorizer.h"

#include <chrono>

namespace tavrin {

class BaseAPIService;

/// Signs channels through the service's "/broadcast/auth", with the session's
/// headers, offline guard and retries of its own HTTP client.
class ReverbAuthService final
    : public ChannelAuthorizer
    , private BaseAPIRepo {
public:
    static constexpr std::chrono::milliseconds kAuthReceiveTimeout{10'000};

    /// `service` (an instance of its own, based on DEFAULT_URL) must outlive this.
    explicit ReverbAuthService(BaseAPIService &service);
    ~ReverbAuthService() override;

    [[nodiscard]] QCoro::Task<ChannelAuth> authorize(QString channel, QString socketId) override;

private:
    /// Destroyed with the service: a signature still on its way is aborted,
    /// so that its request ends rather than waits for a client that is gone.
    CancelSource m_requests;
};

} // namespace tavrin
