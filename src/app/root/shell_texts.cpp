/*
 * Finds the texts for an object and falls back to English, so callers need no null check.
 */
#include "app/root/shell_texts.h"

#include "l10n/app_localizations.h"

namespace tavrin {

const AppLocalizations &shellTexts(const QObject *context)
{
    if (const AppLocalizations *l10n = AppLocalizations::of(context))
        return *l10n;
    return AppLocalizations::forLanguageCode(u"en");
}

} // namespace tavrin
