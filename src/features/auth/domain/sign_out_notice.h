#pragma once

#include "core/state/provider.h"

#include <QtGlobal>

#include <memory>
#include <optional>

namespace tavrin {

/// Why a session ended without the user asking for it.
enum class SignOutReason : quint8 {
    /// The service refused the session's token (a 401 answer).
    tokenRefused,
    /// The saved session could not be read back at start-up.
    sessionNotRestorable,
};

/// The reason of the last session that ended on its own. It outlives the
/// session container the end replaces, so that the sign-in screen that follows
/// can say why; the screen drops it once the user asks for a new code. UI thread.
class SignOutNotice final {
public:
    void post(SignOutReason reason) { m_reason = reason; }
    [[nodiscard]] std::optional<SignOutReason> pending() const { return m_reason; }
    void clear() { m_reason.reset(); }

private:
    std::optional<SignOutReason> m_reason;
};

/// The notice every session container of the process shares (the composition
/// gives them one); by default each container has its own.
inline const Provider<std::shared_ptr<SignOutNotice>> signOutNoticeProvider{
    [](Ref &) { return std::make_shared<SignOutNotice>(); }};

} // namespace tavrin
