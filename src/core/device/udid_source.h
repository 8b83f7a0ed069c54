#pragma once

#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

namespace tavrin {

/// The machine identity as the device plug-in gives it: the lower-case
/// hexadecimal SHA-256 of the machine identifier.
class UdidSource {
public:
    UdidSource() = default;
    UdidSource(const UdidSource &) = delete;
    UdidSource &operator=(const UdidSource &) = delete;
    virtual ~UdidSource();

    /// Fails when no identifier can be read or hashed.
    [[nodiscard]] virtual QCoro::Task<Result<QString>> getConsistentUdid() = 0;
};

} // namespace tavrin
