/*
 * Deletes leftover ticketing keys from the preferences. One snapshot of the stored keys is matched
 * against fixed names and a prefix, so the later removals cannot disturb the search. Matches are
 * then removed one at a time, each awaited before the next.
 */
#include "core/prefs/ticketing_prefs_sweep.h"

#include "core/logging/dev_log.h"
#include "core/prefs/logging.h"
#include "core/prefs/shared_pref_utils.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace tavrin {

QCoro::Task<> TicketingPrefsSweep::removeResidue(SharedPrefUtils &prefs)
{
    static const QStringList fixedKeys{
        u"ticket_sanctum_token"_s,      u"ticket_sanctum_token_expires_at"_s,
        u"ticket_user_type"_s,          u"ticket_user_id"_s,
        u"ticket_client_api_key"_s,     u"ticket_client_api_secret"_s,
        u"ticket_api_terms_agreed_at"_s};
    const QStringList stored = prefs.keys();
    QStringList residue;
    for (const QString &key : fixedKeys) {
        if (stored.contains(key))
            residue.append(key);
    }
    for (const QString &key : stored) {
        if (key.startsWith(u"ticketing_filter_"_s) && !residue.contains(key))
            residue.append(key);
    }
    // With nothing left over, the sweep ends without a write or a log line.
    if (residue.isEmpty())
        co_return;
    int removed = 0;
    for (const QString &key : std::as_const(residue)) {
        auto removing = prefs.remove(key);
        if (!co_await std::move(removing)) {
            // The first refusal ends the sweep; keys not yet removed stay stored, and the next
            // call lists them again.
            devWarn(lcPrefs(), u"TicketingPrefsSweep", u"sweep failed: could not remove "_s + key);
            co_return;
        }
        ++removed;
    }
    devLog(lcPrefs(), u"TicketingPrefsSweep",
           u"cleared %1 leftover ticketing pref(s)"_s.arg(removed));
}

} // namespace tavrin
