/*
 * Turns an update state into one short line of log text by testing the variant's alternatives in
 * turn; for an available update, the link is reduced before it is printed.
 */
#include "app/services/update_state.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace tavrin {

QString describeUpdateState(const UpdateState &state)
{
    if (const auto *skipped = std::get_if<UpdateCheckSkipped>(&state))
        return u"skipped: "_s + skipped->reason;
    if (const auto *current = std::get_if<UpdateNotAvailable>(&state))
        return u"up to date ("_s + current->installedVersion + u")"_s;
    if (const auto *available = std::get_if<UpdateAvailable>(&state))
        // Log lines never carry query strings or credentials of a link.
        return u"update "_s + available->data.version + u" at "_s +
               QUrl(available->data.downloadLink)
                   .adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment)
                   .toString();
    // Reached by the initial and the checking state, which carry no outcome yet.
    return u"no result"_s;
}

} // namespace tavrin
