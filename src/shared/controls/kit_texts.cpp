/*
 * Looks for the scope once, at the call: without one, apply runs a single time and is not kept for
 * later switches.
 */
#include "shared/controls/kit_texts.h"

#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"

#include <QWidget>

namespace tavrin {

void bindKitTexts(QWidget *widget, std::function<void(const AppLocalizations &)> apply)
{
    if (LocalizationScope *scope = LocalizationScope::of(widget))
        scope->bind(widget, std::move(apply));
    else
        apply(AppLocalizations::forLanguageCode(u"en"));
}

} // namespace tavrin
