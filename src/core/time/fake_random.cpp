/*
 * Plays back scripted doubles and integers from two separate queues. Doubles are clamped on entry,
 * so nextDouble() can hand them out unchecked.
 */
#include "core/time/fake_random.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

double clampToUnitInterval(double value)
{
    // The negated test also catches NaN, which fails every comparison and so becomes 0.
    if (!(value >= 0.0))
        return 0.0;
    // The upper limit is the largest double below 1.0, so 1.0 itself cannot come out.
    return std::min(value, std::nextafter(1.0, 0.0));
}

} // namespace

FakeRandom::FakeRandom(QList<double> doubles, QList<quint32> uints)
    : m_uints(std::move(uints))
{
    for (double value : doubles)
        m_doubles.append(clampToUnitInterval(value));
}

FakeRandom::~FakeRandom() = default;

void FakeRandom::pushDouble(double value)
{
    m_doubles.append(clampToUnitInterval(value));
}

void FakeRandom::pushUInt(quint32 value)
{
    m_uints.append(value);
}

double FakeRandom::nextDouble()
{
    // Repeats of the last value count as taken too.
    ++m_doublesTaken;
    if (!m_doubles.isEmpty())
        m_lastDouble = m_doubles.takeFirst();
    return m_lastDouble;
}

quint32 FakeRandom::nextUInt()
{
    ++m_uintsTaken;
    if (!m_uints.isEmpty())
        m_lastUInt = m_uints.takeFirst();
    return m_lastUInt;
}

} // namespace tavrin
