/*
 * Builds what the fake puts on the wire: compact JSON text for any value, and URLs of loopback
 * listeners.
 */
#include "fake_service/wire_format.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin::test {

QByteArray compactJson(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // QJsonDocument holds only arrays and objects: encode inside one and strip the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // `[true]` becomes `true`, and `["x"]` becomes `"x"` with its quotes, since only the outer two
    // bytes go.
    return wrapped.mid(1, wrapped.size() - 2);
}

QUrl loopbackUrl(const QString &scheme, quint16 port)
{
    QUrl url;
    url.setScheme(scheme);
    url.setHost(u"127.0.0.1"_s);
    url.setPort(port);
    return url;
}

} // namespace tavrin::test
