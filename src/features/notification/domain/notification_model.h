#pragma once

#include "features/notification/domain/notification_item.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace tavrin {

/// The tolerant reader of one notification, shared by list pages, live events
/// and push payloads. Every field has several spellings; a missing or mistyped
/// one takes its default, so reading never fails.
struct NotificationModel {
    NotificationItem fields;

    /// `readAt` stands in for a notification that carries no usable time.
    [[nodiscard]] static NotificationModel
    fromJson(const QJsonObject &json, const QDateTime &readAt = QDateTime::currentDateTime());
    [[nodiscard]] NotificationItem toEntity() const { return fields; }

    /// The event code: the first of "event", "type", "notification_type",
    /// "kind" that is not null (a present empty text ends the search), as text
    /// in lower case; empty when there is none.
    [[nodiscard]] static QString readRawEvent(const QJsonObject &json);
    /// The code as a title: "company_invitation_accepted" gives
    /// "Company invitation accepted"; empty gives "Notification".
    [[nodiscard]] static QString humanizeEventName(const QString &code);
};

} // namespace tavrin
