#pragma once

#include <QtGlobal>

namespace tavrin {

/// A source of random numbers (jitter, back-off), injectable so that tests can
/// script the values. UI thread unless an implementation says otherwise.
class RandomSource {
public:
    RandomSource() = default;
    RandomSource(const RandomSource &) = delete;
    RandomSource &operator=(const RandomSource &) = delete;
    virtual ~RandomSource();

    /// Uniform in [0, 1).
    [[nodiscard]] virtual double nextDouble() = 0;

    /// Uniform over all 32-bit values.
    [[nodiscard]] virtual quint32 nextUInt() = 0;

    /// Uniform in [low, high), from nextDouble().
    [[nodiscard]] double uniform(double low, double high);

    /// Uniform in [0, bound), from nextDouble(); 0 when bound is 0.
    [[nodiscard]] quint32 bounded(quint32 bound);
};

/// The process's real random source (a SystemRandom).
[[nodiscard]] RandomSource &systemRandom();

} // namespace tavrin
