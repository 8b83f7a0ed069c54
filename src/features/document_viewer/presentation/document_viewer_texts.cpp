/*
 * Looks up the localizations for a context and falls back to English when the lookup gives null.
 */
#include "features/document_viewer/presentation/document_viewer_texts.h"

#include "l10n/app_localizations.h"

namespace tavrin {

const AppLocalizations &documentViewerTexts(const QObject *context)
{
    const AppLocalizations *l10n = AppLocalizations::of(context);
    return l10n ? *l10n : AppLocalizations::forLanguageCode(u"en");
}

} // namespace tavrin
