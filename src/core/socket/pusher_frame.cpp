#include "core/socket/pusher_frame.h"

#include "core/socket/socket_payload.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QString compactJson(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

} // namespace

QString pusherFrame(const QString &event, const QJsonValue &data,
                    const std::optional<QString> &channel)
{
    QString text = u"{\"event\":"_s + compactJson(event);
    if (channel)
        text += u",\"channel\":"_s + compactJson(*channel);
    text += u",\"data\":"_s + compactJson(data) + u'}';
    return text;
}

ReceivedPusherFrame readPusherFrame(const QString &text)
{
    using Kind = ReceivedPusherFrame::Kind;
    ReceivedPusherFrame read;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        read.problem =
            error.error != QJsonParseError::NoError ? error.errorString() : u"not a JSON object"_s;
        return read;
    }
    const QJsonObject frame = document.object();
    read.event = frame.value(u"event"_s).toString();
    read.channel = frame.value(u"channel"_s).toString();
    const QJsonValue data = frame.value(u"data"_s);
    if (read.event == u"pusher:connection_established"_s) {
        read.kind = Kind::ConnectionEstablished;
        const QJsonObject fields =
            data.isString() ? tryJsonDecode(data.toString()).value_or(QJsonValue()).toObject()
                            : data.toObject();
        const QJsonValue id = fields.value(u"socket_id"_s);
        if (id.isString() && !id.toString().isEmpty())
            read.socketId = id.toString();
    } else if (read.event == u"pusher:ping"_s) {
        read.kind = Kind::Ping;
    } else if (read.event == u"pusher:pong"_s) {
        read.kind = Kind::Pong;
    } else if (read.event == u"pusher_internal:subscription_succeeded"_s) {
        read.kind = Kind::SubscriptionSucceeded;
    } else if (read.event == u"pusher:error"_s) {
        read.kind = Kind::Error;
        read.data = data;
        const QJsonValue code = data.toObject().value(u"code"_s);
        if (code.isDouble())
            read.errorCode = code.toInt();
    } else {
        read.kind = Kind::Event;
        read.data = data;
        if (data.isString()) {
            if (std::optional<QJsonValue> decoded = tryJsonDecode(data.toString()))
                read.data = *decoded;
        }
    }
    return read;
}

} // namespace tavrin
