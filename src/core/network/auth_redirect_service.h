#pragma once

#include "core/network/session_expiry_host.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>

namespace tavrin {

/// Signs the user out once when the service stops accepting the session
/// token, however many requests fail with 401 together. UI thread.
class AuthRedirectService final : public QObject {
    Q_OBJECT
public:
    AuthRedirectService();
    ~AuthRedirectService() override;

    /// The process-wide instance.
    [[nodiscard]] static AuthRedirectService &instance();

    /// The host is not owned; pass nullptr to remove it.
    void setHost(SessionExpiryHost *host) { m_host = host; }

    /// `sentToken`: the digest of the token the refused request carried
    /// (HttpRequest::sessionTokenDigest). A refusal of a token no longer stored
    /// (a request of the session before the current one) ends nothing.
    [[nodiscard]] QCoro::Task<> handle401Response(QByteArray sentToken = {});
    /// Starts the teardown, or joins the one in flight; completes when it has run.
    [[nodiscard]] QCoro::Task<> handleSessionExpired();
    [[nodiscard]] bool isOnLoginScreen() const;
    [[nodiscard]] bool teardownInFlight() const { return m_inFlight; }

signals:
    void teardownFinished();

private:
    QCoro::Task<> runSessionExpiredTeardown();

    SessionExpiryHost *m_host = nullptr;
    bool m_inFlight = false;
};

} // namespace tavrin
