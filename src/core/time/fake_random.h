#pragma once

#include "core/time/random_source.h"

#include <QList>

namespace tavrin {

/// Scripted random numbers for tests: each call takes the next scripted value;
/// once a script is used up its last value repeats (0 when nothing was scripted).
class FakeRandom final : public RandomSource {
public:
    explicit FakeRandom(QList<double> doubles = {}, QList<quint32> uints = {});
    ~FakeRandom() override;

    /// Values outside [0, 1) are clamped into it.
    void pushDouble(double value);
    void pushUInt(quint32 value);

    [[nodiscard]] double nextDouble() override;
    [[nodiscard]] quint32 nextUInt() override;

    [[nodiscard]] int doublesTaken() const { return m_doublesTaken; }
    [[nodiscard]] int uintsTaken() const { return m_uintsTaken; }

private:
    QList<double> m_doubles;
    QList<quint32> m_uints;
    double m_lastDouble = 0.0;
    quint32 m_lastUInt = 0;
    int m_doublesTaken = 0;
    int m_uintsTaken = 0;
};

} // namespace tavrin
