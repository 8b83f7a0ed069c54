/*
 * Reads typed fields from a QJsonObject and recovers the order of keys from raw JSON text. The
 * field readers share one rule: a value of the wrong type throws AiJsonError through failRead,
 * while a missing key or null falls back to none, empty or the given default, except in
 * requiredText, which throws. memberOrder scans the text itself because a parsed QJsonObject gives
 * its keys sorted.
 */
#include "features/ai_settings/domain/behaviours/ai_behavior_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace tavrin::ai_behavior_json {

namespace {

[[noreturn]] void failRead(const QString &key)
{
    throw AiJsonError("unreadable field " + key.toStdString());
}

bool absent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

} // namespace

std::optional<QString> optionalText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (absent(value))
        return std::nullopt;
    if (!value.isString())
        failRead(key);
    return value.toString();
}

QString text(const QJsonObject &json, const QString &key)
{
    return optionalText(json, key).value_or(QString());
}

QString requiredText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isString())
        failRead(key);
    return value.toString();
}

std::optional<qint64> optionalInteger(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (absent(value))
        return std::nullopt;
    if (!value.isDouble())
        failRead(key);
    const double number = value.toDouble();
    // Doubles hold whole numbers exactly up to 2^53, about 9.007e15, so within this bound the
    // value is exact and the cast fits: 50.0 gives 50, while 2.5 and 1e16 fail.
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9.0e15)
        failRead(key);
    return static_cast<qint64>(number);
}

bool flag(const QJsonObject &json, const QString &key, bool whenAbsent)
{
    const QJsonValue value = json.value(key);
    if (absent(value))
        return whenAbsent;
    if (!value.isBool())
        failRead(key);
    return value.toBool();
}

std::optional<QDateTime> optionalDateTime(const QJsonObject &json, const QString &key)
{
    const std::optional<QString> raw = optionalText(json, key);
    if (!raw)
        return std::nullopt;
    QDateTime parsed = QDateTime::fromString(*raw, Qt::ISODateWithMs);
    // Text that is no date gives none, while a value that is no text has already thrown in
    // optionalText.
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

} // namespace tavrin::ai_behavior_json

namespace tavrin::ai_behavior_json {

namespace {

// Reads a JSON string starting at the opening quote; `at` ends after the
// closing quote. Escapes are decoded through QJsonDocument, which knows them.
QString readString(const QByteArray &text, qsizetype &at)
{
    const qsizetype start = at;
    ++at;
    // A backslash takes the next byte with it, so an escaped quote does not end the string.
    // Without a closing quote, `at` ends past the text and the result is empty, which also ends
    // the caller's scan.
    while (at < text.size() && text.at(at) != '"')
        at += text.at(at) == '\\' ? 2 : 1;
    ++at;
    const QByteArray wrapped = '[' + text.mid(start, at - start) + ']';
    return QJsonDocument::fromJson(wrapped).array().at(0).toString();
}

} // namespace

// A string counts as a key only when a colon follows. For
// {"id":1,"data":{"x":1,"y":[{"z":2}]},"n":3} the top list is id, data, n and the data list is x,
// y; z lies at depth 4 and is left out.
QStringList memberOrder(const QByteArray &jsonText, bool underData)
{
    QStringList top;
    QStringList data;
    int depth = 0;
    bool inData = false;
    int dataDepth = -1;
    QString pendingKey;
    for (qsizetype at = 0; at < jsonText.size();) {
        const char c = jsonText.at(at);
        if (c == '"') {
            const QString value = readString(jsonText, at);
            qsizetype next = at;
            while (next < jsonText.size() && QChar::isSpace(uchar(jsonText.at(next))))
                ++next;
            if (next < jsonText.size() && jsonText.at(next) == ':') {
                if (depth == 1)
                    top.append(value), pendingKey = value;
                else if (inData && depth == dataDepth)
                    data.append(value);
            }
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
            // dataDepth is not set back later, so just the first object under "data" counts; an
            // array there opens with a bracket and gives nothing.
            if (c == '{' && depth == 2 && pendingKey == u"data" && dataDepth < 0) {
                inData = true;
                dataDepth = 2;
            }
        } else if (c == '}' || c == ']') {
            if (inData && depth == dataDepth)
                inData = false;
            --depth;
        } else if (c == ',' && depth == 1) {
            pendingKey.clear();
        }
        ++at;
    }
    return underData ? data : top;
}

} // namespace tavrin::ai_behavior_json
