#pragma once

#include "core/time/random_source.h"

namespace tavrin {

/// Random numbers from QRandomGenerator::global() (thread-safe).
class SystemRandom final : public RandomSource {
public:
    SystemRandom() = default;
    ~SystemRandom() override;

    [[nodiscard]] double nextDouble() override;
    [[nodiscard]] quint32 nextUInt() override;
};

} // namespace tavrin
