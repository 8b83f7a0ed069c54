/*
 * Writes a byte count in the largest unit it reaches, testing the limits from small to large so
 * that each test can rely on those before it.
 */
#include "utils/numbers/util_file_size_formatter.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr qint64 kKibibyte = 1024;
constexpr qint64 kMebibyte = kKibibyte * 1024;
constexpr qint64 kGibibyte = kMebibyte * 1024;

QString oneDecimal(qint64 bytes, qint64 unit, QStringView suffix)
{
    // Dividing as double keeps the fraction: 1536 bytes over 1024 give "1.5 KB".
    return QString::number(static_cast<double>(bytes) / static_cast<double>(unit), 'f', 1) + u' ' +
           suffix.toString();
}

} // namespace

QString UtilFileSizeFormatter::format(qint64 bytes)
{
    // Negative sizes end here too.
    if (bytes < 1)
        return u"0 B"_s;
    if (bytes < kKibibyte)
        return QString::number(bytes) + u" B"_s;
    if (bytes < kMebibyte)
        return oneDecimal(bytes, kKibibyte, u"KB");
    if (bytes < kGibibyte)
        return oneDecimal(bytes, kMebibyte, u"MB");
    return oneDecimal(bytes, kGibibyte, u"GB");
}

std::optional<QString> UtilFileSizeFormatter::formatOrNull(std::optional<qint64> bytes)
{
    if (!bytes || *bytes <= 0)
        return std::nullopt;
    return format(*bytes);
}

} // namespace tavrin
