#pragma once

#include "features/notification/domain/notification_item.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <variant>

namespace tavrin {

/// "type" is "incoming_call" or "call_ended".
[[nodiscard]] bool isCallPush(const QJsonObject &message);

/// A non-empty text holding a JSON map or list becomes that value; anything
/// else comes back unchanged.
[[nodiscard]] QJsonValue decodeJsonIfString(const QJsonValue &value);

/// The message as the notification model reads it: "meta" decoded from text,
/// "conversation", "sender" and "preview" copied into "meta" when it lacks them,
/// and a "conversation" text decoded.
[[nodiscard]] QJsonObject notificationFromPushPayload(const QJsonObject &message);
/// The notification a push carries, read as list pages and live events are.
[[nodiscard]] NotificationItem notificationItemFromPush(const QJsonObject &message);

/// The raw event of a message: the first present of "event", "type",
/// "notification_type", "kind" in lower case, empty when none.
[[nodiscard]] QString pushRawEvent(const QJsonObject &payload);
[[nodiscard]] bool isBackendPush(const QJsonObject &payload);

/// What a call message asks for.
struct IgnoreCallPush {
    QString reason;
};
struct CancelCallNotification {
    QString notificationId;
};
struct ShowCallNotification {
    QString notificationId;
    QString title;
    QString body;
    QJsonObject payload;
};
using CallPushAction = std::variant<IgnoreCallPush, CancelCallNotification, ShowCallNotification>;

/// `languageCode` is the saved "app_language"; Burmese texts when it is Burmese.
[[nodiscard]] CallPushAction decideCallPush(const QJsonObject &message, bool appInForeground,
                                            const QString &languageCode);

} // namespace tavrin
