/*
 * Picks the localized wording for a window, switching to minutes at 60 seconds by integer
 * division, so 150 seconds reads as 2 minutes.
 */
#include "features/chat/domain/expiry_labels.h"

#include "l10n/app_localizations.h"

namespace tavrin {

QString expiryLongLabel(const AppLocalizations &l10n, qint64 seconds)
{
    return seconds < 60 ? l10n.expiryLongSeconds(seconds) : l10n.expiryLongMinutes(seconds / 60);
}

QString expiryShortLabel(const AppLocalizations &l10n, qint64 seconds)
{
    return seconds < 60 ? l10n.expiryShortSeconds(seconds) : l10n.expiryShortMinutes(seconds / 60);
}

QString deletedMessageLabel(const AppLocalizations &l10n, std::optional<qint64> autoDeleteSeconds)
{
    // An absent window differs from a window of 0, which goes on to the seconds wording.
    if (!autoDeleteSeconds)
        return l10n.messageViewMessageDeleted();
    if (*autoDeleteSeconds == 1)
        return l10n.messageViewDeletedAfterSeen();
    return l10n.messageViewDeletedAfter(expiryLongLabel(l10n, *autoDeleteSeconds));
}

} // namespace tavrin
