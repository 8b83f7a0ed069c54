/*
 * Maps the wording of the organisation screens onto keys of the localization table. The functions
 * are stateless: the caller passes the localizations in, and the text comes back in that object's
 * language, so a language change needs a fresh call to show. Some keys are shared with other
 * features, such as the image viewer, and some functions share one key, so editing a translation
 * can change more than one place.
 */
#include "features/organization_chart/presentation/organization_texts.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace tavrin {

QString OrganizationTexts::topLevel(const AppLocalizations &l10n)
{
    return l10n.orgChartTopLevel();
}

QString OrganizationTexts::subDepartment(const AppLocalizations &l10n)
{
    return l10n.orgChartSubDepartment();
}

QString OrganizationTexts::members(const AppLocalizations &l10n, int count)
{
    // Burmese puts the count between a leading and a trailing word.
    return l10n.orgChartMemberCount(count);
}

// The count is handed to the localization, which builds the whole phrase; callers should not join
// number and word themselves, since word order differs between languages.
QString OrganizationTexts::sub(const AppLocalizations &l10n, int count)
{
    return l10n.orgChartSubCount(count);
}

QString OrganizationTexts::viewDetails(const AppLocalizations &l10n)
{
    return l10n.orgChartViewDetails();
}

QString OrganizationTexts::editDepartment(const AppLocalizations &l10n)
{
    return l10n.orgChartEditDepartment();
}

// Uses the pending card's delete wording, so a change to that translation shows up here too.
QString OrganizationTexts::deleteAction(const AppLocalizations &l10n)
{
    return l10n.pendingCardDelete();
}

// Heading text for adding a department without saying where it goes; the two functions below name
// the place.
QString OrganizationTexts::addDepartmentHeading(const AppLocalizations &l10n)
{
    return l10n.orgChartAddDepartment();
}

QString OrganizationTexts::addSubDepartment(const AppLocalizations &l10n)
{
    return l10n.orgChartAddSubDepartment();
}

QString OrganizationTexts::addSameLevel(const AppLocalizations &l10n)
{
    return l10n.orgChartAddSameLevel();
}

QString OrganizationTexts::emptyTitle(const AppLocalizations &l10n)
{
    return l10n.orgChartMapOutYourCompanyStructure();
}

QString OrganizationTexts::emptyBody(const AppLocalizations &l10n)
{
    return l10n.orgChartVisualizeDepartmentsSubTeamsAnd();
}

QString OrganizationTexts::createFirstDepartment(const AppLocalizations &l10n)
{
    return l10n.orgChartCreateFirstDepartment();
}

QString OrganizationTexts::toolbarHint(const AppLocalizations &l10n)
{
    return l10n.orgChartDragToPanScrollTo();
}

// The zoom labels come from the image viewer's keys, while the reset label further down has a key
// of the chart's own.
QString OrganizationTexts::zoomIn(const AppLocalizations &l10n)
{
    return l10n.imageViewerZoomIn();
}

QString OrganizationTexts::zoomOut(const AppLocalizations &l10n)
{
    return l10n.imageViewerZoomOut();
}

QString OrganizationTexts::resetView(const AppLocalizations &l10n)
{
    return l10n.orgChartResetView();
}

QString OrganizationTexts::deleteTitle(const AppLocalizations &l10n)
{
    return l10n.orgChartAreYouSureToDelete();
}

// The number of descendants becomes part of the sentence. It is passed on unchecked, so a caller
// deleting a department with nothing below it has to decide whether this message fits.
QString OrganizationTexts::deleteMessage(const AppLocalizations &l10n, int descendants)
{
    return l10n.orgChartThisWillAlsoRemoveSub(descendants);
}

QString OrganizationTexts::cancel(const AppLocalizations &l10n)
{
    return l10n.cancel();
}

QString OrganizationTexts::loadFailed(const AppLocalizations &l10n)
{
    return l10n.orgChartTheOrganizationChartCouldNot();
}

// Same key as the toast that reportOrganizationChange shows for appliedButStale, so banner and
// toast read alike.
QString OrganizationTexts::staleChart(const AppLocalizations &l10n)
{
    return l10n.orgChartSavedButTheChartCould();
}

QString OrganizationTexts::retry(const AppLocalizations &l10n)
{
    return l10n.uiKitRetry();
}

