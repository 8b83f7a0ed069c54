#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QUrl>

namespace tavrin::test {

/// Compact JSON text of any value, scalars included ("true", "\"x\"", "3").
QByteArray compactJson(const QJsonValue &value);
/// "<scheme>://127.0.0.1:<port>", the address of a listener of the fake.
QUrl loopbackUrl(const QString &scheme, quint16 port);

} // namespace tavrin::test
