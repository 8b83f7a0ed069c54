/*
 * Joins two HTTP hosts and a WebSocket server into one service with shared users, access rule and
 * one-time codes. An HTTP request reaches the REST host, whose token resolver looks the bearer
 * token up among the users added here; the channel route then turns that user id back into a user,
 * applies the access rule and has the WebSocket server sign the answer. Route, script and request
 * lookups prefix their pattern with the API base path, while the control routes sit outside it.
 * Ports may be picked at listen time, so URLs and configuration values are computed on request and
 * should be read after start().
 */
#include "fake_service/fake_service.h"

#include "fake_service/logging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

const QString kPrivateUserChannelPrefix = u"private-App.Models.User."_s;

// The values of a JSON or form-encoded body (the service accepts both).
QString bodyField(const FakeRequest &request, const QString &name)
{
    if (const auto json = request.jsonBody(); json && json->isObject()) {
        const QJsonValue value = json->toObject().value(name);
        // A client may send an id as a JSON number, so 7 is returned as "7"; 17 significant digits
        // are enough to keep a double exact. Other non-string values, and a missing field, come
        // back empty without trying the form reading below.
        return value.isDouble() ? QString::number(value.toDouble(), 'g', 17) : value.toString();
    }
    // Form encoding writes a space as '+', which QUrlQuery leaves alone. Replacing it before the
    // percent decoding keeps a real plus intact: "a+b%2Bc" becomes "a b+c".
    const QUrlQuery form(QString::fromUtf8(request.body).replace(u'+', u' '));
    return form.queryItemValue(name, QUrl::FullyDecoded);
}

} // namespace

