#pragma once

#include "core/time/instant.h"
#include "features/chat/domain/chat_header_port.h"

#include <QString>

#include <optional>

class QWidget;

namespace tavrin {

/// The presence line of a direct chat's header.
struct ChatPresenceLine {
    QString text;
    /// "Active Now", drawn in the success colour.
    bool activeNow = false;

    bool operator==(const ChatPresenceLine &) const = default;
};

/// "Active Now" while the peer is available and was active within five
/// minutes before `now`; else "Last seen " and how long ago, when the last
/// activity is known; else no line. Texts in `context`'s language.
[[nodiscard]] std::optional<ChatPresenceLine>
chatPresenceLine(const std::optional<ChatPeerPresence> &presence, Instant now,
                 const QWidget *context);

/// A group's member count line: none below two members.
[[nodiscard]] std::optional<QString> chatMemberCountLine(qint64 participants,
                                                         const QWidget *context);

} // namespace tavrin
