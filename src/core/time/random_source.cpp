/*
 * Derives ranged values from nextDouble(), one draw per value, and holds the shared system source.
 */
#include "core/time/random_source.h"

#include "core/time/system_random.h"

#include <cmath>

namespace tavrin {

RandomSource::~RandomSource() = default;

double RandomSource::uniform(double low, double high)
{
    return low + (high - low) * nextDouble();
}

quint32 RandomSource::bounded(quint32 bound)
{
    if (bound == 0)
        return 0;
    // With bound 10, a draw of 0.37 gives 3; the next line keeps a product that reaches the bound
    // inside the range.
    const auto value = static_cast<quint32>(std::floor(nextDouble() * bound));
    return value < bound ? value : bound - 1;
}

RandomSource &systemRandom()
{
    static SystemRandom random;
    return random;
}

} // namespace tavrin
