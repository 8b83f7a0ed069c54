#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavrin {

/// What a notification is about, read from its event code. The order is the
/// wire order of the service's codes; `defaultType` stands for every other one.
enum class NotificationType : quint8 {
    defaultType,
    comment,
    taskAssigned,
    mention,
    privateMessage,
    messageReplied,
    messageCommented,
    messageReacted,
    messageBuzzed,
    companyMemberJoined,
    conversationMemberJoined,
    conversationInvitation,
    conversationInvitationAccepted,
    conversationExternalInvitation,
    directChatExternalInvitation,
    calendarReminder,
    companyMemory,
    workRequestAwaitingDecision,
    workRequestStatusChanged,
    workRequestDecided,
    workRequestTaskAssigned,
};

inline constexpr int kNotificationTypeCount = 21;

/// The enum value's name ("messageReplied"), for log lines.
[[nodiscard]] QString notificationTypeName(NotificationType type);
/// The service's event code of a type; empty for `defaultType`.
[[nodiscard]] QString notificationTypeEventCode(NotificationType type);
/// The type of an event code (exact match of the lower-cased code).
[[nodiscard]] std::optional<NotificationType> notificationTypeOfCode(const QString &lowerCode);

/// One notification as lists, pop-ups and routing use it. A value.
struct NotificationItem {
    QString id;
    QString title;
    QString subtitle;
    QDateTime createdAt;
    NotificationType type = NotificationType::defaultType;
    /// The event code, lower-cased.
    QString rawEvent;
    std::optional<QString> badgeLabel;
    bool isRead = false;
    std::optional<QString> avatarUrl;
    std::optional<QString> conversationSlug;
    std::optional<QString> memoryId;
    std::optional<QString> mentionableType;
    std::optional<QString> mentionableId;
    /// Comes from the service as it stands: never opened without the link checks.
    std::optional<QString> actionUrl;
    std::optional<QString> conversationName;
    std::optional<QString> inviterName;
    std::optional<QString> companyName;
    std::optional<bool> isExternalEnabled;
    std::optional<QString> eventId;
    std::optional<QDateTime> startsAt;
    std::optional<QString> workRequestId;
    std::optional<QString> taskId;

    /// The same notification with only the read flag changed.
    [[nodiscard]] NotificationItem copyWith(bool read) const
    {
        NotificationItem copy = *this;
        copy.isRead = read;
        return copy;
    }

    bool operator==(const NotificationItem &) const = default;
};

} // namespace tavrin