// m_pusher is built from m_options, which works because m_options is declared first in the class
// and so is initialized first. Keep that order when moving members.
FakeService::FakeService(FakeServiceOptions options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_pusher(m_options.appKey, m_options.appSecret)
{
    m_api.setApiKey(m_options.apiKey);
    // The users are searched at the time of the call, so a user added after construction is found
    // too. Only the id is handed on; authorizeChannel() fetches the full user by it.
    m_api.setTokenResolver([this](const QString &token) -> std::optional<QString> {
        if (const auto found = userForToken(token))
            return found->id;
        return std::nullopt;
    });
    // For user 7, "private-App.Models.User.7" leaves "7" after the prefix and passes, while
    // "private-App.Models.User.8" leaves "8" and fails. Names without the prefix pass here;
    // authorizeChannel() has already turned away those that are neither private nor presence.
    m_channelAccess = [](const FakeUser &who, const QString &channel) {
        if (channel.startsWith(kPrivateUserChannelPrefix))
            return channel.mid(kPrivateUserChannelPrefix.size()) == who.id;
        return true;
    };

    // The liveness probe sends no headers: any answer counts as reachable.
    route(
        "GET", u"/health-check"_s,
        [](const FakeRequest &) {
            return FakeResponse::json(QJsonObject{{u"status"_s, u"ok"_s}});
        },
        FakeAuth::None);
    route("POST", u"/broadcast/auth"_s,
          [this](const FakeRequest &request) { return authorizeChannel(request); });
}

FakeService::~FakeService() = default;

bool FakeService::start()
{
    // The chain stops at the first listener that fails, and those opened before it are not closed
    // again here.
    const bool listening = m_api.listen(m_options.httpPort) &&
                           m_pusher.listen(m_options.webSocketPort) &&
                           m_content.listen(m_options.contentPort);
    if (listening)
        emit started();
    return listening;
}

void FakeService::stop()
{
    m_api.close();
    m_api.dropConnections();
    m_content.close();
    m_content.dropConnections();
    // Unlike the HTTP hosts, the WebSocket server is not closed but switched to refusing. That is
    // why resume() calls listen() on the other two and here only lifts the refusal and checks that
    // it is still listening.
    m_pusher.dropAllConnections();
    m_pusher.setRefuseConnections(true);
}

bool FakeService::resume()
{
    m_pusher.setRefuseConnections(false);
    return m_api.listen() && m_content.listen() && m_pusher.isListening();
}

QUrl FakeService::webOrigin() const
{
    return m_api.origin();
}

QUrl FakeService::baseUrl() const
{
    QUrl url = m_api.origin();
    url.setPath(m_options.apiBasePath);
    return url;
}

QUrl FakeService::webSocketUrl() const
{
    return m_pusher.url();
}

QUrl FakeService::contentUrl() const
{
    return m_content.origin();
}

ErrorReportEndpoint &FakeService::installErrorReportEndpoint()
{
    if (!m_errorEndpoint)
        m_errorEndpoint = new ErrorReportEndpoint(*this, this);
    return *m_errorEndpoint;
}

QHash<QString, QString> FakeService::envValues(ErrorReportKeys errorReport) const
{
    // The endpoint's values need both the request for them and an earlier
    // installErrorReportEndpoint(); without either one, both keys are present but empty.
    const bool withEndpoint = errorReport == ErrorReportKeys::Endpoint && m_errorEndpoint;
    return {
        {u"DEFAULT_URL"_s, baseUrl().toString()},
        {u"X_API_KEY"_s, m_options.apiKey},
        {u"WEBSOCKET_URL"_s, webSocketUrl().toString()},
        {u"REVERB_APP_KEY"_s, m_options.appKey},
        {u"SH_ENCRYPT_KEY"_s, m_options.encryptKey},
        {u"QX_UPLOAD_SERVER_URL"_s, contentUrl().toString()},
        {u"ERROR_REPORT_REMOTE_URL"_s,
         withEndpoint ? m_errorEndpoint->url().toString() : QString()},
        {u"ERROR_REPORT_PROJECT_KEY"_s,
         withEndpoint ? QString::fromLatin1(ErrorReportEndpoint::kProjectKey) : QString()},
    };
}

QByteArray FakeService::envFileText() const
{
    const QHash<QString, QString> values = envValues();
    QStringList keys = values.keys();
    // QHash has no stable order, so sorting keeps the text the same from one run to the next.
    keys.sort();
    QByteArray text;
    for (const QString &key : std::as_const(keys))
        text += key.toUtf8() + '=' + values.value(key).toUtf8() + '\n';
    return text;
}

QString FakeService::apiPath(const QString &path) const
{
    // Plain concatenation: the pattern must bring its own leading slash.
    return m_options.apiBasePath + path;
}

void FakeService::route(QByteArray method, const QString &pattern, FakeHandler handler,
                        FakeAuth auth)
{
    m_api.route(std::move(method), apiPath(pattern), std::move(handler), auth);
}

void FakeService::script(QByteArray method, const QString &pattern, FakeAnswer answer, int times)
{
    m_api.script(std::move(method), apiPath(pattern), std::move(answer), times);
}

QList<FakeRequest> FakeService::requests(QByteArrayView method, const QString &pattern) const
{
    return m_api.requests(method, apiPath(pattern));
}

std::optional<FakeRequest> FakeService::lastRequest(QByteArrayView method,
                                                    const QString &pattern) const
{
    return m_api.lastRequest(method, apiPath(pattern));
}

void FakeService::addUser(FakeUser user)
{
    // Without info, a presence channel would show a member with no name, so the id stands in for
    // it. Adding a user whose id is already known replaces the earlier entry.
    if (user.info.isEmpty())
        user.info = {{u"id"_s, user.id}, {u"name"_s, user.id}};
    m_usersById.insert(user.id, std::move(user));
}

std::optional<FakeUser> FakeService::userForToken(const QString &token) const
{
    // A user may have been added without a token; this check keeps an empty token from matching
    // that user.
    if (token.isEmpty())
        return std::nullopt;
    for (const FakeUser &candidate : m_usersById) {
        if (candidate.token == token)
            return candidate;
    }
    return std::nullopt;
}

std::optional<FakeUser> FakeService::user(const QString &id) const
{
    const auto it = m_usersById.constFind(id);
    return it == m_usersById.cend() ? std::nullopt : std::optional(*it);
}

void FakeService::setChannelAccess(std::function<bool(const FakeUser &, const QString &)> access)
{
    // Replaces the default rule entirely, including its protection of other users' private
    // channels. The function must be callable, since authorizeChannel() invokes it without a
    // check.
    m_channelAccess = std::move(access);
}

QString FakeService::issueOneTimeCode(const QString &recipient)
{
    // bounded() gives 0 to 999999, and the padding keeps six digits: 42 becomes "000042".
    const QString code =
        u"%1"_s.arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
    // Stored before the signal goes out, so a directly connected slot already reads this code from
    // lastOneTimeCode(). A new code overwrites the recipient's previous one.
    m_oneTimeCodes.insert(recipient, code);
    emit oneTimeCodeIssued(recipient, code);
    return code;
}

std::optional<QString> FakeService::lastOneTimeCode(const QString &recipient) const
{
    const auto it = m_oneTimeCodes.constFind(recipient);
    return it == m_oneTimeCodes.cend() ? std::nullopt : std::optional(*it);
}

FakeAnswer FakeService::authorizeChannel(const FakeRequest &request)
{
    // The id comes from the accepted bearer token. The checks run in a fixed order: no known user
    // gives 401, a missing field 422, and a channel that may not be joined 403.
    const std::optional<FakeUser> who = request.userId ? user(*request.userId) : std::nullopt;
    if (!who)
        return FakeResponse::unauthorized();
    const QString socketId = bodyField(request, u"socket_id"_s);
    const QString channel = bodyField(request, u"channel_name"_s);
    if (socketId.isEmpty() || channel.isEmpty())
        return FakeResponse::message(422, u"socket_id and channel_name are required"_s);
    const bool presence = channel.startsWith(u"presence-"_s);
    // The name is tested before the rule is called, so a public channel such as "news" gets 403
    // whatever rule is set.
    if ((!presence && !channel.startsWith(u"private-"_s)) || !m_channelAccess(*who, channel))
        return FakeResponse::message(403, u"forbidden"_s);

    QJsonObject answer;
    if (presence) {
        // The signature covers this exact text, so it is serialized once and the same string is
        // both signed and sent. Serializing it again for the answer could break the match.
        const QString channelData = QString::fromUtf8(
            QJsonDocument(QJsonObject{{u"user_id"_s, who->id}, {u"user_info"_s, who->info}})
                .toJson(QJsonDocument::Compact));
        answer.insert(u"auth"_s, m_pusher.sign(socketId, channel, channelData));
        answer.insert(u"channel_data"_s, channelData);
    } else {
        answer.insert(u"auth"_s, m_pusher.sign(socketId, channel));
    }
    return FakeResponse::json(answer);
}

void FakeService::installControlRoutes()
{
    const auto control = [this](QByteArray method, const QString &name, FakeHandler handler) {
        // Registered on m_api directly, not through route(), so the path stays "/_control/..."
        // without the API base path.
        m_api.route(std::move(method), u"/_control/"_s + name, std::move(handler), FakeAuth::None);
    };
    const auto done = [] { return FakeResponse::json(QJsonObject{{u"ok"_s, true}}); };
    // Handlers run after this function has returned, so they hold a copy of done instead of a
    // reference.
    control("POST", u"drop-sockets"_s, [this, done](const FakeRequest &) {
        m_pusher.dropAllConnections();
        return done();
    });
    control("POST", u"refuse-sockets"_s, [this, done](const FakeRequest &request) {
        // A request with no body, or without the field, counts as true: a bare POST turns refusing
        // on, and only {"refuse": false} turns it off. answer-pings reads its field the same way.
        m_pusher.setRefuseConnections(request.json().value(u"refuse"_s).toBool(true));
        return done();
    });
    control("POST", u"restart-sockets"_s, [this, done](const FakeRequest &) {
        return m_pusher.restart() ? done() : FakeResponse::message(500, u"cannot listen again"_s);
    });
    control("POST", u"answer-pings"_s, [this, done](const FakeRequest &request) {
        m_pusher.setAnswerPings(request.json().value(u"answer"_s).toBool(true));
        return done();
    });
    control("POST", u"trigger"_s, [this, done](const FakeRequest &request) {
        const QJsonObject body = request.json();
        const QString channel = body.value(u"channel"_s).toString();
        const QString event = body.value(u"event"_s).toString();
        if (channel.isEmpty() || event.isEmpty())
            return FakeResponse::message(422, u"channel and event are required"_s);
        m_pusher.trigger(channel, event, body.value(u"data"_s));
        return done();
    });
    control("GET", u"state"_s, [this](const FakeRequest &) {
        QJsonArray sockets;
        for (const QString &id : m_pusher.socketIds())
            sockets.append(QJsonObject{
                {u"socket_id"_s, id},
                {u"channels"_s, QJsonArray::fromStringList(m_pusher.subscriptions(id))}});
        return FakeResponse::json(QJsonObject{
            {u"sockets"_s, sockets}, {u"requests"_s, static_cast<int>(m_api.requests().size())}});
    });
    control("GET", u"error-events"_s, [this](const FakeRequest &) {
        // The endpoint exists only once it has been installed, and this route can be called before
        // that; the answer then keeps its shape with an empty list.
        if (!m_errorEndpoint)
            return FakeResponse::json(QJsonObject{{u"events"_s, QJsonArray()}});
        QJsonArray events;
        for (const QString &id : m_errorEndpoint->eventIds())
            events.append(QJsonObject{
                {u"event_id"_s, id},
                {u"repeats"_s, m_errorEndpoint->repeats().value(id)},
                {u"body"_s,
                 QJsonDocument::fromJson(m_errorEndpoint->events().value(id)).object()}});
        return FakeResponse::json(QJsonObject{{u"events"_s, events}});
    });
}

} // namespace tavrin::test

#include "moc_fake_service.cpp"
