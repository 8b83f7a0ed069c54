#pragma once

#include <QString>

#include <optional>

namespace tavrin {

/// File and storage sizes in multiples of 1024 with one decimal ("1.5 KB").
class UtilFileSizeFormatter final {
public:
    UtilFileSizeFormatter() = delete;

    static QString format(qint64 bytes);
    /// None for a missing, zero or negative size.
    static std::optional<QString> formatOrNull(std::optional<qint64> bytes);
};

} // namespace tavrin
