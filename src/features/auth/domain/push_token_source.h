#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// The push service's registration. The desktop build registers nothing: the
/// default yields no token.
class PushTokenSource {
public:
    PushTokenSource() = default;
    PushTokenSource(const PushTokenSource &) = delete;
    PushTokenSource &operator=(const PushTokenSource &) = delete;
    virtual ~PushTokenSource();

    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> registerDevice();
};

} // namespace tavrin
