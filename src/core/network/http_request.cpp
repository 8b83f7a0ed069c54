/*
 * Looks up and edits header lists with names compared in any letter case, and digests session
 * tokens. Requests and responses share one lookup, so both return the first match.
 */
#include "core/network/http_request.h"

#include "core/network/http_response.h"

#include <QCryptographicHash>

namespace tavrin {

std::optional<QByteArray> findHttpHeader(const QList<QPair<QByteArray, QByteArray>> &headers,
                                         const QByteArray &name)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

void HttpRequest::setHeader(const QByteArray &name, QByteArray value)
{
    // Removing first leaves a single entry: setting "accept" on a list with "Accept" and "ACCEPT"
    // drops both and appends the new one at the end.
    removeHeader(name);
    headers.append({name, std::move(value)});
}

void HttpRequest::removeHeader(const QByteArray &name)
{
    headers.removeIf([&](const QPair<QByteArray, QByteArray> &h) {
        return h.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

std::optional<QByteArray> HttpRequest::header(const QByteArray &name) const
{
    return findHttpHeader(headers, name);
}

std::optional<QByteArray> HttpResponse::header(const QByteArray &name) const
{
    return findHttpHeader(headers, name);
}

QByteArray sessionTokenDigest(const QString &token)
{
    // The result is 32 raw bytes, not hex text.
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

} // namespace tavrin
