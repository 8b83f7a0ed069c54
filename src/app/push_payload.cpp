/*
 * Turns a pushed JSON message into the data a desktop notification needs, without showing anything
 * itself. Call messages are recognised by isCallPush and answered by decideCallPush with one of
 * three actions for the caller to carry out. Other messages are reshaped by
 * notificationFromPushPayload and then parsed by NotificationModel. The functions share no state
 * and change only copies, so the caller's message stays as it came.
 */
#include "app/push_payload.h"

#include "app/logging.h"
#include "core/logging/dev_log.h"
#include "features/notification/domain/notification_model.h"
#include "l10n/app_localizations.h"

#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace tavrin {

bool isCallPush(const QJsonObject &message)
{
    const QString type = message.value(u"type"_s).toString();
    return type == u"incoming_call"_s || type == u"call_ended"_s;
}

QJsonValue decodeJsonIfString(const QJsonValue &value)
{
    if (!value.isString() || value.toString().isEmpty())
        return value;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(value.toString().toUtf8(), &error);
    // Ordinary words such as "hello" are no JSON document and end here, so a preview written as
    // plain text comes through untouched.
    if (error.error != QJsonParseError::NoError)
        return value;
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    return value;
}

QJsonObject notificationFromPushPayload(const QJsonObject &message)
{
    QJsonObject payload = message;
    const QJsonValue rawMeta = payload.value(u"meta"_s);
    if (rawMeta.isString() && !rawMeta.toString().isEmpty()) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(rawMeta.toString().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            devWarn(lcAppPush(), u"PushyService", u"failed to decode push meta"_s);
        else if (doc.isObject())
            payload.insert(u"meta"_s, doc.object());
    }
    // A meta that is missing or still text reads as an empty object here. The loop then starts a
    // fresh one, which replaces the undecoded text once a key is copied.
    QJsonObject meta = payload.value(u"meta"_s).toObject();
    for (const QString &key : {u"conversation"_s, u"sender"_s, u"preview"_s}) {
        // A value already in meta wins over the one at the top level.
        if (!meta.contains(key) && payload.contains(key))
            meta.insert(key, decodeJsonIfString(payload.value(key)));
    }
    if (!meta.isEmpty())
        payload.insert(u"meta"_s, meta);
    if (payload.value(u"conversation"_s).isString())
        payload.insert(u"conversation"_s, decodeJsonIfString(payload.value(u"conversation"_s)));
    return payload;
}

NotificationItem notificationItemFromPush(const QJsonObject &message)
{
    return NotificationModel::fromJson(notificationFromPushPayload(message)).toEntity();
}

QString pushRawEvent(const QJsonObject &payload)
{
    return NotificationModel::readRawEvent(payload);
}

bool isBackendPush(const QJsonObject &payload)
{
    return !pushRawEvent(payload).isEmpty();
}

// Every type other than "call_ended" is handled as an incoming call, so messages are to be
// filtered with isCallPush first.
CallPushAction decideCallPush(const QJsonObject &message, bool appInForeground,
                              const QString &languageCode)
{
    const QJsonValue callIdValue = message.value(u"call_id"_s);
    // Numbers are sent as well as texts ("call_id": 42).
    const QString callId =
        callIdValue.isDouble() ? QString::number(callIdValue.toInteger()) : callIdValue.toString();
    if (callId.isEmpty())
        return IgnoreCallPush{u"call push without call_id ignored"_s};
    // Showing and cancelling derive the same id: call_id 42 gives "call_42" both times, which is
    // how the end of a call finds its notification.
    const QString notificationId = u"call_"_s + callId;
    // Decided before the foreground test, so a call that ends while the window is in front still
    // removes its notification.
    if (message.value(u"type"_s).toString() == u"call_ended"_s)
        return CancelCallNotification{notificationId};
    if (appInForeground)
        return IgnoreCallPush{u"incoming_call banner skipped: app is open"_s};

    const AppLocalizations &l10n = AppLocalizations::forLanguageCode(languageCode);
    const QString callerName = message.value(u"caller_name"_s).toString();
    ShowCallNotification show;
    show.notificationId = notificationId;
    show.title = !callerName.isEmpty() ? callerName : l10n.pushUnknownCaller();
    show.body = l10n.pushIncomingCall();
    show.payload = message;
    show.payload.insert(u"id"_s, notificationId);
    return show;
}

} // namespace tavrin
