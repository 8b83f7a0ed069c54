#pragma once

#include <QString>

namespace tavrin {

/// Compact counts of AI tokens: 999, 1.5K, 1K, 1.2M, -1.5K (truncated, never rounded).
class TokenAmountFormatter final {
public:
    TokenAmountFormatter() = delete;

    static QString compact(qint64 value);
};

} // namespace tavrin
