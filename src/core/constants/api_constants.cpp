#include "core/constants/api_constants.h"

#include <QByteArray>
#include <QUrl>

#include <algorithm>

namespace tavrin {

namespace detail {

QString composePath(std::u16string_view pattern, const QStringView *identifiers, std::size_t count)
{
    const QStringView text(pattern.data(), qsizetype(pattern.size()));
    QString path;
    path.reserve(text.size() + 16 * qsizetype(count));
    std::size_t next = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(u'{', from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'}', open);
        Q_ASSERT(close > open && next < count);
        path += text.mid(from, open - from);
        if (next < count)
            path += ApiConstants::encodeSegment(identifiers[next++]);
        from = close + 1;
    }
    path += text.mid(from);
    return path;
}

} // namespace detail

QString ApiConstants::encodeSegment(QStringView identifier)
{
    const bool onlyDots = !identifier.isEmpty() && std::all_of(identifier.begin(), identifier.end(),
                                                               [](QChar c) { return c == u'.'; });
    // "." and ".." would be resolved as dot segments by URL normalisation anywhere
    // on the way; encoded, they are plain names.
    const QByteArray encoded = QUrl::toPercentEncoding(
        identifier.toString(), QByteArray(), onlyDots ? QByteArrayLiteral(".") : QByteArray());
    return QString::fromLatin1(encoded);
}

} // namespace tavrin
