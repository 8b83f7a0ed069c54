/*
 * Builds the socket URL afresh from the setting's scheme, host and port, so a path, query or user
 * name in the setting does not carry over.
 */
#include "core/socket/reverb_address.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace tavrin {

QUrl reverbAddress(const ReverbEndpoint &endpoint)
{
    QString text = endpoint.websocketUrl.trimmed();
    // Must happen before parsing: QUrl reads a bare example.com as a path and finds no host.
    if (!text.isEmpty() && !text.contains(u"://"_s))
        text.prepend(u"wss://"_s);
    const QUrl setting(text);
    const QString scheme = setting.scheme().toLower() == u"ws"_s ? u"ws"_s : u"wss"_s;

    QUrl address;
    address.setScheme(scheme);
    address.setHost(setting.host());
    if (setting.port() != -1)
        address.setPort(setting.port());
    address.setPath(u"/app/"_s + endpoint.appKey);
    QUrlQuery query;
    query.addQueryItem(u"protocol"_s, u"7"_s);
    query.addQueryItem(u"client"_s, u"qtwebsockets"_s);
    query.addQueryItem(u"version"_s, u"1.0"_s);
    address.setQuery(query);
    return address;
}

} // namespace tavrin
