/*
 * Turns JSON scalars into plain text and text into JSON objects.
 */
#include "core/types/json_text.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace tavrin {

QString scalarJsonText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        const auto whole = static_cast<qint64>(number);
        // A number that survives the round trip through qint64 prints as an integer: 42.0 gives
        // "42", while 2.5 is cut to 2, differs and prints as "2.5".
        return double(whole) == number ? QString::number(whole) : QString::number(number);
    }
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    return {};
}

std::optional<QJsonObject> jsonObjectOfText(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    // Unparsable text gives a null document, which fails this test as well.
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace tavrin
