/*
 * Reads the paging fields of a JSON list response into a PageMeta and tells from it whether
 * another page follows. from() takes each number through _readInt, which accepts numbers and
 * numeric strings, and otherwise falls back to the caller's values. Only without a readable last
 * page number does it ask _readNextLink, whose answer then outranks the page numbers in
 * hasMorePages().
 */
#include "core/types/page_meta.h"

#include "core/types/api_envelope.h"

#include <QString>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace tavrin {

std::optional<QJsonObject> PageMeta::_asMap(const QJsonValue &value)
{
    return ApiEnvelope::_asMap(value);
}

std::optional<qint64> PageMeta::_readInt(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return std::nullopt;
        const double whole = std::trunc(number);
        // Beyond this range the conversion to an integer is undefined.
        constexpr double kReadIntLimit = 9.2e18;
        if (whole >= kReadIntLimit || whole <= -kReadIntLimit)
            return std::nullopt;
        // Integers above 2^53 lose precision as doubles; take the stored integer.
        const qint64 exact = value.toInteger(std::numeric_limits<qint64>::min());
        // The minimum marks "no exact integer": a stored 2^53 + 1 comes back unrounded, while 3.7
        // gives the marker and falls through to the truncated 3.
        if (exact != std::numeric_limits<qint64>::min() && static_cast<double>(exact) == whole)
            return exact;
        return static_cast<qint64>(whole);
    }
    if (value.isString()) {
        const QString text = value.toString().trimmed();
        bool ok = false;
        // The whole text must be a decimal integer: " 12 " gives 12, "12.5" gives nullopt.
        const qint64 parsed = text.toLongLong(&ok, 10);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

std::optional<bool> PageMeta::_readNextLink(const QJsonValue &body, const QJsonObject &meta)
{
    if (const std::optional<QJsonObject> map = _asMap(body)) {
        // A links object settles the answer: a missing or null next means no further page, and
        // next_page_url is not consulted.
        if (const std::optional<QJsonObject> links = _asMap(map->value(u"links"_s))) {
            const QJsonValue next = links->value(u"next"_s);
            return !next.isNull() && !next.isUndefined();
        }
        if (map->contains(u"next_page_url"_s))
            return !map->value(u"next_page_url"_s).isNull();
    }
    if (meta.contains(u"next_page_url"_s))
        return !meta.value(u"next_page_url"_s).isNull();
    return std::nullopt;
}

PageMeta PageMeta::from(const QJsonValue &body, qint64 pageSize, qint64 page, qint64 rowCount,
                        bool probeNextPage)
{
    const QJsonObject m = ApiEnvelope::meta(body);
    PageMeta result;
    result.currentPage = _readInt(m.value(u"current_page"_s)).value_or(page);
    const std::optional<qint64> lastPage = _readInt(m.value(u"last_page"_s));
    if (lastPage) {
        result.lastPage = *lastPage;
    } else {
        // A full page with no last page number suggests a further one. An empty
        // page never does, or a caller asking for zero rows would page forever.
        const bool fullPage = rowCount > 0 && rowCount >= pageSize;
        // With 20 rows asked for on page 2, 20 received give lastPage 3 when probing, and 13 give
        // 2.
        result.lastPage = probeNextPage && fullPage ? result.currentPage + 1 : result.currentPage;
        result.hasNextLink = _readNextLink(body, m);
    }
    result.perPage = _readInt(m.value(u"per_page"_s)).value_or(pageSize);
    result.total = _readInt(m.value(u"total"_s)).value_or(rowCount);
    return result;
}

bool PageMeta::hasMorePages() const
{
    if (hasNextLink)
        return *hasNextLink;
    return currentPage < lastPage;
}

} // namespace tavrin
