/*
 * Turns a raw HTTP request into the values that routes and test assertions ask for. bearerToken()
 * and formParts() find their input through header(), and json() narrows what jsonBody() parsed.
 * Nothing is cached, so each call reads the stored headers or body again. Malformed input ends in
 * an empty, partial or absent result rather than an error.
 */
#include "fake_service/fake_request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace tavrin::test {

namespace {

QByteArray fakeFormDisposition(const QByteArray &disposition, const QByteArray &key)
{
    const QByteArray marker = key + "=\"";
    const qsizetype at = disposition.indexOf(marker);
    if (at < 0)
        return {};
    const qsizetype from = at + marker.size();
    const qsizetype to = disposition.indexOf('"', from);
    return to < 0 ? QByteArray() : disposition.mid(from, to - from);
}

} // namespace

QList<FakeFormPart> FakeRequest::formParts() const
{
    const QByteArray type = header("Content-Type").value_or(QByteArray());
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return {};
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1).chopped(1);
    const QByteArray delimiter = "--" + boundary;
    QList<FakeFormPart> parts;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        // pos stands on a delimiter at the top of each round. Two dashes right after it close the
        // whole body; otherwise a line break follows and then the part's headers.
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            break;
        pos += 2; // CRLF
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        if (headersEnd < 0)
            break;
        FakeFormPart part;
        for (const QByteArray &line : body.mid(pos, headersEnd - pos).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.toLower().startsWith("content-disposition:")) {
                part.name = fakeFormDisposition(trimmed, "name");
                part.fileName = fakeFormDisposition(trimmed, "filename");
            } else if (trimmed.toLower().startsWith("content-type:")) {
                part.contentType = trimmed.mid(13).trimmed();
            }
        }
        const qsizetype contentStart = headersEnd + 4;
        // The CRLF before a delimiter belongs to the delimiter, so searching for both together
        // keeps it out of the content. A part with no delimiter after it is dropped.
        const qsizetype next = body.indexOf("\r\n" + delimiter, contentStart);
        if (next < 0)
            break;
        part.content = body.mid(contentStart, next - contentStart);
        parts.append(part);
        // Skips only the CRLF, leaving pos on the delimiter as the loop expects.
        pos = next + 2;
    }
    return parts;
}

std::optional<QByteArray> FakeRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        // The first match wins when a header is repeated.
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

std::optional<QString> FakeRequest::bearerToken() const
{
    const auto value = header("Authorization");
    if (!value)
        return std::nullopt;
    const QByteArray trimmed = value->trimmed();
    constexpr QByteArrayView kBearerPrefix = "Bearer ";
    if (!trimmed.startsWith(kBearerPrefix) || trimmed.size() == kBearerPrefix.size())
        return std::nullopt;
    return QString::fromUtf8(trimmed.mid(kBearerPrefix.size()));
}

std::optional<QJsonValue> FakeRequest::jsonBody() const
{
    QJsonParseError error{};
    // QJsonDocument only takes arrays and objects at the top; wrap to accept scalars too.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + body + "]", &error);
    // The size check rejects what the wrapping would let through: an empty body becomes [] with no
    // value, and "1,2" becomes an array of two.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().first();
}

QJsonObject FakeRequest::json() const
{
    const auto value = jsonBody();
    return value && value->isObject() ? value->toObject() : QJsonObject();
}

int positiveQuery(const QUrlQuery &query, const QString &key, int fallback)
{
    bool ok = false;
    // An absent key, "3x" or a number too large for int leaves ok false; "0" and "-3" convert but
    // are not positive. Both ways lead to the fallback.
    const int value = query.queryItemValue(key).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace tavrin::test
