/*
 * Replaces secrets in the URL, headers, bodies and failure reason of a recorded call. Bodies are
 * handled by their declared shape first; bytes that do not fit it are treated as free text or
 * reduced to a hash. The JSON walk and the form path judge keys by the same isSecretBodyKey.
 * Redaction runs before the cut to the size limit, so a secret lying across the limit is still
 * seen whole. The functions keep no state besides constant tables built on first use.
 */
#include "error_reporter/http/http_redaction.h"

#include "error_reporter/model/report_redaction.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString &redactedValue()
{
    static const QString text = QString::fromLatin1(HttpRedaction::kRedacted);
    return text;
}

// Keys that carry a credential without naming one of the words the event
// redaction looks for.
bool isSecretBodyKey(const QString &key)
{
    // Compared as whole keys in any letter case: PIN matches this list, pinned and zipcode do not.
    // Short words like these would hit too many harmless keys as substrings.
    static const QStringList exact{u"code"_s,       u"pin"_s,         u"passcode"_s,
                                   u"credential"_s, u"credentials"_s, u"private_key"_s,
                                   u"signature"_s,  u"auth"_s,        u"cookie"_s};
    return ReportRedaction::isSecretKey(key) || exact.contains(key, Qt::CaseInsensitive);
}

QJsonValue redactJsonValue(const QJsonValue &value);

QJsonObject redactJsonObject(const QJsonObject &object)
{
    QJsonObject out;
    // A {"name": ..., "value": ...} pair (a form field) is judged by its name.
    const bool namedSecret = object.contains(u"value"_s) && object.value(u"name"_s).isString() &&
                             isSecretBodyKey(object.value(u"name"_s).toString());
    for (auto it = object.begin(); it != object.end(); ++it) {
        // A secret key loses its whole value, nested objects and arrays included, without
        // descending into it. Null stays null, which still shows that there was no value. For a
        // pair with name pin and value 1234, only the value is replaced by the marker.
        const bool secret = isSecretBodyKey(it.key()) || (namedSecret && it.key() == u"value");
        out.insert(it.key(), secret && !it.value().isNull() ? QJsonValue(redactedValue())
                                                            : redactJsonValue(it.value()));
    }
    return out;
}

QJsonValue redactJsonValue(const QJsonValue &value)
{
    if (value.isObject())
        return redactJsonObject(value.toObject());
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &item : value.toArray())
            out.append(redactJsonValue(item));
        return out;
    }
    // Strings under harmless keys may still hold a credential in their text, so they go through
    // the text redaction. Numbers, booleans and null pass unchanged.
    if (value.isString())
        return ReportRedaction::redactText(value.toString());
    return value;
}

QByteArray redactForm(const QByteArray &body)
{
    QList<QByteArray> fields = body.split('&');
    for (QByteArray &field : fields) {
        // The first equals sign splits the field, so pin=1=2 loses all of 1=2.
        const qsizetype equals = field.indexOf('=');
        if (equals < 0)
            continue;
        // Decoded only to judge the name; the field keeps its original bytes, so p%69n=1234 is
        // recognised as pin and keeps p%69n. The plus signs are replaced before decoding,
        // otherwise an escaped plus (%2B) would turn into a space as well.
        const QString name =
            QUrl::fromPercentEncoding(QByteArray(field.left(equals)).replace('+', ' '));
        if (isSecretBodyKey(name))
            field = field.left(equals + 1) + QByteArray(HttpRedaction::kRedacted);
    }
    return fields.join('&');
}

bool isValidUtf8Body(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder.decode(bytes); // decoding happens on conversion
    (void)decoded;
    return !decoder.hasError();
}

// Cuts at a character boundary so that the stored text stays valid UTF-8.
HttpBody cutToBodyLimit(HttpBody body)
{
    if (body.bytes.size() <= HttpCallPayloads::kMaxBodyBytes)
        return body;
    qsizetype end = HttpCallPayloads::kMaxBodyBytes;
    if (body.encoding == HttpBodyEncoding::Utf8) {
        // Looks at the first byte to be dropped and steps back while it is a continuation byte.
        // With a limit of 10 and a three-byte character at 8 to 10, end goes from 10 to 8 and the
        // whole character is dropped. Reading at end is in range because the body is longer than
        // the limit.
        while (end > 0 && (quint8(body.bytes.at(end)) & 0xC0) == 0x80)
            --end;
    }
    body.bytes.truncate(end);
    body.truncated = true;
    return body;
}

