/*
 * Order statistics over timing samples, and a tally of goals that becomes a process exit status.
 * The statistics take their samples by value and sort that copy, so callers may pass them in any
 * order and keep their own untouched. The goal checks print each result at once and count it, so
 * exitCode() belongs after the last check.
 */
#include "support/bench_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavrin::bench {

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const double rank = std::ceil(std::clamp(fraction, 0.0, 1.0) * double(values.size()));
    // Ranks count from 1, indexes from 0: ten values at 0.95 give ceil(9.5) = 10, so index 9, the
    // largest. A fraction of 0 gives rank 0, which must not go below index 0.
    const std::size_t at = rank < 1 ? 0 : std::size_t(rank) - 1;
    return values[std::min(at, values.size() - 1)];
}

Spread spreadOf(std::vector<double> values)
{
    Spread spread;
    spread.count = values.size();
    if (values.empty())
        return spread;
    std::sort(values.begin(), values.end());
    spread.p50 = median(values);
    spread.p95 = percentile(values, 0.95);
    spread.p99 = percentile(values, 0.99);
    spread.max = values.back();
    return spread;
}

std::string describeSpread(const Spread &spread, const char *what, const char *unit)
{
    char text[256];
    std::snprintf(text, sizeof text, "%zu %s, p50 %.3f %s, p95 %.3f %s, p99 %.3f %s, max %.3f %s",
                  spread.count, what, spread.p50, unit, spread.p95, unit, spread.p99, unit,
                  spread.max, unit);
    return text;
}

bool BenchGoals::atMost(const std::string &name, double value, double limit, const char *unit)
{
    ++m_checked;
    // A NaN value compares false here and so counts as a miss.
    const bool met = value <= limit;
    if (!met)
        ++m_missed;
    std::printf("%s: %.3f %s (goal <= %.3f %s) %s\n", name.c_str(), value, unit, limit, unit,
                met ? "met" : "MISSED");
    std::fflush(stdout);
    return met;
}

void BenchGoals::unmeasured(const std::string &name, const std::string &why)
{
    ++m_checked;
    ++m_missed;
    std::printf("%s: not measured (%s) MISSED\n", name.c_str(), why.c_str());
    std::fflush(stdout);
}

int BenchGoals::exitCode() const
{
    std::printf("goals: %d of %d met\n", m_checked - m_missed, m_checked);
    std::fflush(stdout);
    return m_missed == 0 ? 0 : 1;
}

} // namespace tavrin::bench