// Same key as the title of the toast for a refused change.
QString OrganizationTexts::changeFailed(const AppLocalizations &l10n)
{
    return l10n.orgChartTheDepartmentCouldNotBe();
}

// Same key as the toast for membersNotApplied: the department was saved although its staff was not
// taken.
QString OrganizationTexts::membersNotApplied(const AppLocalizations &l10n)
{
    return l10n.orgChartTheDepartmentWasSavedBut();
}

QString OrganizationTexts::chartTitle(const AppLocalizations &l10n)
{
    return l10n.orgChartOrganizationChart();
}

QString OrganizationTexts::badgeTopLevel(const AppLocalizations &l10n)
{
    return l10n.orgChartStep1TopLevel();
}

// The name is put in capitals before it goes into the text, so "Sales" arrives as "SALES". Scripts
// without letter case pass through unchanged.
QString OrganizationTexts::badgeSubOf(const AppLocalizations &l10n, const QString &name)
{
    return l10n.orgChartSubDepartmentOf(name.toUpper());
}

// Capitalises the sibling's name in the same way as badgeSubOf, which keeps the badges uniform.
QString OrganizationTexts::badgeSameLevelAs(const AppLocalizations &l10n, const QString &name)
{
    return l10n.orgChartSameLevelAsSiblingsOf(name.toUpper());
}

QString OrganizationTexts::badgeEdit(const AppLocalizations &l10n)
{
    return l10n.orgChartEdit();
}

QString OrganizationTexts::titleCreateFirst(const AppLocalizations &l10n)
{
    return l10n.orgChartCreateYourFirstDepartment();
}

// A heading key separate from the one behind addSubDepartment, so the form's title and the action
// can be translated differently.
QString OrganizationTexts::titleAddSub(const AppLocalizations &l10n)
{
    return l10n.orgChartAddSubDepartmentHeading();
}

QString OrganizationTexts::titleAddSameLevel(const AppLocalizations &l10n)
{
    return l10n.orgChartAddSameLevelDepartment();
}

// Shares its key with editDepartment: the action and the form it names carry the same words.
QString OrganizationTexts::titleEdit(const AppLocalizations &l10n)
{
    return l10n.orgChartEditDepartment();
}

QString OrganizationTexts::subtitleCreateFirst(const AppLocalizations &l10n)
{
    return l10n.orgChartThisWillBeTheRoot();
}

QString OrganizationTexts::subtitleAddSub(const AppLocalizations &l10n)
{
    return l10n.orgChartCreateATeamThatReports();
}

QString OrganizationTexts::subtitleEdit(const AppLocalizations &l10n)
{
    return l10n.orgChartUpdateTheDepartmentNameAnd();
}

QString OrganizationTexts::departmentName(const AppLocalizations &l10n)
{
    return l10n.orgChartDepartmentName();
}

QString OrganizationTexts::nameHint(const AppLocalizations &l10n)
{
    return l10n.orgChartEgBod();
}

// Borrowed from the message view's keys.
QString OrganizationTexts::shareInformation(const AppLocalizations &l10n)
{
    return l10n.messageViewShareInformation();
}

QString OrganizationTexts::assignStaff(const AppLocalizations &l10n)
{
    return l10n.orgChartAssignStaff();
}

QString OrganizationTexts::optional(const AppLocalizations &l10n)
{
    return l10n.orgChartOptional();
}

QString OrganizationTexts::chooseColor(const AppLocalizations &l10n)
{
    return l10n.orgChartChooseHighlightColor();
}

QString OrganizationTexts::resetColor(const AppLocalizations &l10n)
{
    return l10n.orgChartReset();
}

// Borrowed from the roles feature's keys, so the wording follows that feature.
QString OrganizationTexts::update(const AppLocalizations &l10n)
{
    return l10n.rolesUpdate();
}

QString OrganizationTexts::createDepartment(const AppLocalizations &l10n)
{
    return l10n.orgChartCreateDepartment();
}

// Borrowed from the image viewer, like the zoom labels.
QString OrganizationTexts::close(const AppLocalizations &l10n)
{
    return l10n.imageViewerClose();
}

QString OrganizationTexts::membersHeading(const AppLocalizations &l10n)
{
    return l10n.orgChartMembersHeading();
}

QString OrganizationTexts::noMembers(const AppLocalizations &l10n)
{
    return l10n.orgChartNoMembersAssigned();
}

} // namespace tavrin
