#pragma once

#include <QString>
#include <QStringView>

namespace tavrin {

/// Money amounts: "1,234,567 Ks" for kyat (whole, truncated), otherwise
/// "1,234.50 USD" with cents only when there are some.
class PriceFormatter final {
public:
    PriceFormatter() = delete;

    static QString format(QStringView currencyCode, double amount);

    /// "-", then the whole part truncated, grouped.
    static QString groupedWhole(double amount);
    /// "-", then the grouped whole part and ".cc" when the cents are not zero.
    static QString groupedDecimal(double amount);
    /// "1234567" becomes "1,234,567".
    static QString withThousandSeparators(quint64 number);
};

} // namespace tavrin