// What is kept of a body that is not text: the hash of all of it (its size
// and type are the call's own columns).
HttpBody digestOf(const HttpBody &body)
{
    // The bytes become 64 hex characters, so the result needs no cut and is not marked as
    // truncated.
    return HttpBody{body.contentType, HttpBodyEncoding::Sha256, HttpBodyShape::Binary, false,
                    QCryptographicHash::hash(body.bytes, QCryptographicHash::Sha256).toHex()};
}

} // namespace

bool HttpRedaction::isSecretHeader(const QString &name, const QStringList &configured)
{
    static const QStringList fixed{u"authorization"_s, u"proxy-authorization"_s, u"cookie"_s,
                                   u"set-cookie"_s, u"x-api-key"_s};
    if (fixed.contains(name, Qt::CaseInsensitive) || configured.contains(name, Qt::CaseInsensitive))
        return true;
    // Matches anywhere in the name: X-Auth-Token is caught by token, My-Api-Key-Id by api-key.
    for (const QStringView word : {u"token", u"secret", u"password", u"api-key"}) {
        if (name.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

HttpHeaderList HttpRedaction::redactHeaders(HttpHeaderList headers, const QStringList &configured)
{
    for (HttpHeaderEntry &header : headers) {
        if (!isSecretHeader(header.name, configured))
            continue;
        // Values are replaced one by one rather than removed, so the stored headers still show how
        // many there were.
        for (QString &value : header.values)
            value = redactedValue();
    }
    return headers;
}

QUrl HttpRedaction::redactUrl(const QUrl &url)
{
    if (!url.hasQuery())
        return url;
    // In the encoded form an ampersand inside a value is still %26, so the split meets only real
    // separators: a=x%26y&b=2 gives two parts, and both lose their values.
    QStringList parts = url.query(QUrl::FullyEncoded).split(u'&');
    for (QString &part : parts) {
        const qsizetype equals = part.indexOf(u'=');
        if (equals >= 0)
            part = part.left(equals + 1) + redactedValue();
    }
    QUrl out = url;
    out.setQuery(parts.join(u'&'), QUrl::TolerantMode);
    // A fragment may carry a token as well (implicit grants); it is never needed.
    out.setFragment(QString());
    return out;
}

std::optional<HttpBody> HttpRedaction::storedBody(const HttpBody &body)
{
    HttpBody out = body;
    switch (body.shape) {
    case HttpBodyShape::Binary: return digestOf(body);
    case HttpBodyShape::Json:
    case HttpBodyShape::Summary: {
        // Checked before parsing, so that an oversized body costs neither the time nor the memory
        // of a parse.
        if (body.bytes.size() > kMaxRedactedJsonBytes)
            return std::nullopt;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(body.bytes, &error);
        if (error.error == QJsonParseError::NoError) {
            const QJsonValue redacted = redactJsonValue(
                document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
            // The body is written anew from the parsed tree, so spacing and key order may differ
            // from what was sent.
            out.bytes = (redacted.isArray() ? QJsonDocument(redacted.toArray())
                                            : QJsonDocument(redacted.toObject()))
                            .toJson(QJsonDocument::Compact);
            return cutToBodyLimit(std::move(out));
        }
        // Also the way of a bare string or number, which QJsonDocument does not accept as a
        // document.
        break; // not JSON after all: redacted as text below
    }
    case HttpBodyShape::Form:
        if (isValidUtf8Body(body.bytes)) {
            out.bytes = redactForm(body.bytes);
            return cutToBodyLimit(std::move(out));
        }
        break;
    case HttpBodyShape::Text: break;
    }
    // A form that is not valid UTF-8 ends up here too and is kept as a hash.
    if (!isValidUtf8Body(body.bytes))
        return digestOf(body); // not text after all: nothing to redact it by
    if (body.bytes.size() > kMaxRedactedJsonBytes)
        return std::nullopt;
    out.encoding = HttpBodyEncoding::Utf8;
    out.bytes = ReportRedaction::redactText(QString::fromUtf8(body.bytes)).toUtf8();
    return cutToBodyLimit(std::move(out));
}

HttpCall HttpRedaction::redactCall(HttpCall call)
{
    call.url = redactUrl(call.url);
    if (call.error)
        call.error->reason = ReportRedaction::redactText(call.error->reason);
    return call;
}

} // namespace tavrin
