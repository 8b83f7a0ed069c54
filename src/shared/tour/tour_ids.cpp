/*
 * Holds the guided tour's fixed data and looks it up by string ids. stepsOf turns a scope into its
 * ordered step ids, forStep turns a step id into title and body in the caller's language, and
 * tourKeysFor builds a labelled key for each step of a scope. The step ids tie stepsOf to
 * kTourSteps, so a new step needs an entry in both.
 */
#include "shared/tour/tour_ids.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace tavrin {

const QString TourIds::kMainNav = u"main_nav"_s;
const QString TourIds::kCreateConversation = u"create_conversation"_s;
const QString TourIds::kBusinessInfra = u"business_infra"_s;

// The comparison is exact, so case counts. The order of the list is lost in tourKeysFor's hash;
// code that needs the sequence has to take it from here.
QStringList TourIds::stepsOf(const QString &scope)
{
    if (scope == kMainNav)
        return {u"core_memory"_s, u"chat"_s, u"ask"_s, u"note"_s, u"event_calendar"_s};
    if (scope == kCreateConversation)
        return {u"conversation_name"_s, u"external_member"_s, u"include_conversations"_s,
                u"create_submit"_s};
    if (scope == kBusinessInfra)
        return {u"add_business"_s, u"connect"_s,     u"import_md"_s, u"export_md"_s,
                u"card_header"_s,  u"card_manage"_s, u"card_note"_s, u"zoom_controls"_s};
    return {};
}

namespace {

// Title and body are pointers to member functions, not texts, so one constant table serves
// whatever catalogue forStep is given.
struct TourStepCopy {
    const char16_t *id;
    AppText title;
    AppText body;
};

// Rows carry no scope: an id used in two scopes would share one text, and of two rows with the
// same id only the first would be found.
const TourStepCopy kTourSteps[] = {
    {u"core_memory", &AppLocalizationsTexts::tourCoreMemoryTitle,
     &AppLocalizationsTexts::tourCoreMemoryBody},
    {u"chat", &AppLocalizationsTexts::tourChatTitle, &AppLocalizationsTexts::tourChatBody},
    {u"ask", &AppLocalizationsTexts::tourAskTitle, &AppLocalizationsTexts::tourAskBody},
    {u"note", &AppLocalizationsTexts::tourNoteTitle, &AppLocalizationsTexts::tourNoteBody},
    {u"event_calendar", &AppLocalizationsTexts::tourEventCalendarTitle,
     &AppLocalizationsTexts::tourEventCalendarBody},
    {u"conversation_name", &AppLocalizationsTexts::tourConversationNameTitle,
     &AppLocalizationsTexts::tourConversationNameBody},
    {u"external_member", &AppLocalizationsTexts::tourExternalMemberTitle,
     &AppLocalizationsTexts::tourExternalMemberBody},
    {u"include_conversations", &AppLocalizationsTexts::tourIncludeConversationsTitle,
     &AppLocalizationsTexts::tourIncludeConversationsBody},
    {u"create_submit", &AppLocalizationsTexts::tourCreateSubmitTitle,
     &AppLocalizationsTexts::tourCreateSubmitBody},
    {u"add_business", &AppLocalizationsTexts::tourAddBusinessTitle,
     &AppLocalizationsTexts::tourAddBusinessBody},
    {u"connect", &AppLocalizationsTexts::tourConnectTitle, &AppLocalizationsTexts::tourConnectBody},
    {u"import_md", &AppLocalizationsTexts::tourImportMdTitle,
     &AppLocalizationsTexts::tourImportMdBody},
    {u"export_md", &AppLocalizationsTexts::tourExportMdTitle,
     &AppLocalizationsTexts::tourExportMdBody},
    {u"card_header", &AppLocalizationsTexts::tourCardHeaderTitle,
     &AppLocalizationsTexts::tourCardHeaderBody},
    {u"card_manage", &AppLocalizationsTexts::tourCardManageTitle,
     &AppLocalizationsTexts::tourCardManageBody},
    {u"card_note", &AppLocalizationsTexts::tourCardNoteTitle,
     &AppLocalizationsTexts::tourCardNoteBody},
    {u"zoom_controls", &AppLocalizationsTexts::tourZoomControlsTitle,
     &AppLocalizationsTexts::tourZoomControlsBody},
};

} // namespace

std::optional<TourStepText> TourCopy::forStep(const AppLocalizations &l10n, const QString &stepId)
{
    for (const TourStepCopy &step : kTourSteps) {
        if (stepId != QStringView(step.id))
            continue;
        // Both functions are called on the given catalogue here, so the result does not follow a
        // later change of language.
        return TourStepText{(l10n.*step.title)(), (l10n.*step.body)()};
    }
    return std::nullopt;
}

QHash<QString, TourStepKey> tourKeysFor(const QString &scope)
{
    QHash<QString, TourStepKey> keys;
    // Scope main_nav and step chat give the label tour_main_nav_chat.
    for (const QString &step : TourIds::stepsOf(scope))
        keys.insert(step, TourStepKey{u"tour_"_s + scope + u"_"_s + step});
    return keys;
}

} // namespace tavrin
