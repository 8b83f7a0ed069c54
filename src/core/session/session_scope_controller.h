#pragma once

#include "core/state/provider.h"

#include <memory>

namespace tavrin {

/// The one way to ask for a fresh session container (sign-out, forced sign-out,
/// a switch of company).
class SessionScopeController {
public:
    SessionScopeController() = default;
    SessionScopeController(const SessionScopeController &) = delete;
    SessionScopeController &operator=(const SessionScopeController &) = delete;
    virtual ~SessionScopeController();

    virtual void reset() const = 0;
};

/// Resets the mounted session scope; logs and does nothing when none is mounted.
class GlobalKeySessionScopeController final : public SessionScopeController {
public:
    void reset() const override;
};

inline const Provider<std::shared_ptr<const SessionScopeController>> sessionScopeControllerProvider{
    [](Ref &) { return std::make_shared<const GlobalKeySessionScopeController>(); }};

} // namespace tavrin
