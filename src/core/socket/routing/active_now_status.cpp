/*
 * Translates presence values to their wire text and builds a presence record from an answer's
 * JSON. Parsing compares against the same keys the writer produces, so a new status needs its key
 * in the switch and an entry in the candidate list.
 */
#include "core/socket/routing/active_now_status.h"

#include "core/socket/socket_payload.h"

using namespace Qt::StringLiterals;

namespace tavrin {

QString presenceStatusKey(PresenceStatus status)
{
    switch (status) {
    case PresenceStatus::Available: return u"available"_s;
    case PresenceStatus::Away: return u"away"_s;
    case PresenceStatus::Busy: return u"busy"_s;
    case PresenceStatus::Offline: return u"offline"_s;
    }
    return u"offline"_s;
}

ActiveNowStatus ActiveNowStatus::fromJson(const QJsonObject &json)
{
    ActiveNowStatus status;
    status.userId = socketIdText(json.value(u"user_id"_s));
    const QString key = json.value(u"presence_status"_s).toString();
    // An unknown or missing key matches no candidate and leaves the default: "busy" gives Busy,
    // "lunch" stays Offline.
    for (const PresenceStatus candidate : {PresenceStatus::Available, PresenceStatus::Away,
                                           PresenceStatus::Busy, PresenceStatus::Offline}) {
        if (presenceStatusKey(candidate) == key)
            status.presenceStatus = candidate;
    }
    const QString lastActive = json.value(u"last_active_at"_s).toString();
    if (!lastActive.isEmpty())
        status.lastActiveAt = Instant::parse(lastActive);
    return status;
}

} // namespace tavrin
