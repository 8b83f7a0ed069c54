#include "core/config/service_url.h"

#include "core/config/app_config.h"

#include <QHostAddress>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

enum class UrlRole : quint8 { Http, WebSocket };

struct ServiceUrlKey {
    QString key;
    QString AppConfig::*value;
    UrlRole role;
    bool required;
};

// What the scheme of a URL of this role must be; http:// and ws:// pass only
// for a loopback host.
bool isSecureUrl(const QString &text, UrlRole role)
{
    const QString trimmed = text.trimmed();
    if (role == UrlRole::WebSocket && !trimmed.contains(u"://"_s))
        return true; // the socket takes wss:// for an address without a scheme
    const QUrl url(trimmed);
    const QString scheme = url.scheme().toLower();
    const QString secure = role == UrlRole::Http ? u"https"_s : u"wss"_s;
    const QString plain = role == UrlRole::Http ? u"http"_s : u"ws"_s;
    if (scheme == secure)
        return true;
    if (scheme == plain)
        return isLoopbackHost(url.host());
    // The socket opens wss:// for any other scheme; an HTTP base must name its own.
    return role == UrlRole::WebSocket;
}

QString ruleText(const ServiceUrlKey &entry)
{
    return entry.role == UrlRole::Http
               ? entry.key + u" must be an https:// address (http:// only to a loopback host)"_s
               : entry.key + u" must be a wss:// address (ws:// only to a loopback host)"_s;
}

} // namespace

bool isLoopbackHost(QStringView host)
{
    QString name = host.toString();
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    if (name.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(name);
    if (address.isNull())
        return false;
    if (address.isLoopback())
        return true;
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    return mapped && (v4 >> 24) == 127;
}

QStringList insecureServiceUrls(const AppConfig &config)
{
    const QList<ServiceUrlKey> keys{
        {u"DEFAULT_URL"_s, &AppConfig::defaultUrl, UrlRole::Http, true},
        {u"WEBSOCKET_URL"_s, &AppConfig::websocketUrl, UrlRole::WebSocket, true},
        {u"QX_UPLOAD_SERVER_URL"_s, &AppConfig::qxUploadServerUrl, UrlRole::Http, false},
        {u"ERROR_REPORT_REMOTE_URL"_s, &AppConfig::errorReportRemoteUrl, UrlRole::Http, false},
    };
    QStringList problems;
    for (const ServiceUrlKey &entry : keys) {
        const QString &value = config.*entry.value;
        if (!entry.required && value.trimmed().isEmpty())
            continue;
        if (!isSecureUrl(value, entry.role))
            problems.append(ruleText(entry));
    }
    return problems;
}

} // namespace tavrin
