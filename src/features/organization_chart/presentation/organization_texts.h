/*
 * Declares the wording of the organisation screens as one struct of static functions, grouped by
 * the chart, the department form and the detail sheet. Callers hand in the localizations and get a
 * finished string back by value. Nothing is cached, so a widget that stores a returned string has
 * to ask again after a language change. Functions with a further argument place a count or a
 * department name in the sentence.
 */
#pragma once

#include <QString>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

// A forward declaration is enough because the functions take it by reference; callers that obtain
// one need the full header.
class AppLocalizations;

/// The organisation screens' texts in the window's language.
struct OrganizationTexts {
    [[nodiscard]] static QString topLevel(const AppLocalizations &l10n);
    [[nodiscard]] static QString subDepartment(const AppLocalizations &l10n);
    // The count is part of the translated phrase, so the result is complete and needs no number
    // put before it.
    [[nodiscard]] static QString members(const AppLocalizations &l10n, int count);
    [[nodiscard]] static QString sub(const AppLocalizations &l10n, int count);
    [[nodiscard]] static QString viewDetails(const AppLocalizations &l10n);
    [[nodiscard]] static QString editDepartment(const AppLocalizations &l10n);
    [[nodiscard]] static QString deleteAction(const AppLocalizations &l10n);
    [[nodiscard]] static QString addDepartmentHeading(const AppLocalizations &l10n);
    [[nodiscard]] static QString addSubDepartment(const AppLocalizations &l10n);
    [[nodiscard]] static QString addSameLevel(const AppLocalizations &l10n);
    [[nodiscard]] static QString emptyTitle(const AppLocalizations &l10n);
    [[nodiscard]] static QString emptyBody(const AppLocalizations &l10n);
    [[nodiscard]] static QString createFirstDepartment(const AppLocalizations &l10n);
    [[nodiscard]] static QString toolbarHint(const AppLocalizations &l10n);
    [[nodiscard]] static QString zoomIn(const AppLocalizations &l10n);
    [[nodiscard]] static QString zoomOut(const AppLocalizations &l10n);
    [[nodiscard]] static QString resetView(const AppLocalizations &l10n);
    [[nodiscard]] static QString deleteTitle(const AppLocalizations &l10n);
    // Takes the number of departments below the one being deleted, which the text mentions as
    // removed along with it.
    [[nodiscard]] static QString deleteMessage(const AppLocalizations &l10n, int descendants);
    [[nodiscard]] static QString cancel(const AppLocalizations &l10n);
    [[nodiscard]] static QString loadFailed(const AppLocalizations &l10n);
    // States that the change was saved but the chart could not be read again, unlike loadFailed,
    // which reports that there is no chart to show.
    [[nodiscard]] static QString staleChart(const AppLocalizations &l10n);
    [[nodiscard]] static QString retry(const AppLocalizations &l10n);
    [[nodiscard]] static QString changeFailed(const AppLocalizations &l10n);
    // For a department that was saved without its staff; changeFailed is for one that was not
    // saved.
    [[nodiscard]] static QString membersNotApplied(const AppLocalizations &l10n);
    [[nodiscard]] static QString chartTitle(const AppLocalizations &l10n);

    // The department form.
    [[nodiscard]] static QString badgeTopLevel(const AppLocalizations &l10n);
    // Pass the name as the user wrote it: the function puts it in capitals itself.
    [[nodiscard]] static QString badgeSubOf(const AppLocalizations &l10n, const QString &name);
    // Takes the name of the department beside which the new one goes, not that of their common
    // parent.
    [[nodiscard]] static QString badgeSameLevelAs(const AppLocalizations &l10n,
                                                  const QString &name);
    [[nodiscard]] static QString badgeEdit(const AppLocalizations &l10n);
    [[nodiscard]] static QString titleCreateFirst(const AppLocalizations &l10n);
    [[nodiscard]] static QString titleAddSub(const AppLocalizations &l10n);
    [[nodiscard]] static QString titleAddSameLevel(const AppLocalizations &l10n);
    [[nodiscard]] static QString titleEdit(const AppLocalizations &l10n);
    // The form has subtitles for creating the first department, adding a sub-department and
    // editing; there is none here for adding at the same level.
    [[nodiscard]] static QString subtitleCreateFirst(const AppLocalizations &l10n);
    [[nodiscard]] static QString subtitleAddSub(const AppLocalizations &l10n);
    [[nodiscard]] static QString subtitleEdit(const AppLocalizations &l10n);
    [[nodiscard]] static QString departmentName(const AppLocalizations &l10n);
    [[nodiscard]] static QString nameHint(const AppLocalizations &l10n);
    [[nodiscard]] static QString shareInformation(const AppLocalizations &l10n);
    [[nodiscard]] static QString assignStaff(const AppLocalizations &l10n);
    [[nodiscard]] static QString optional(const AppLocalizations &l10n);
    [[nodiscard]] static QString chooseColor(const AppLocalizations &l10n);
    [[nodiscard]] static QString resetColor(const AppLocalizations &l10n);
    [[nodiscard]] static QString update(const AppLocalizations &l10n);
    [[nodiscard]] static QString createDepartment(const AppLocalizations &l10n);
    [[nodiscard]] static QString close(const AppLocalizations &l10n);

    // The detail sheet.
    [[nodiscard]] static QString membersHeading(const AppLocalizations &l10n);
    [[nodiscard]] static QString noMembers(const AppLocalizations &l10n);
};

} // namespace tavrin
