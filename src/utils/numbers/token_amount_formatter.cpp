#include "utils/numbers/token_amount_formatter.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace tavrin {

QString TokenAmountFormatter::compact(qint64 value)
{
    // Magnitudes are taken as unsigned so that the most negative count has one too.
    const quint64 magnitude =
        value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    if (magnitude < 1000)
        return QString::number(value);
    const bool millions = magnitude >= 1'000'000;
    const quint64 divisor = millions ? 1'000'000 : 1000;
    const quint64 tenths = magnitude / (divisor / 10);
    const quint64 lastDigit = tenths % 10;
    QString text = value < 0 ? u"-"_s : QString();
    text += QString::number(tenths / 10);
    if (lastDigit != 0)
        text += u'.' + QString::number(lastDigit);
    return text + (millions ? u"M"_s : u"K"_s);
}

} // namespace tavrin
