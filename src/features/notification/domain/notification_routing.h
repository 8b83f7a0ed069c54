#pragma once

#include "features/notification/domain/notification_item.h"
#include "utils/notifications/notification_utils.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace tavrin {

/// Where opening a notification leads, decided from the item alone.
namespace notification_route {
/// Open the conversation, first asking its page to scroll to `messageId`.
struct Conversation {
    QString slug;
    std::optional<QString> messageId;
    std::optional<bool> isExternal;
    bool operator==(const Conversation &) const = default;
};
/// Select the calendar tab; with an event, hand it to the calendar first.
struct Calendar {
    std::optional<QString> eventId;
    std::optional<QDateTime> startsAt;
    bool operator==(const Calendar &) const = default;
};
struct Announcement {
    std::optional<QString> memoryId;
    bool operator==(const Announcement &) const = default;
};
struct ExternalInvitation {
    bool operator==(const ExternalInvitation &) const = default;
};
struct Ticket {
    QString workRequestId;
    bool operator==(const Ticket &) const = default;
};
struct TicketTask {
    QString taskId;
    bool operator==(const TicketTask &) const = default;
};
/// Nothing to open; `reason` is for the log, never for the user.
struct Nothing {
    QString reason;
    bool operator==(const Nothing &) const = default;
};
} // namespace notification_route

using NotificationRoute =
    std::variant<notification_route::Conversation, notification_route::Calendar,
                 notification_route::Announcement, notification_route::ExternalInvitation,
                 notification_route::Ticket, notification_route::TicketTask,
                 notification_route::Nothing>;

/// What opening `item` leads to, by its type.
[[nodiscard]] NotificationRoute decideNotificationRoute(const NotificationItem &item);

/// Which conversation a tapped push opens: only message events with a slug
/// open one ("message_reacted" does not).
[[nodiscard]] PushNavigationDecision decidePushNavigation(std::optional<QString> slug,
                                                          std::optional<QString> event,
                                                          std::optional<bool> isExternal,
                                                          std::optional<QString> messageId);

/// What to do with an invitation link, which comes from outside the program.
enum class InvitationLinkUse : quint8 {
    /// An https link to the service's own web origin: open it at once.
    open,
    /// An https link elsewhere: show its host and ask first.
    askFirst,
    /// Anything else (another scheme, no host, unreadable): never opened.
    refuse,
};

/// `serviceOrigin` is the web origin of the service ("https://host[:port]").
[[nodiscard]] InvitationLinkUse invitationLinkUse(const QString &link, const QUrl &serviceOrigin);

} // namespace tavrin
