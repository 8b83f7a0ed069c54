#pragma once

#include "app/services/update_response.h"
#include "core/network/http_client.h"
#include "core/types/result.h"

#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QNetworkAccessManager;
QT_END_NAMESPACE

namespace tavrin {

class Clock;

/// Where this platform's update manifest lives.
struct UpdateConfig {
    static inline const QString kApplicationId = QStringLiteral("com.qx.tavrin");

    QUrl manifestUrl; ///< empty: no source

    /// base + "/" + the application id + ".window.json"; empty for an empty base.
    [[nodiscard]] static UpdateConfig forBase(const QString &base);
};

/// Reads the manifest with a plain GET over a client of its own: no service
/// headers, no interceptors, no retries. UI thread.
class UpdateRepository final {
public:
    static constexpr std::chrono::milliseconds kExchangeLimit{15'000};

    /// `network` and `clock` must outlive the repository.
    UpdateRepository(UpdateConfig config, QNetworkAccessManager &network, Clock &clock);
    ~UpdateRepository();

    /// None without a manifest URL (nothing is sent). Fails on a transport
    /// fault, after 15 s for the whole exchange, on a status other than 200
    /// ("Version check failed: HTTP <status>"), and on a body that is not a
    /// readable manifest.
    [[nodiscard]] QCoro::Task<Result<std::optional<UpdateResponse>>> fetchLatest();

    /// Closes the client: later fetches fail at once.
    void close();

private:
    UpdateConfig m_config;
    Clock &m_clock;
    std::unique_ptr<HttpClient> m_client;
};

} // namespace tavrin
