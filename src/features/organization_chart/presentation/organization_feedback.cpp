/*
 * Turns the outcome of a department change into at most one error toast. A plain success returns
 * silently, and the other outcomes pick a localized title by what was saved.
 */
#include "features/organization_chart/presentation/organization_feedback.h"

#include "l10n/app_localizations.h"
#include "shared/feedback/app_toast.h"

#include <QWidget>

namespace tavrin {

void reportOrganizationChange(const QWidget *context, const OrganizationChangeResult &result)
{
    const AppLocalizations &l10n = AppLocalizations::of(context);
    AppToast::Options error;
    error.isError = true;
    switch (result.outcome) {
    case OrganizationChangeOutcome::applied: return;
    case OrganizationChangeOutcome::refused:
        // The result's own message goes under the general title; an empty one leaves the subtitle
        // unset.
        if (!result.message.isEmpty())
            error.subtitle = result.message;
        AppToast::show(l10n.orgChartTheDepartmentCouldNotBe(), error);
        return;
    case OrganizationChangeOutcome::appliedButStale:
        // The change itself went through here, so the title says so.
        AppToast::show(l10n.orgChartSavedButTheChartCould(), error);
        return;
    case OrganizationChangeOutcome::membersNotApplied:
        AppToast::show(l10n.orgChartTheDepartmentWasSavedBut(), error);
        return;
    }
}

} // namespace tavrin
