#pragma once

#include "features/auth/domain/push_token_source.h"

namespace tavrin {

/// The push service. The desktop build does not start it: init() only logs and
/// registration yields no token, so sign-in goes on without push registration.
class PushyServiceImpl final : public PushTokenSource {
public:
    void init();
    [[nodiscard]] bool isInitialised() const { return m_initialised; }
    [[nodiscard]] QCoro::Task<std::optional<QString>> registerDevice() override;

private:
    bool m_initialised = false;
};

} // namespace tavrin
