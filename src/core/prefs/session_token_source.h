#pragma once

#include "core/state/provider.h"
#include "core/state/required_override.h"

#include <QLatin1StringView>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

class SharedPrefUtils;

/// The session token: the one place it is read and written. It is the "token"
/// entry of a preferences store, which keeps it in the credential store (see
/// SharedPrefUtils). Every call the program sends to the service (the HTTP
/// chain, the upload's init call, the socket's channel authorisation) reads it
/// here at send time, so a new token reaches all of them at once. UI thread only.
class SessionTokenSource final {
public:
    /// The preference key; stored files of every version use it.
    static constexpr QLatin1StringView kKey{"token"};

    /// `prefs` must outlive the source.
    explicit SessionTokenSource(SharedPrefUtils &prefs);

    /// The stored token; nullopt when signed out.
    [[nodiscard]] std::optional<QString> stored() const;
    /// The stored token; "" when signed out.
    [[nodiscard]] QString token() const;
    /// Keeps `token` (in memory at once; the task completes once the store holds it).
    [[nodiscard]] QCoro::Task<bool> save(QString token);

private:
    SharedPrefUtils &m_prefs;
};

/// The session's token source. Only the program's composition can set it (one
/// instance for the process, over its preferences store); reading it unset fails.
inline const Provider<std::shared_ptr<SessionTokenSource>> sessionTokenSourceProvider{
    mustBeOverridden<std::shared_ptr<SessionTokenSource>>("sessionTokenSourceProvider"),
    {.name = "sessionTokenSourceProvider"}};

} // namespace tavrin
