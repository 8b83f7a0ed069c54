#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tavrin::bench {

/// The median of the values (the mean of the middle two for an even count):
/// one stalled sample on a shared machine moves it little, unlike a mean.
[[nodiscard]] double median(std::vector<double> values);

/// The nearest-rank percentile of the values, `fraction` in 0..1 (0.99 for
/// the p99): the smallest value that at least that share of them does not
/// pass. 0 for no values.
[[nodiscard]] double percentile(std::vector<double> values, double fraction);

/// How a set of timings (frames, updates) spreads.
struct Spread {
    std::size_t count = 0;
    double p50 = 0;
    double p95 = 0;
    double p99 = 0;
    double max = 0;
};
[[nodiscard]] Spread spreadOf(std::vector<double> values);
/// "n frames, p50 1.20 ms, p95 3.40 ms, p99 5.60 ms, max 9.10 ms".
[[nodiscard]] std::string describeSpread(const Spread &spread, const char *what, const char *unit);

/// The figures a bench promises, each against its limit. Printed as they are
/// checked; the bench ends with exitCode(), non-zero when any missed.
class BenchGoals final {
public:
    /// Met when `value` is at most `limit`. Returns whether it was met.
    bool atMost(const std::string &name, double value, double limit, const char *unit);
    /// A figure that could not be measured: a miss.
    void unmeasured(const std::string &name, const std::string &why);

    [[nodiscard]] int missed() const { return m_missed; }
    /// Prints how many goals were met and returns the process's exit status.
    [[nodiscard]] int exitCode() const;

private:
    int m_checked = 0;
    int m_missed = 0;
};

} // namespace tavrin::bench
