/*
 * Words the subtitle of a chat's header: a presence line for a direct chat, a member count for a
 * group. Both functions keep no state and return no value when there is nothing to show.
 */
#include "features/chat/presentation/chat_page/chat_header_subtitle.h"

#include "l10n/app_localizations.h"
#include "utils/datetime/date_time_parser.h"

#include <QWidget>

#include <chrono>

using namespace Qt::StringLiterals;

namespace tavrin {

std::optional<ChatPresenceLine> chatPresenceLine(const std::optional<ChatPeerPresence> &presence,
                                                 Instant now, const QWidget *context)
{
    if (!presence)
        return std::nullopt;
    if (presence->available && presence->lastActiveAt) {
        // Compared in microseconds; an activity time in the future is not "now".
        const auto since = now - *presence->lastActiveAt;
        // Activity 4 min 59 s ago counts as now; at exactly 5 min it falls through to the
        // last-seen text, as does an unavailable peer.
        if (since >= std::chrono::microseconds(0) && since < std::chrono::minutes(5))
            return ChatPresenceLine{AppLocalizations::of(context).chatActiveNow(), true};
    }
    if (!presence->lastActiveAt)
        return std::nullopt;
    return ChatPresenceLine{AppLocalizations::of(context).chatLastSeen() +
                                lastSeenAgo(presence->lastActiveAt->toDateTime(), now.toDateTime()),
                            false};
}

std::optional<QString> chatMemberCountLine(qint64 participants, const QWidget *context)
{
    if (participants < 2)
        return std::nullopt;
    return QString::number(participants) + u" "_s + AppLocalizations::of(context).chatMembers();
}

} // namespace tavrin
