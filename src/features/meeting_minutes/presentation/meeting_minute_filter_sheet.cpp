/*
 * Builds the filter form and keeps it in step with the filter provider in both directions. Each
 * field's change goes to the notifier as a draft edit, and render() writes the provider's draft
 * back into the fields whenever the binding runs it. The constructor must begin the edit before it
 * reads the draft, and bind only after the fields exist. The buttons act through the notifier
 * alone, and just the apply path leaves the sheet.
 */
#include "features/meeting_minutes/presentation/meeting_minute_filter_sheet.h"

#include "core/state/provider_container.h"
#include "features/meeting_minutes/domain/meeting_minute_providers.h"
#include "features/meeting_minutes/presentation/meeting_minute_buttons.h"
#include "features/meeting_minutes/presentation/meeting_minute_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/fields/common_search_field.h"
#include "shared/member_picker/company_member_type_ahead.h"
#include "shared/member_picker/member_picker_menu.h"
#include "shared/menus/common_select_dropdown.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

MeetingMinuteFilterSheet::MeetingMinuteFilterSheet(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(u"meetingMinuteFilterSheet"_s);
    const AppLocalizations &l10n = AppLocalizations::of(parent ? parent : this);
    // Comes before the draft is read below, so the fields start from the filter in force and not
    // from an edit given up earlier.
    m_container.read(meetingMinuteFilterProvider.notifier()).beginEdit();
    const MeetingMinuteFilterState &filter = m_container.read(meetingMinuteFilterProvider);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(theme().spacing.xl, theme().spacing.xl, theme().spacing.xl,
                               theme().spacing.xl);
    layout->setSpacing(theme().spacing.lg);
    auto *title = new QLabel(l10n.minutesFilter(), this);
    title->setObjectName(u"meetingMinuteFilterTitle"_s);
    title->setFont(meetingMinuteFont(theme(), theme().text.subtitle, QFont::DemiBold));
    layout->addWidget(title);

    CommonSearchField::Options searchOptions;
    searchOptions.hintText = l10n.minutesSearch();
    searchOptions.onChanged = [this](const QString &text) {
        m_container.read(meetingMinuteFilterProvider.notifier()).setDraftSearch(text);
    };
    m_search = new CommonSearchField(std::move(searchOptions), this);
    m_search->setText(filter.draft.search.value_or(QString()));
    layout->addWidget(m_search);

    CommonSelectDropdown::Options projectOptions;
    projectOptions.hint = l10n.minutesProjectName();
    projectOptions.searchHint = l10n.minutesSearch();
    // The "All" entry carries an empty value, which is turned into no keyword at all; a draft with
    // an empty id would count as a filter.
    projectOptions.onChanged = [this](const CommonSelectOption &option) {
        m_container.read(meetingMinuteFilterProvider.notifier())
            .setDraftKeywordId(option.value.isEmpty() ? std::nullopt
                                                      : std::optional<QString>(option.value));
    };
    m_project = new CommonSelectDropdown(std::move(projectOptions), this);
    layout->addWidget(m_project);

    auto *personLabel = new QLabel(l10n.minutesPerson(), this);
    layout->addWidget(personLabel);
    CompanyMemberTypeAhead::Options peopleOptions;
    peopleOptions.selectedIds = filter.draft.participantUserIds;
    peopleOptions.hint = l10n.minutesPerson();
    // The picker reports the whole selection each time, so the draft's ids are replaced rather
    // than added to.
    peopleOptions.onChanged = [this](const QList<CompanyMember> &members) {
        QStringList ids;
        for (const CompanyMember &member : members)
            ids.append(member.id);
        m_container.read(meetingMinuteFilterProvider.notifier())
            .setDraftParticipantUserIds(std::move(ids));
    };
    m_people = new CompanyMemberTypeAhead(m_container, std::move(peopleOptions), this);
    layout->addWidget(m_people);
    // Takes up the spare height, which keeps the two buttons at the bottom of the sheet.
    layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    auto *resetButton = new CommonButton(minuteButtonOptions(l10n.minutesReset(),
                                                             theme().scheme.surfaceContainerHigh,
                                                             theme().colors.primaryText),
                                         syncAction([this] { reset(); }), this);
    resetButton->setObjectName(u"meetingMinuteFilterReset"_s);
    auto *applyButton = new CommonButton(minuteButtonOptions(l10n.minutesApply()),
                                         syncAction([this] { apply(); }), this);
    applyButton->setObjectName(u"meetingMinuteFilterApply"_s);
    buttons->addWidget(resetButton, 1);
    buttons->addWidget(applyButton, 1);
    layout->addLayout(buttons);

    // render() uses the project, search and people fields, so the binding is made last. It also
    // watches the project options, which may arrive after the sheet is open.
    m_binding = bindView(
        this, m_container, [this] { render(); }, meetingMinuteFilterProvider,
        meetingMinuteProjectOptionsProvider);
}

MeetingMinuteFilterSheet::~MeetingMinuteFilterSheet() = default;

// Refills the fields from the draft, which is also how they empty after a reset.
void MeetingMinuteFilterSheet::render()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const MeetingMinuteFilterState &filter = m_container.read(meetingMinuteFilterProvider);
    const AsyncValue<QList<MeetingMinuteProjectKeyword>> &keywords =
        m_container.read(meetingMinuteProjectOptionsProvider);
    // "All" first; a failed or missing list leaves only it, and the other
    // fields still work.
    QList<CommonSelectOption> options{{QString(), l10n.minutesAll(), {}}};
    // Stays unset when there is no keyword, or when the drafted one isn't in the loaded list; the
    // dropdown then gets no selected label.
    std::optional<QString> chosen;
    if (const QList<MeetingMinuteProjectKeyword> *loaded = keywords.value()) {
        for (const MeetingMinuteProjectKeyword &keyword : *loaded) {
            options.append({keyword.id, keyword.name, {}});
            if (filter.draft.keywordId == keyword.id)
                chosen = keyword.name;
        }
    }
    // Shows loading only for the first load; during a refresh the options already there stay
    // usable.
    m_project->setLoading(keywords.isLoading() && !keywords.hasValue());
    m_project->setOptions(std::move(options));
    m_project->setSelectedLabel(chosen);
    const QString search = filter.draft.search.value_or(QString());
    // Trimmed on both sides so that render() doesn't rewrite the field while someone types:
    // "budget " against a draft of "budget" counts as equal, and the trailing space and cursor are
    // left alone.
    if (m_search->text().trimmed() != search.trimmed())
        m_search->setText(search);
    m_people->setSelectedIds(filter.draft.participantUserIds);
}

// The draft is applied before the pop, and nothing of the sheet is used after it. Without a
// navigator the filter still takes effect and the sheet simply stays.
void MeetingMinuteFilterSheet::apply()
{
    m_container.read(meetingMinuteFilterProvider.notifier()).apply();
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop();
}

// Doesn't pop, so the sheet stays open for a new choice.
void MeetingMinuteFilterSheet::reset()
{
    m_container.read(meetingMinuteFilterProvider.notifier()).reset();
}

} // namespace tavrin

#include "moc_meeting_minute_filter_sheet.cpp"
