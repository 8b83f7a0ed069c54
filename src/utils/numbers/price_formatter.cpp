/*
 * Writes a price as text, cutting kyat to whole units and rounding other currencies to cents. Both
 * paths group only the unsigned magnitude, so the minus sign goes in front separately.
 */
#include "utils/numbers/price_formatter.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

QString PriceFormatter::format(QStringView currencyCode, double amount)
{
    const QString code = currencyCode.toString().toUpper();
    if (code == u"MMK"_s)
        return groupedWhole(amount) + u" Ks"_s;
    return groupedDecimal(amount) + u' ' + code;
}

QString PriceFormatter::groupedWhole(double amount)
{
    const double whole = std::trunc(std::fabs(amount));
    return (amount < 0 ? u"-"_s : QString()) + withThousandSeparators(static_cast<quint64>(whole));
}

QString PriceFormatter::groupedDecimal(double amount)
{
    // std::round rounds halves away from zero.
    const auto cents = static_cast<quint64>(std::round(std::fabs(amount) * 100.0));
    QString text = amount < 0 ? u"-"_s : QString();
    text += withThousandSeparators(cents / 100);
    // Padding keeps small cents readable: 1234.05 gives 123405 cents and so "1,234.05", while
    // 1234.00 stays "1,234".
    if (cents % 100 != 0)
        text += u'.' + QString::number(cents % 100).rightJustified(2, u'0');
    return text;
}

QString PriceFormatter::withThousandSeparators(quint64 number)
{
    const QString digits = QString::number(number);
    if (digits.size() <= 3)
        return digits;
    QString grouped;
    // The first group takes the digits left over from full threes: 1234567 has seven, so it splits
    // into 1, 234 and 567.
    const qsizetype firstGroup = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    grouped += QStringView(digits).left(firstGroup);
    for (qsizetype i = firstGroup; i < digits.size(); i += 3) {
        grouped += u',';
        grouped += QStringView(digits).mid(i, 3);
    }
    return grouped;
}

} // namespace tavrin
