#include "features/organization_chart/presentation/organization_feedback.h"

#include "features/organization_chart/presentation/organization_texts.h"
#include "l10n/app_localizations.h"
#include "shared/feedback/app_toast.h"

namespace tavrin {

void reportOrganizationChange(const QWidget *context, const OrganizationChangeResult &result)
{
    const AppLocalizations &l10n = AppLocalizations::of(context);
    AppToast::Options error;
    error.isError = true;
    switch (result.outcome) {
    case OrganizationChangeOutcome::applied: return;
    case OrganizationChangeOutcome::refused:
        if (!result.message.isEmpty())
            error.subtitle = result.message;
        AppToast::show(OrganizationTexts::changeFailed(l10n), error);
        return;
    case OrganizationChangeOutcome::appliedButStale:
        AppToast::show(OrganizationTexts::staleChart(l10n), error);
        return;
    case OrganizationChangeOutcome::membersNotApplied:
        AppToast::show(OrganizationTexts::membersNotApplied(l10n), error);
        return;
    }
}

} // namespace tavrin
